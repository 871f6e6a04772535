-- Revert talix_fechamento_frete:pkg_ordem_compra_gado

begin;

drop procedure pkg_inconsistencia_contabil.zera_inconsistencia();
drop procedure pkg_inconsistencia_contabil.grava_inconsistencia();
drop procedure pkg_ordem_compra_gado.desfaz_fechar_frete(double precision);
drop procedure pkg_ordem_compra_gado.fechar_frete(double precision);
drop function pkg_ordem_compra_gado.fechamento_travado(double precision);
drop function pkg_ordem_compra_gado.ordem(double precision);
drop function pkg_inconsistencia_contabil.inconsistencias_ordem(integer);
drop function pkg_inconsistencia_contabil.ordens_marcadas();
drop function pkg_inconsistencia_contabil.classe_marca();

commit;
