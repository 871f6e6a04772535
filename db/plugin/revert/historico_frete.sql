-- Revert talix_fechamento_frete:historico_frete

begin;

drop trigger tg_historico_frete_ordem on talix_pec.ordem_compra_gado;
drop trigger tg_historico_frete_recebimento on talix_pec.recebimento_gado;
drop table talix_pec.historico_frete;
drop function talix_pec.historico_frete_imutavel();
drop function talix_pec.historico_frete_ordem();
drop function talix_pec.historico_frete_recebimento();
drop function talix_pec.colunas_historico_frete();

commit;
