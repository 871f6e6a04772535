-- Revert talix_fechamento_frete:receipt_value_constraints

begin;

delete from talix.mensagem_restricao
 where nome_restricao in ('ck_recebimento_gado_km_negociado',
                          'ck_recebimento_gado_km_negociado_terra',
                          'ck_recebimento_gado_cabecas_negociada',
                          'ck_recebimento_gado_valor_pedagio',
                          'ck_recebimento_gado_valor_adicional_frete',
                          'ck_recebimento_gado_valor_desconto_frete',
                          'ck_recebimento_gado_valor_frete');

alter table talix_pec.recebimento_gado
    drop constraint ck_recebimento_gado_km_negociado,
    drop constraint ck_recebimento_gado_km_negociado_terra,
    drop constraint ck_recebimento_gado_cabecas_negociada,
    drop constraint ck_recebimento_gado_valor_pedagio,
    drop constraint ck_recebimento_gado_valor_adicional_frete,
    drop constraint ck_recebimento_gado_valor_desconto_frete,
    drop constraint ck_recebimento_gado_valor_frete;

commit;
