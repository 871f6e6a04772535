-- Verify talix_fechamento_frete:schemas

begin;

select 'pkg_talix'::regnamespace, 'pkg_erro'::regnamespace, 'pkg_inconsistencia_contabil'::regnamespace,
       'pkg_ordem_compra_gado'::regnamespace, 'pkg_parametros'::regnamespace,
       'pkg_propriedade_rural_distanc'::regnamespace, 'talix_user'::regrole;

rollback;
