-- Revert talix_fechamento_frete:resumo_recebimento_ordem

begin;

drop trigger tg_resumo_recebimento_vazio on talix_pec.recebimento_gado;
drop trigger tg_resumo_recebimento_alteracao on talix_pec.recebimento_gado;
drop trigger tg_resumo_recebimento_inclusao on talix_pec.recebimento_gado;
drop function talix_pec.resumo_recebimento_vazio();
drop function talix_pec.resumo_recebimento();
drop function talix_pec.soma_resumo_recebimento(integer, numeric, integer);
drop function talix_pec.recalcula_resumo_recebimento();
drop table talix_pec.resumo_recebimento_ordem;

commit;
