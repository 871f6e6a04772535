-- Deploy talix_fechamento_frete:statement_indexes
-- The carriers' statement reads a company's orders of a period by slaughter date (indexed already)
-- or by freight closing date: this index.

begin;

create index ix_ordem_compra_gado_empresa_fechamento on talix_pec.ordem_compra_gado (codigo_empresa, data_fechamento_frete);

commit;
