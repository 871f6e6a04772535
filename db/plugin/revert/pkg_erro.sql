-- Revert talix_fechamento_frete:pkg_erro

begin;

drop function pkg_erro.mensagem_erro(text);
drop function pkg_erro.mensagem_principal(text);

commit;
