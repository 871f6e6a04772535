-- Verify talix_fechamento_frete:talix_routines

begin;

select 'talix.set_nls_parameters()'::regprocedure,
       'pkg_talix.set_empresa(double precision)'::regprocedure,
       'pkg_talix.get_empresa()'::regprocedure,
       'pkg_talix.get_no_insert()'::regprocedure,
       'pkg_talix.get_no_update()'::regprocedure,
       'pkg_talix.get_no_delete()'::regprocedure,
       'talix.permissao_empresa(double precision)'::regprocedure,
       'talix.so_alfanumerico(text)'::regprocedure,
       'pkg_parametros.permite_vlr_adicional_frete(text)'::regprocedure,
       'pkg_propriedade_rural_distanc.distancia_propriedade_rural(double precision, double precision, text)'::regprocedure;

rollback;
