-- Deploy talix_fechamento_frete:schemas: one schema per server package, holding its routines,
-- and the role whose members are the application's users.

begin;

create schema pkg_talix;
create schema pkg_erro;
create schema pkg_inconsistencia_contabil;
create schema pkg_ordem_compra_gado;
create schema pkg_parametros;
create schema pkg_propriedade_rural_distanc;

-- Roles belong to the cluster, not to the database: create it once, never fail when it exists.
do $$
begin
    if not exists (select 1 from pg_roles where rolname = 'talix_user') then
        create role talix_user nologin;
    end if;
end $$;

commit;
