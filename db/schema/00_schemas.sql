-- The Talix schemas; recreated from nothing on every setup.
drop schema if exists talix, talix_pec, talix_ven, talix_fis, talix_fin, talix_fro, talix_rh cascade;
create schema talix;
create schema talix_pec;
create schema talix_ven;
create schema talix_fis;
create schema talix_fin;
create schema talix_fro;
create schema talix_rh;
