-- Revert talix_host:schemas (without cascade: a schema still holding objects stops the revert).

begin;

drop schema talix, talix_pec, talix_ven, talix_fis, talix_fin, talix_fro, talix_rh;

commit;
