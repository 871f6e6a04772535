-- Revert talix_fechamento_frete:application_locks
-- The session rows deleted by the user again; the advisory locks back to PUBLIC (a superuser's
-- revert); the idle transactions' timeout of the application logins removed.

begin;

do $$
declare
    v_login name;
begin
    for v_login in
        select r.rolname from pg_catalog.pg_roles r
         where r.rolcanlogin and not r.rolsuper and pg_catalog.pg_has_role(r.oid, 'talix_user', 'MEMBER')
    loop
        execute format('alter role %I reset idle_in_transaction_session_timeout', v_login);
    end loop;
end $$;

do $$
declare
    v_funcao regprocedure;
begin
    if not (select r.rolsuper from pg_catalog.pg_roles r where r.rolname = current_user) then
        return;
    end if;
    for v_funcao in
        select p.oid::regprocedure from pg_catalog.pg_proc p
         where p.pronamespace = 'pg_catalog'::regnamespace and p.proname like 'pg%advisory%'
    loop
        execute format('revoke execute on function %s from talix_rotinas', v_funcao);
        execute format('grant execute on function %s to public', v_funcao);
    end loop;
end $$;

grant delete on talix.talix_session, talix_fis.inconsistencia_contabilizacao to talix_user;
revoke select, delete on talix.talix_session from talix_rotinas;
drop procedure talix.apaga_parametros_sessao();

commit;
