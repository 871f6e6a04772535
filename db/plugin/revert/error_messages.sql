-- Revert talix_fechamento_frete:error_messages

begin;

drop table talix.mensagem_restricao;

commit;
