-- Demo: freight price tables, freight calculations and the carriers that use them.

-- Per-km table 10: bands meet at 100 and 300 km (a limit belongs to both bands; the first row found prices),
-- with a fixed value (I), a value per km (U), a value per km scaled by head (C) and a type the system
-- does not know (X), which prices 0. Table 11 is inactive and prices nothing.
insert into talix_ven.preco_frete_km (id_preco_frete_km, descricao, ativo) values
    (10, 'Tabela por km - Rodoboi 2024', 1),
    (11, 'Tabela por km - antiga',       0);

insert into talix_ven.preco_frete_km_item (id_preco_frete_km_item, id_preco_frete_km, km_inicial, km_final, tipo_valor) values
    (101, 10,   0,   100, 'I'),
    (102, 10, 100,   300, 'U'),
    (103, 10, 300,   600, 'C'),
    (104, 10, 600,  9999, 'X'),
    (111, 11,   0,  9999, 'U');

insert into talix_ven.preco_frete_km_frota (id_preco_frete_km_item, codigo_tipo_frota, valor_asfalto, valor_terra, valor_saida) values
    (101, 1,  800.00, 950.00, 120.00),
    (101, 2, 1100.00, 1300.00, 150.00),
    (102, 1,    4.50,   6.20, 180.00),
    (102, 2,    6.10,   8.40, 220.00),
    (102, 3,    8.00,  11.00, null),      -- no exit value for this fleet type
    (103, 1,    4.20,   5.90, 200.00),
    (103, 2,    5.80,   8.00, 250.00),
    (104, 1,    4.00,   5.50, 300.00),
    (111, 1,    3.00,   4.00,  90.00);

-- Collection sectors: Campo Grande lies in two sectors of the Pantaneiro table.
insert into talix_pec.setor_coleta (id_setor_coleta, descricao) values
    (1, 'Região de Campo Grande'),
    (2, 'Região Sul - Dourados'),
    (3, 'Região Centro-Norte'),
    (4, 'Região Leste - Três Lagoas');

insert into talix_pec.setor_coleta_cidade (id_setor_coleta, id_cidade) values
    (1, 1), (1, 5),
    (2, 2),
    (3, 1), (3, 4),
    (4, 3);

insert into talix_pec.preco_frete_coleta (id_preco_frete_coleta, descricao, ativo) values
    (20, 'Coleta Pantaneiro 2024', 1),
    (21, 'Coleta Serrano 2024',    1),
    (22, 'Coleta antiga',          0);

insert into talix_pec.preco_frete_coleta_setor (id_preco_frete_coleta_setor, id_preco_frete_coleta, id_setor_coleta) values
    (201, 20, 1),
    (202, 20, 2),
    (203, 20, 3),
    (211, 21, 2),
    (212, 21, 4),
    (221, 22, 1);

-- Sector prices per fleet type; a toll of 0 or none means the user types the toll.
insert into talix_pec.preco_frete_coleta_frota (id_preco_frete_coleta_setor, tipo_frota, valor, valor_pedagio) values
    (201, 1, 1500.00, 35.00),
    (201, 2, 2200.00,  0.00),
    (202, 1, 1800.00, null),
    (202, 2, 2600.00, 48.50),
    (203, 1, 1600.00, 40.00),
    (211, 1, 1750.00,  0.00),
    (211, 2, 2450.00,  0.00),
    (212, 1, 1400.00,  0.00),
    (212, 9,  999.00,  0.00),   -- a fleet type that does not exist: never priced
    (221, 1, 1000.00, 10.00);

insert into talix_ven.calculo_frete (id_calculo_frete, descricao, combinado, tipo_tabela_preco_gado, id_preco_frete_km, id_preco_frete_coleta) values
    (1, 'Compra - por km (Rodoboi)',          0, 0, 10,   null),
    (2, 'Compra - setor de coleta Pantaneiro',0, 1, null, 20),
    (3, 'Compra - frete combinado',           1, 0, 10,   null),
    (4, 'Compra - combinado sem tabela',      1, 0, null, null),
    (5, 'Compra - setor sem tabela de coleta',0, 1, null, null),
    (6, 'Compra - setor de coleta Serrano',   0, 1, null, 21),
    (7, 'Compra - por km tabela inativa',     0, 0, 11,   null);

-- Carriers of every pricing case. Registry numbers: carrier 4 is the company itself, carrier 10 its
-- branch in Dourados (neither is an outside carrier); carrier 9 is the affiliated firm (outside carrier).
insert into talix_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, cgc, id_calculo_frete_compra, gera_ctrc, serie) values
    ( 1, 301, 'Transportes Rodoboi Ltda.',           '34.567.890/0001-12', 1,    1, '1'),
    ( 2, 302, 'Expresso Pantaneiro Ltda.',           '67.890.123/0001-45', 2,    1, 'U'),
    ( 3, 303, 'Transboi Logística Ltda.',            '78.901.234/0001-56', 3,    0, null),
    ( 4, 304, 'Frigorífico Talix S.A. (frota própria)', '12345678000190',  1,    0, null),
    ( 5, 305, 'Transportadora Boiadeira Ltda.',      '89.012.345/0001-67', 1,    1, '1'),
    ( 6, 306, 'Rápido Serrano Transportes Ltda.',    '90.123.456/0001-78', 6,    1, '2'),
    ( 7, 307, 'Transportes Vale do Taquari Ltda.',   '01.234.567/0001-89', null, 0, null),
    ( 8, 309, 'Transcoleta Aquidauana Ltda.',        '13.579.246/0001-80', 5,    0, null),
    ( 9, 308, 'Agropecuária Pantanal Ltda.',         '23.456.789/0001-01', 1,    0, null),
    (10, 310, 'Frigorífico Talix S.A. - Dourados',   '12.345.678/0002-71', 1,    0, null),
    (11, 311, 'Transportes Cerrado Novo Ltda.',      '24.680.135/0001-91', 1,    1, '1'),
    (12, null,'Carreteiro Avulso (sem entidade)',    null,                 4,    0, null),
    (13, 303, 'Transboi Logística - tabela antiga',  '78.901.234/0001-56', 7,    0, null);

-- Payable accounts for the on-line accounting; carrier 11 has none in company 1, so closing its freight fails.
insert into talix_fis.conta_transportadora (codigo_empresa, sequencial_transportadora, conta_contabil)
select e.codigo_empresa, t.sequencial_transportadora, '2.1.1.03.' || lpad(t.sequencial_transportadora::text, 4, '0')
  from talix_fis.empresa e
 cross join talix_ven.transportadora t
 where not (t.sequencial_transportadora = 11 and e.codigo_empresa = 1);
