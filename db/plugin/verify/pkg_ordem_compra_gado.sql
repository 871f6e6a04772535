-- Verify talix_fechamento_frete:pkg_ordem_compra_gado

begin;

select 'pkg_inconsistencia_contabil.classe_marca()'::regprocedure,
       'pkg_inconsistencia_contabil.ordens_marcadas()'::regprocedure,
       'pkg_inconsistencia_contabil.inconsistencias_ordem(integer)'::regprocedure,
       'pkg_ordem_compra_gado.ordem(double precision)'::regprocedure,
       'pkg_ordem_compra_gado.fechamento_travado(double precision)'::regprocedure,
       'pkg_ordem_compra_gado.fechar_frete(double precision)'::regprocedure,
       'pkg_ordem_compra_gado.desfaz_fechar_frete(double precision)'::regprocedure,
       'pkg_inconsistencia_contabil.grava_inconsistencia()'::regprocedure,
       'pkg_inconsistencia_contabil.zera_inconsistencia()'::regprocedure;

rollback;
