-- Revert talix_host:tables: drops the host's tables, which takes their rows with them.

begin;

drop view talix_ven.v_entidade;
-- All at once: their foreign keys among themselves need no order.
drop table
    talix_fin.cidade, talix_fin.cep, talix_fis.empresa, talix_fis.filial, talix_ven.entidade,
    talix_fro.tipo_frota, talix_ven.preco_frete_km, talix_ven.preco_frete_km_item,
    talix_ven.preco_frete_km_frota, talix_pec.preco_frete_coleta, talix_pec.setor_coleta,
    talix_pec.setor_coleta_cidade, talix_pec.preco_frete_coleta_setor,
    talix_pec.preco_frete_coleta_frota, talix_ven.calculo_frete, talix_ven.transportadora,
    talix_fis.conta_transportadora, talix_pec.propriedade_rural,
    talix_pec.propriedade_rural_distancia, talix_pec.parametro_ordem_compra_gado,
    talix_pec.ordem_compra_gado, talix_pec.pesagem_gado, talix_pec.recebimento_gado,
    talix_pec.item_recebimento_gado, talix_pec.lote_abate_curral, talix_pec.nota_fiscal_produtor,
    talix_pec.gta, talix_rh.funcionario, talix_pec.parametro_usuario_frete, talix.usuario_empresa,
    talix.usuario_restricao, talix.talix_session, talix_fis.inconsistencia_contabilizacao;

commit;
