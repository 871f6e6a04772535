-- Revert talix_fechamento_frete:historico_aprovacao_km

begin;

revoke execute on function pkg_ordem_compra_gado.km_sem_aprovacao(integer) from talix_user;
drop trigger tg_historico_aprovacao_km on talix_pec.aprovacao_km_negociado;
drop function talix_pec.historico_aprovacao_km();

commit;
