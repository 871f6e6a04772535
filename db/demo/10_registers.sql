-- Demo: a company group in Mato Grosso do Sul with its cities, farms, fleet types and carriers.

insert into talix_fin.cidade (id_cidade, descricao, uf) values
    (1, 'Campo Grande', 'MS'),
    (2, 'Dourados',     'MS'),
    (3, 'Três Lagoas',  'MS'),
    (4, 'Coxim',        'MS'),
    (5, 'Aquidauana',   'MS');

insert into talix_fin.cep (cep, codigo_cidade, logradouro) values
    ('79000000', 1, 'Zona rural de Campo Grande'),
    ('79800000', 2, 'Zona rural de Dourados'),
    ('79600000', 3, 'Zona rural de Três Lagoas'),
    ('79400000', 4, 'Zona rural de Coxim'),
    ('79200000', 5, 'Zona rural de Aquidauana');

-- The group: the slaughterhouse, its branch in Dourados, and an affiliated firm (a separate company).
insert into talix_fis.empresa (codigo_empresa, razao_social, fantasia, cgc) values
    (1, 'Frigorífico Talix S.A.',                    'Talix Campo Grande', '12.345.678/0001-90'),
    (2, 'Frigorífico Talix S.A. - Filial Dourados',  'Talix Dourados',     '12.345.678/0002-71'),
    (3, 'Agropecuária Pantanal Ltda.',               'Pantanal',           '23.456.789/0001-01');

insert into talix_fis.filial (codigo_empresa, codigo_empresa_filial, coligada) values
    (1, 2, 0),
    (1, 3, 1);

-- Company 1 shows the adviser's legal name on receipts, company 2 the trade name.
insert into talix_pec.parametro_ordem_compra_gado (codigo_empresa, exibicao_assessor_recebimento) values
    (1, 'R'),
    (2, 'F'),
    (3, 'R');

insert into talix_ven.entidade (id_entidade, nome, fantasia, cgc, ativa) values
    -- cattle owners
    (101, 'José Carlos da Silva',               'Zé Carlos',          '123.456.789-09',     1),
    (102, 'Maria Aparecida Souza',              'Maria Souza',        '987.654.321-00',     1),
    (103, 'Fazendas Reunidas Boi Gordo Ltda.',  'Boi Gordo',          '45.678.901/0001-23', 1),
    (104, 'Antônio Ferreira Lima',              'Toninho',            '111.222.333-96',     1),
    -- livestock advisers
    (201, 'Roberto Assessoria Pecuária Ltda.',  'Roberto Assessor',   '56.789.012/0001-34', 1),
    (202, 'Paulo Mendes de Oliveira',           'Paulinho',           '222.333.444-05',     1),
    -- carriers
    (301, 'Transportes Rodoboi Ltda.',          'Rodoboi',            '34.567.890/0001-12', 1),
    (302, 'Expresso Pantaneiro Ltda.',          'Pantaneiro',         '67.890.123/0001-45', 1),
    (303, 'Transboi Logística Ltda.',           'Transboi',           '78.901.234/0001-56', 1),
    (304, 'Frigorífico Talix S.A.',             'Frota Própria',      '12.345.678/0001-90', 1),
    (305, 'Transportadora Boiadeira Ltda.',     'Boiadeira',          '89.012.345/0001-67', 0),
    (306, 'Rápido Serrano Transportes Ltda.',   'Serrano',            '90.123.456/0001-78', 1),
    (307, 'Transportes Vale do Taquari Ltda.',  'Taquari',            '01.234.567/0001-89', 1),
    (308, 'Agropecuária Pantanal Ltda.',        'Frota Pantanal',     '23.456.789/0001-01', 1),
    (309, 'Transcoleta Aquidauana Ltda.',       'Transcoleta',        '13.579.246/0001-80', 1),
    (310, 'Frigorífico Talix S.A. - Dourados',  'Frota Dourados',     '12.345.678/0002-71', 1),
    (311, 'Transportes Cerrado Novo Ltda.',     'Cerrado Novo',       '24.680.135/0001-91', 1);

-- Fleet types; the yard truck is not offered to purchasing, the "toco" has no registered capacity.
insert into talix_fro.tipo_frota (codigo_tipo, descricao, capacidade_un, visibilidade_compras) values
    (1, 'Truck boiadeiro',          18,   1),
    (2, 'Carreta',                  30,   1),
    (3, 'Carreta dois andares',     45,   1),
    (4, 'Caminhão de pátio',        12,   0),
    (5, 'Toco',                     null, 1);

-- Farms; the distances below are per company and road kind.
insert into talix_pec.propriedade_rural (id_propriedade_rural, descricao, cep, id_entidade_proprietario) values
    (1, 'Fazenda Santa Rita',     '79000000', 101),
    (2, 'Fazenda Boa Vista',      '79800000', 102),
    (3, 'Fazenda Rio Negro',      '79200000', 103),
    (4, 'Sítio São José',         '79400000', 104),
    (5, 'Fazenda Três Irmãos',    '79600000', 101),
    (6, 'Fazenda Sem Endereço',   null,       102);

insert into talix_pec.propriedade_rural_distancia (id_propriedade_rural, codigo_empresa, tipo_estrada, distancia) values
    (1, 1, 'A', 120), (1, 1, 'T', 15),  (1, 2, 'A', 230), (1, 2, 'T', 15),
    (2, 1, 'A', 210), (2, 1, 'T', 30),  (2, 2, 'A', 18),  (2, 2, 'T', 12),
    (3, 1, 'A', 140), (3, 1, 'T', 60.5),
    (4, 1, 'A', 80),                                        -- no dirt-road distance registered
    (5, 1, 'A', 330), (5, 1, 'T', 42),
    (6, 1, 'A', 50),  (6, 1, 'T', 5);
