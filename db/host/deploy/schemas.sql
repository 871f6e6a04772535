-- Deploy talix_host:schemas: the Talix host system's schemas.

begin;

create schema talix;        -- general services: session hand-over, users' companies and restrictions
create schema talix_pec;    -- cattle purchasing: orders, receipts, weighings, farms, collection prices
create schema talix_ven;    -- entities, carriers and per-km freight prices
create schema talix_fis;    -- companies, branches, accounting
create schema talix_fin;    -- postal codes and cities
create schema talix_fro;    -- fleet (truck) types
create schema talix_rh;     -- employees

commit;
