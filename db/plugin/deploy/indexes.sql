-- Deploy talix_fechamento_frete:indexes
-- An index for every join and filter of the library's statements.
-- Numbers travel as double precision: a key compared with a parameter is also indexed as double precision.

begin;

-- receipts of an order (order list counts and sums, receipt record, closing checks, linkable receipts)
create index ix_recebimento_gado_ordem on talix_pec.recebimento_gado (id_ordem_compra_gado);
create index ix_recebimento_gado_ordem_f on talix_pec.recebimento_gado ((id_ordem_compra_gado::double precision));
-- one receipt by parameter (update of the receipt record, description of the principal receipt)
create index ix_recebimento_gado_id_f on talix_pec.recebimento_gado ((id_recebimento_gado::double precision));
-- the owner's previous purchases
create index ix_recebimento_gado_proprietario_f on talix_pec.recebimento_gado ((id_entidade_proprietario::double precision));
create index ix_recebimento_gado_proprietario on talix_pec.recebimento_gado (id_entidade_proprietario);
create index ix_recebimento_gado_principal on talix_pec.recebimento_gado (id_recebimento_gado_principal);
create index ix_recebimento_gado_pesagem on talix_pec.recebimento_gado (id_pesagem_gado);
create index ix_recebimento_gado_propriedade on talix_pec.recebimento_gado (id_propriedade_rural);
create index ix_recebimento_gado_transportadora on talix_pec.recebimento_gado (sequencial_transportadora);
create index ix_recebimento_gado_tipo_frota on talix_pec.recebimento_gado (codigo_tipo_frota);

-- items of a receipt (head counts) and their pen lots
create index ix_item_recebimento_gado_recebimento on talix_pec.item_recebimento_gado (id_recebimento_gado);
create index ix_item_recebimento_gado_recebimento_f on talix_pec.item_recebimento_gado ((id_recebimento_gado::double precision));
create index ix_lote_abate_curral_item on talix_pec.lote_abate_curral (id_item_recebimento_gado);

-- GTAs of a receipt and their farmer invoices
create index ix_gta_recebimento on talix_pec.gta (id_recebimento_gado);
create index ix_gta_nota_fiscal_produtor on talix_pec.gta (id_nota_fiscal_produtor);

-- weighed head of a weighing in an order
create index ix_pesagem_gado_id_f on talix_pec.pesagem_gado ((id_pesagem_gado::double precision));
create index ix_pesagem_gado_ordem on talix_pec.pesagem_gado (id_ordem_compra_gado);

-- the order list: period, company, owner and adviser
create index ix_ordem_compra_gado_abate on talix_pec.ordem_compra_gado (data_abate);
create index ix_ordem_compra_gado_empresa_abate on talix_pec.ordem_compra_gado (codigo_empresa, data_abate);
create index ix_ordem_compra_gado_proprietario on talix_pec.ordem_compra_gado (id_entidade_proprietario);
create index ix_ordem_compra_gado_assessor on talix_pec.ordem_compra_gado (id_entidade_acessor);

-- farm, postal code, city, collection sector
create index ix_propriedade_rural_id_f on talix_pec.propriedade_rural ((id_propriedade_rural::double precision));
create index ix_propriedade_rural_cep on talix_pec.propriedade_rural (cep);
create index ix_cep_cidade on talix_fin.cep (codigo_cidade);
create index ix_setor_coleta_cidade_cidade on talix_pec.setor_coleta_cidade (id_cidade);
create index ix_preco_frete_coleta_setor_tabela on talix_pec.preco_frete_coleta_setor (id_preco_frete_coleta, id_setor_coleta);
create index ix_preco_frete_coleta_setor_setor on talix_pec.preco_frete_coleta_setor (id_setor_coleta);

-- carriers, their entity and freight calculation; per-km bands
create index ix_transportadora_id_f on talix_ven.transportadora ((sequencial_transportadora::double precision));
create index ix_transportadora_entidade on talix_ven.transportadora (id_entidade);
create index ix_transportadora_calculo_frete on talix_ven.transportadora (id_calculo_frete_compra);
create index ix_entidade_id_f on talix_ven.entidade ((id_entidade::double precision));
create index ix_preco_frete_km_item_tabela on talix_ven.preco_frete_km_item (id_preco_frete_km, km_inicial, km_final);
create index ix_preco_frete_km_frota_frota on talix_ven.preco_frete_km_frota (codigo_tipo_frota);

-- The freight price tables reached from a parameter: each pricing statement starts at its table by index.

-- per-km table of the carrier (asphalt and dirt parts, exit value)
create index ix_preco_frete_km_id_f on talix_ven.preco_frete_km ((id_preco_frete_km::double precision));

-- Indexes that the clerk's actions need at a plant's volume (measured by scripts/bench).

-- the order list sums each order's freight values from the index alone
create index ix_recebimento_gado_ordem_frete on talix_pec.recebimento_gado (id_ordem_compra_gado) include (valor_frete);

commit;
