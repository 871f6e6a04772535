-- Revert talix_fechamento_frete:preco_frete

begin;

drop schema pkg_preco_frete cascade;

commit;
