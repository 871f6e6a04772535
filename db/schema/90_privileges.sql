-- What application users (members of talix_user) may do. Everything is read; the receipt's freight
-- columns are written; session rows and recorded inconsistencies belong to the session that wrote them.
grant usage on schema talix, talix_pec, talix_ven, talix_fis, talix_fin, talix_fro, talix_rh,
    pkg_talix, pkg_erro, pkg_inconsistencia_contabil, pkg_ordem_compra_gado, pkg_parametros,
    pkg_propriedade_rural_distanc to talix_user;

grant select on all tables in schema talix, talix_pec, talix_ven, talix_fis, talix_fin, talix_fro, talix_rh to talix_user;

grant update (sequencial_transportadora, km_negociado, km_negociado_terra, valor_frete, ctrc, codigo_tipo_frota,
              serie, data_emissao_ctrc, data_entrada_ctrc, data_vencimento_titulo, valor_adicional_frete,
              id_recebimento_gado_principal, cabecas_negociada, valor_desconto_frete, observacao2, valor_pedagio,
              justificativa_km_negociado, usuario_alteracao_km, data_alteracao_km, valor_frete_asfalto,
              valor_frete_terra, valor_saida)
    on talix_pec.recebimento_gado to talix_user;

grant insert, update, delete on talix.talix_session to talix_user;
grant insert, delete on talix_fis.inconsistencia_contabilizacao to talix_user;

-- The routines are for the application's users only.
revoke execute on all functions in schema talix, pkg_talix, pkg_erro, pkg_inconsistencia_contabil,
    pkg_ordem_compra_gado, pkg_parametros, pkg_propriedade_rural_distanc from public;
revoke execute on all procedures in schema talix, pkg_talix, pkg_erro, pkg_inconsistencia_contabil,
    pkg_ordem_compra_gado, pkg_parametros, pkg_propriedade_rural_distanc from public;
grant execute on all functions in schema talix, pkg_talix, pkg_erro, pkg_inconsistencia_contabil,
    pkg_ordem_compra_gado, pkg_parametros, pkg_propriedade_rural_distanc to talix_user;
grant execute on all procedures in schema talix, pkg_talix, pkg_erro, pkg_inconsistencia_contabil,
    pkg_ordem_compra_gado, pkg_parametros, pkg_propriedade_rural_distanc to talix_user;
