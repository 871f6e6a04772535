-- Deploy talix_fechamento_frete:application_locks
-- No application user can stop the plant: no grant lets one lock a shared table above ROW
-- EXCLUSIVE (a table's DELETE or UPDATE privilege allows any mode, so the session rows are
-- deleted through a routine), nor take advisory locks without end (the functions are the
-- routines' owner's alone: revoking them from PUBLIC needs a superuser, who runs this change or the
-- step of docs/DEPLOY.md), nor keep a transaction open and idle for long.

begin;

------------------------------------------------------------------ the session rows
-- The library consumes its hand-over rows through this routine: a table-level DELETE would let a
-- user lock the table in ACCESS EXCLUSIVE mode and stop every desk's login.
create procedure talix.apaga_parametros_sessao()
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
begin
    delete from talix.talix_session where name like '*BDE*%' and sessao = talix.sessao_atual();
end $$;

-- zera_inconsistencia() already deletes the session's recorded inconsistencies
revoke delete on talix.talix_session, talix_fis.inconsistencia_contabilizacao from talix_user;
grant select, delete on talix.talix_session to talix_rotinas;
revoke execute on procedure talix.apaga_parametros_sessao() from public;
grant execute on procedure talix.apaga_parametros_sessao() to talix_user;
grant create on schema talix to talix_rotinas;
alter procedure talix.apaga_parametros_sessao() owner to talix_rotinas;
revoke create on schema talix from talix_rotinas;

------------------------------------------------------------------ advisory locks
-- Only a superuser may revoke the server's own functions from PUBLIC; a deployment by another
-- role says so, and the plan's verify reports it until it is done.
do $$
declare
    v_funcao regprocedure;
begin
    if not (select r.rolsuper from pg_catalog.pg_roles r where r.rolname = current_user) then
        raise warning 'As funções de bloqueio consultivo (pg_advisory_*) continuam liberadas a todos: um superusuário deve executar o passo de docs/DEPLOY.md.';
        return;
    end if;
    for v_funcao in
        select p.oid::regprocedure from pg_catalog.pg_proc p
         where p.pronamespace = 'pg_catalog'::regnamespace and p.proname like 'pg%advisory%'
    loop
        execute format('revoke execute on function %s from public', v_funcao);
        execute format('grant execute on function %s to talix_rotinas', v_funcao);
    end loop;
end $$;

------------------------------------------------------------------ idle transactions
-- A desk's transaction left open and idle holds its locks against the others: the server ends
-- it. Set for each application login there is (a role's setting is not inherited by its members).
do $$
declare
    v_login name;
begin
    for v_login in
        select r.rolname from pg_catalog.pg_roles r
         where r.rolcanlogin and not r.rolsuper and pg_catalog.pg_has_role(r.oid, 'talix_user', 'MEMBER')
    loop
        execute format('alter role %I set idle_in_transaction_session_timeout = %L', v_login, '15min');
    end loop;
end $$;

commit;
