-- Verify talix_fechamento_frete:server_rules_km_gate
-- The value checks live in the trigger, no longer in constraints; the new routines are in place.

begin;

select talix.em_branco(E'\u00a0\u200b'), pkg_ordem_compra_gado.transportadora_sem_tabela(null);
select 'talix_pec.teve_transportadora(talix_pec.recebimento_gado)'::regprocedure,
       'talix_pec.verifica_valores_recebimento(talix_pec.recebimento_gado, talix_pec.recebimento_gado)'::regprocedure,
       'talix_pec.verifica_principal(talix_pec.recebimento_gado, talix_pec.recebimento_gado)'::regprocedure;
select 1 / (count(*) = 0)::integer from pg_catalog.pg_constraint
 where conrelid = 'talix_pec.recebimento_gado'::regclass and conname like 'ck_recebimento_gado_valor%';

rollback;
