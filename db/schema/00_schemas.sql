-- The Talix schemas and one schema per server package; recreated from nothing on every setup.
drop schema if exists talix, talix_pec, talix_ven, talix_fis, talix_fin, talix_fro, talix_rh,
    pkg_talix, pkg_erro, pkg_inconsistencia_contabil, pkg_ordem_compra_gado, pkg_parametros,
    pkg_propriedade_rural_distanc cascade;

create schema talix;        -- general services: session hand-over, users' companies and restrictions
create schema talix_pec;    -- cattle purchasing: orders, receipts, weighings, farms, collection prices
create schema talix_ven;    -- entities, carriers and per-km freight prices
create schema talix_fis;    -- companies, branches, accounting
create schema talix_fin;    -- postal codes and cities
create schema talix_fro;    -- fleet (truck) types
create schema talix_rh;     -- employees

create schema pkg_talix;
create schema pkg_erro;
create schema pkg_inconsistencia_contabil;
create schema pkg_ordem_compra_gado;
create schema pkg_parametros;
create schema pkg_propriedade_rural_distanc;

-- Roles belong to the cluster, not to the database: create them once, never fail when they exist.
do $$
begin
    if not exists (select 1 from pg_roles where rolname = 'talix_user') then
        create role talix_user nologin;
    end if;
end $$;
