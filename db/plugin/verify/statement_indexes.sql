-- Verify talix_fechamento_frete:statement_indexes

begin;

select 'talix_pec.ix_ordem_compra_gado_empresa_fechamento'::regclass;

rollback;
