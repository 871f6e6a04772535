-- Verify talix_host:tables

begin;

select 'talix_fin.cidade'::regclass,
       'talix_fin.cep'::regclass,
       'talix_fis.empresa'::regclass,
       'talix_fis.filial'::regclass,
       'talix_ven.entidade'::regclass,
       'talix_fro.tipo_frota'::regclass,
       'talix_ven.preco_frete_km'::regclass,
       'talix_ven.preco_frete_km_item'::regclass,
       'talix_ven.preco_frete_km_frota'::regclass,
       'talix_pec.preco_frete_coleta'::regclass,
       'talix_pec.setor_coleta'::regclass,
       'talix_pec.setor_coleta_cidade'::regclass,
       'talix_pec.preco_frete_coleta_setor'::regclass,
       'talix_pec.preco_frete_coleta_frota'::regclass,
       'talix_ven.calculo_frete'::regclass,
       'talix_ven.transportadora'::regclass,
       'talix_fis.conta_transportadora'::regclass,
       'talix_pec.propriedade_rural'::regclass,
       'talix_pec.propriedade_rural_distancia'::regclass,
       'talix_pec.parametro_ordem_compra_gado'::regclass,
       'talix_pec.ordem_compra_gado'::regclass,
       'talix_pec.pesagem_gado'::regclass,
       'talix_pec.recebimento_gado'::regclass,
       'talix_pec.item_recebimento_gado'::regclass,
       'talix_pec.lote_abate_curral'::regclass,
       'talix_pec.nota_fiscal_produtor'::regclass,
       'talix_pec.gta'::regclass,
       'talix_rh.funcionario'::regclass,
       'talix_pec.parametro_usuario_frete'::regclass,
       'talix.usuario_empresa'::regclass,
       'talix.usuario_restricao'::regclass,
       'talix.talix_session'::regclass,
       'talix_fis.inconsistencia_contabilizacao'::regclass;
select id_entidade, nome, fantasia, cgc, ativa from talix_ven.v_entidade where false;

rollback;
