-- Revert talix_fechamento_frete:order_list_company_index

begin;

drop index talix_pec.ix_ordem_compra_gado_empresa_f_abate;

commit;
