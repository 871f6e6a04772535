-- Revert talix_fechamento_frete:indexes

begin;

drop index
    talix_pec.ix_recebimento_gado_ordem, talix_pec.ix_recebimento_gado_ordem_f,
    talix_pec.ix_recebimento_gado_id_f, talix_pec.ix_recebimento_gado_proprietario_f,
    talix_pec.ix_recebimento_gado_proprietario, talix_pec.ix_recebimento_gado_principal,
    talix_pec.ix_recebimento_gado_pesagem, talix_pec.ix_recebimento_gado_propriedade,
    talix_pec.ix_recebimento_gado_transportadora, talix_pec.ix_recebimento_gado_tipo_frota,
    talix_pec.ix_item_recebimento_gado_recebimento,
    talix_pec.ix_item_recebimento_gado_recebimento_f, talix_pec.ix_lote_abate_curral_item,
    talix_pec.ix_gta_recebimento, talix_pec.ix_gta_nota_fiscal_produtor,
    talix_pec.ix_pesagem_gado_id_f, talix_pec.ix_pesagem_gado_ordem,
    talix_pec.ix_ordem_compra_gado_abate, talix_pec.ix_ordem_compra_gado_empresa_abate,
    talix_pec.ix_ordem_compra_gado_proprietario, talix_pec.ix_ordem_compra_gado_assessor,
    talix_pec.ix_propriedade_rural_id_f, talix_pec.ix_propriedade_rural_cep,
    talix_fin.ix_cep_cidade, talix_pec.ix_setor_coleta_cidade_cidade,
    talix_pec.ix_preco_frete_coleta_setor_tabela, talix_pec.ix_preco_frete_coleta_setor_setor,
    talix_ven.ix_transportadora_id_f, talix_ven.ix_transportadora_entidade,
    talix_ven.ix_transportadora_calculo_frete, talix_ven.ix_entidade_id_f,
    talix_ven.ix_preco_frete_km_item_tabela, talix_ven.ix_preco_frete_km_frota_frota,
    talix_ven.ix_preco_frete_km_id_f, talix_pec.ix_recebimento_gado_ordem_frete;

commit;
