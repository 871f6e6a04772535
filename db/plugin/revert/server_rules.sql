-- Revert talix_fechamento_frete:server_rules

begin;

drop trigger tg_recebimento_gado_antes_alterar on talix_pec.recebimento_gado;
drop function talix_pec.recebimento_gado_antes_alterar();
drop procedure pkg_ordem_compra_gado.autoriza_desfazer_frete(double precision, text);
drop function pkg_ordem_compra_gado.validade_autorizacao();
drop function talix.verifica_escrita_ordem(integer);
drop function talix.verifica_escrita_empresa(integer);
drop function talix.usuario_aplicacao();
drop table talix_pec.autorizacao_desfazer_frete;

commit;
