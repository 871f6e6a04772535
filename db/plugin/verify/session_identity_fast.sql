-- Verify talix_fechamento_frete:session_identity_fast

begin;

select 1 / count(*) from pg_catalog.pg_proc p
 where p.oid = 'talix.sessao_atual()'::regprocedure and p.prosrc like '%pg_stat_get_activity(%';
select 1 / count(*) from pg_catalog.pg_proc p
 where p.oid = 'pkg_ordem_compra_gado.autoriza_desfazer_frete(double precision, text)'::regprocedure
   and p.prosrc like '%pg_stat_get_activity(%';
select 1 / (talix.sessao_atual() is not null)::integer;

rollback;
