-- Revert talix_fechamento_frete:schemas
-- The role stays: it belongs to the cluster, and other databases of the cluster may grant to it.

begin;

drop schema pkg_talix, pkg_erro, pkg_inconsistencia_contabil, pkg_ordem_compra_gado, pkg_parametros,
    pkg_propriedade_rural_distanc;

commit;
