-- Verify talix_fechamento_frete:order_list_company_index

begin;

select 'talix_pec.ix_ordem_compra_gado_empresa_f_abate'::regclass;

rollback;
