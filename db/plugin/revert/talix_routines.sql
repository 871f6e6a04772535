-- Revert talix_fechamento_frete:talix_routines

begin;

drop function pkg_propriedade_rural_distanc.distancia_propriedade_rural(double precision, double precision, text);
drop function pkg_parametros.permite_vlr_adicional_frete(text);
drop function talix.so_alfanumerico(text);
drop function talix.permissao_empresa(double precision);
drop function pkg_talix.get_no_delete();
drop function pkg_talix.get_no_update();
drop function pkg_talix.get_no_insert();
drop function pkg_talix.get_empresa();
drop procedure pkg_talix.set_empresa(double precision);
drop procedure talix.set_nls_parameters();

commit;
