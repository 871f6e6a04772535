-- Deploy talix_fechamento_frete:error_messages
-- Texts shown for known constraint violations, keyed by the constraint's name.

begin;

create table talix.mensagem_restricao (
    nome_restricao  varchar(63) primary key,
    mensagem        varchar(400) not null
);

-- Sentences shown instead of the server's text when a known constraint refuses a change.
insert into talix.mensagem_restricao (nome_restricao, mensagem) values
    ('recebimento_gado_pkey',               'Já existe um recebimento com este número.'),
    ('fk_recebimento_gado_ordem',           'A ordem de compra informada não está cadastrada.'),
    ('fk_recebimento_gado_principal',       'O recebimento principal informado não está cadastrado.'),
    ('ck_recebimento_gado_principal',       'Um recebimento não pode ser o seu próprio recebimento principal.'),
    ('fk_recebimento_gado_transportadora',  'A transportadora informada não está cadastrada.'),
    ('fk_recebimento_gado_tipo_frota',      'O tipo de frota informado não está cadastrado.'),
    ('fk_recebimento_gado_pesagem',         'A pesagem informada não está cadastrada.'),
    ('fk_recebimento_gado_propriedade',     'A propriedade rural informada não está cadastrada.'),
    ('fk_recebimento_gado_proprietario',    'O pecuarista informado não está cadastrado.'),
    ('fk_item_recebimento_gado_recebimento','O recebimento possui itens e não pode ser excluído.'),
    ('fk_gta_recebimento',                  'O recebimento possui GTA e não pode ser excluído.'),
    ('fk_transportadora_entidade',          'A entidade da transportadora não está cadastrada.'),
    ('fk_transportadora_calculo_frete',     'O cálculo de frete da transportadora não está cadastrado.'),
    ('fk_ordem_compra_gado_empresa',        'A empresa informada não está cadastrada.'),
    ('ck_propriedade_rural_distancia_tipo', 'O tipo de estrada deve ser A (asfalto) ou T (terra).'),
    ('ck_filial_coligada',                  'O indicador de coligada deve ser 0 ou 1.'),
    ('ck_calculo_frete_combinado',          'O indicador de frete combinado deve ser 0 ou 1.'),
    ('ck_preco_frete_km_item_faixa',        'O km inicial da faixa não pode ser maior que o km final.'),
    ('uk_funcionario_username',             'Já existe um funcionário com este usuário.');

commit;
