-- Deploy talix_fechamento_frete:order_list_company_index
-- The order list compares the company with a double precision parameter, as a range.

begin;

create index ix_ordem_compra_gado_empresa_f_abate
    on talix_pec.ordem_compra_gado ((codigo_empresa::double precision), data_abate);

commit;
