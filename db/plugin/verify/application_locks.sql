-- Verify talix_fechamento_frete:application_locks
-- No application user may delete the shared session tables; the session rows' routine is in place.
-- Whether the advisory-lock functions were taken from PUBLIC (a superuser's step) is reported.

begin;

select 'talix.apaga_parametros_sessao()'::regprocedure;
select 1 / (not has_table_privilege('talix_user', 'talix.talix_session', 'DELETE')
            and not has_table_privilege('talix_user', 'talix_fis.inconsistencia_contabilizacao', 'DELETE'))::integer;
do $$
begin
    if exists (select 1 from pg_catalog.pg_proc p
                where p.pronamespace = 'pg_catalog'::regnamespace and p.proname like 'pg%advisory%'
                  and has_function_privilege('talix_user', p.oid, 'EXECUTE')) then
        raise warning 'As funções de bloqueio consultivo (pg_advisory_*) continuam liberadas a todos: um superusuário deve executar o passo de docs/DEPLOY.md.';
    end if;
end $$;

rollback;
