-- Verify talix_fechamento_frete:receipt_value_constraints

begin;

select 1 / (count(*) = 7)::integer
  from pg_constraint c
  join talix.mensagem_restricao m on m.nome_restricao = c.conname
 where c.conrelid = 'talix_pec.recebimento_gado'::regclass
   and c.conname in ('ck_recebimento_gado_km_negociado',
                     'ck_recebimento_gado_km_negociado_terra',
                     'ck_recebimento_gado_cabecas_negociada',
                     'ck_recebimento_gado_valor_pedagio',
                     'ck_recebimento_gado_valor_adicional_frete',
                     'ck_recebimento_gado_valor_desconto_frete',
                     'ck_recebimento_gado_valor_frete');

rollback;
