-- Verify talix_fechamento_frete:server_rules_hardened
-- The change is in place: the installation's clock, the new rules' routines, the receipts'
-- update policy, and every routine with its owner's rights owned by talix_rotinas.

begin;

select talix.data_servidor(), talix.fuso_horario();
select pkg_ordem_compra_gado.vinculado(null, null), talix.pode_alterar_registros();
select 1 / count(*) from pg_catalog.pg_policies
 where schemaname = 'talix_pec' and tablename = 'recebimento_gado' and policyname = 'recebimento_gado_alteracao';
-- or the check moved to the receipt's trigger (change server_rules_km_gate)
select 1 / (count(*) + (to_regprocedure('talix_pec.verifica_valores_recebimento(talix_pec.recebimento_gado, talix_pec.recebimento_gado)') is not null)::integer)
  from pg_catalog.pg_constraint where conname = 'ck_recebimento_gado_valor_desconto_maior_frete';
select 1 / (count(*) = 0)::integer
  from pg_catalog.pg_proc p join pg_catalog.pg_namespace n on n.oid = p.pronamespace
 where p.prosecdef and p.proowner <> 'talix_rotinas'::regrole
   and n.nspname in ('talix', 'talix_pec', 'pkg_talix', 'pkg_erro', 'pkg_inconsistencia_contabil',
                     'pkg_ordem_compra_gado', 'pkg_parametros', 'pkg_propriedade_rural_distanc');

rollback;
