-- Verify talix_fechamento_frete:session

begin;

select sessao from talix.talix_session where false;
select sessao from talix_fis.inconsistencia_contabilizacao where false;
select 'talix.ix_talix_session_sessao'::regclass, 'talix_fis.ix_inconsistencia_contabilizacao_sessao'::regclass;
-- Row-level security forced on both, even for the owner.
select 1 / (count(*) = 2)::integer
  from pg_class
 where oid in ('talix.talix_session'::regclass, 'talix_fis.inconsistencia_contabilizacao'::regclass)
   and relrowsecurity and relforcerowsecurity;

rollback;
