-- Revert talix_fechamento_frete:privileges
-- Takes back every grant to talix_user and gives the routines back to public, as PostgreSQL
-- creates them.

begin;

revoke all on all tables in schema talix, talix_pec, talix_ven, talix_fis, talix_fin, talix_fro, talix_rh
    from talix_user;
revoke update (sequencial_transportadora, km_negociado, km_negociado_terra, valor_frete, ctrc, codigo_tipo_frota,
               serie, data_emissao_ctrc, data_entrada_ctrc, data_vencimento_titulo, valor_adicional_frete,
               id_recebimento_gado_principal, cabecas_negociada, valor_desconto_frete, observacao2, valor_pedagio,
               justificativa_km_negociado, usuario_alteracao_km, data_alteracao_km, valor_frete_asfalto,
               valor_frete_terra, valor_saida)
    on talix_pec.recebimento_gado from talix_user;
revoke all on all functions in schema talix, pkg_talix, pkg_erro, pkg_inconsistencia_contabil,
    pkg_ordem_compra_gado, pkg_parametros, pkg_propriedade_rural_distanc, talix_pec from talix_user;
revoke all on all procedures in schema talix, pkg_talix, pkg_erro, pkg_inconsistencia_contabil,
    pkg_ordem_compra_gado, pkg_parametros, pkg_propriedade_rural_distanc from talix_user;
grant execute on all functions in schema talix, pkg_talix, pkg_erro, pkg_inconsistencia_contabil,
    pkg_ordem_compra_gado, pkg_parametros, pkg_propriedade_rural_distanc, talix_pec to public;
grant execute on all procedures in schema talix, pkg_talix, pkg_erro, pkg_inconsistencia_contabil,
    pkg_ordem_compra_gado, pkg_parametros, pkg_propriedade_rural_distanc to public;
revoke usage on schema talix, talix_pec, talix_ven, talix_fis, talix_fin, talix_fro, talix_rh,
    pkg_talix, pkg_erro, pkg_inconsistencia_contabil, pkg_ordem_compra_gado, pkg_parametros,
    pkg_propriedade_rural_distanc from talix_user;

commit;
