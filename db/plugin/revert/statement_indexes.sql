-- Revert talix_fechamento_frete:statement_indexes

begin;

drop index talix_pec.ix_ordem_compra_gado_empresa_fechamento;

commit;
