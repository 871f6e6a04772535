-- Deploy talix_fechamento_frete:receipt_value_constraints
-- A receipt's freight never holds negative km, head, tolls, additional values, discounts or freight:
-- the save rules refuse them at the desk, and these constraints at the server. Not valid: rows a
-- plant stored before are no reason to refuse the deployment.

begin;

alter table talix_pec.recebimento_gado
    add constraint ck_recebimento_gado_km_negociado check (km_negociado >= 0) not valid,
    add constraint ck_recebimento_gado_km_negociado_terra check (km_negociado_terra >= 0) not valid,
    add constraint ck_recebimento_gado_cabecas_negociada check (cabecas_negociada >= 0) not valid,
    add constraint ck_recebimento_gado_valor_pedagio check (valor_pedagio >= 0) not valid,
    add constraint ck_recebimento_gado_valor_adicional_frete check (valor_adicional_frete >= 0) not valid,
    add constraint ck_recebimento_gado_valor_desconto_frete check (valor_desconto_frete >= 0) not valid,
    add constraint ck_recebimento_gado_valor_frete check (valor_frete >= 0) not valid;

insert into talix.mensagem_restricao (nome_restricao, mensagem) values
    ('ck_recebimento_gado_km_negociado',         'O KM Negociado não pode ser negativo.'),
    ('ck_recebimento_gado_km_negociado_terra',   'O KM Negociado Terra não pode ser negativo.'),
    ('ck_recebimento_gado_cabecas_negociada',    'A quantidade de cabeças negociadas não pode ser negativa.'),
    ('ck_recebimento_gado_valor_pedagio',        'O Valor Pedágio não pode ser negativo.'),
    ('ck_recebimento_gado_valor_adicional_frete','O Valor Adicional não pode ser negativo.'),
    ('ck_recebimento_gado_valor_desconto_frete', 'O Valor Desconto não pode ser negativo.'),
    ('ck_recebimento_gado_valor_frete',          'O Valor Desconto não pode ser maior que o valor do frete.');

commit;
