-- Verify talix_fechamento_frete:receipt_value_constraints

begin;

-- or the checks moved to the receipt's trigger (change server_rules_km_gate)
select 1 / ((count(*) = 7) or to_regprocedure('talix_pec.verifica_valores_recebimento(talix_pec.recebimento_gado, talix_pec.recebimento_gado)') is not null)::integer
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
