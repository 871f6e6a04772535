-- Verify talix_fechamento_frete:aprovacao_km_negociado
-- The approvals, their trigger and routine, the permission and the company's setting are in place.

begin;

select id_aprovacao_km_negociado, id_recebimento_gado, id_ordem_compra_gado, codigo_empresa, km_anterior,
       km_terra_anterior, km_novo, km_terra_novo, justificativa, usuario_alteracao, data_alteracao, situacao,
       usuario_decisao, data_decisao, observacao_decisao, id_aprovacao_substituta
  from talix_pec.aprovacao_km_negociado where false;
select permite_aprovar_km_negociado from talix_rh.funcionario where false;
select exige_aprovacao_km from talix_pec.parametro_ordem_compra_gado where false;
select 'pkg_ordem_compra_gado.decide_km_negociado(double precision, boolean, text)'::regprocedure,
       'pkg_ordem_compra_gado.km_sem_aprovacao(integer)'::regprocedure;
select 1 / count(*) from pg_catalog.pg_trigger
 where tgrelid = 'talix_pec.recebimento_gado'::regclass and tgname = 'tg_recebimento_gado_km_alterado';
select 1 / count(*) from pg_catalog.pg_proc
 where oid = 'pkg_ordem_compra_gado.decide_km_negociado(double precision, boolean, text)'::regprocedure
   and prosecdef and proowner = 'talix_rotinas'::regrole;

rollback;
