-- Indexes that the clerk's actions need at a plant's volume (measured by scripts/bench).

-- the order list sums each order's freight values from the index alone
create index ix_recebimento_gado_ordem_frete on talix_pec.recebimento_gado (id_ordem_compra_gado) include (valor_frete);
