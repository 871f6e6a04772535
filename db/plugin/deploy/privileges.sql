-- Deploy talix_fechamento_frete:privileges
-- What application users (members of talix_user) may do, and nothing more (listed in db/README.md).
-- Everything is read; the receipt's freight columns are written; session rows and recorded
-- inconsistencies belong to the session that wrote them; orders change only through their routines.

begin;

grant usage on schema talix, talix_pec, talix_ven, talix_fis, talix_fin, talix_fro, talix_rh,
    pkg_talix, pkg_erro, pkg_inconsistencia_contabil, pkg_ordem_compra_gado, pkg_parametros,
    pkg_propriedade_rural_distanc to talix_user;

grant select on all tables in schema talix, talix_pec, talix_ven, talix_fis, talix_fin, talix_fro, talix_rh to talix_user;
-- Approvals of reopenings are read and written only by their two routines.
revoke all on talix_pec.autorizacao_desfazer_frete from talix_user;

grant update (sequencial_transportadora, km_negociado, km_negociado_terra, valor_frete, ctrc, codigo_tipo_frota,
              serie, data_emissao_ctrc, data_entrada_ctrc, data_vencimento_titulo, valor_adicional_frete,
              id_recebimento_gado_principal, cabecas_negociada, valor_desconto_frete, observacao2, valor_pedagio,
              justificativa_km_negociado, usuario_alteracao_km, data_alteracao_km, valor_frete_asfalto,
              valor_frete_terra, valor_saida)
    on talix_pec.recebimento_gado to talix_user;

-- The host writes its rows and the library reads and deletes them; the viewer's rows are cleared
-- after showing, and a desk may record its own (both under row-level security, change session).
grant insert, delete on talix.talix_session to talix_user;
grant insert, delete on talix_fis.inconsistencia_contabilizacao to talix_user;

-- The routines are for the application's users, except the internal ones, which only other
-- routines call (running with their owner's rights).
revoke execute on all functions in schema talix, pkg_talix, pkg_erro, pkg_inconsistencia_contabil,
    pkg_ordem_compra_gado, pkg_parametros, pkg_propriedade_rural_distanc, talix_pec from public;
revoke execute on all procedures in schema talix, pkg_talix, pkg_erro, pkg_inconsistencia_contabil,
    pkg_ordem_compra_gado, pkg_parametros, pkg_propriedade_rural_distanc from public;
grant execute on all functions in schema talix, pkg_talix, pkg_erro, pkg_inconsistencia_contabil,
    pkg_ordem_compra_gado, pkg_parametros, pkg_propriedade_rural_distanc to talix_user;
grant execute on all procedures in schema talix, pkg_talix, pkg_erro, pkg_inconsistencia_contabil,
    pkg_ordem_compra_gado, pkg_parametros, pkg_propriedade_rural_distanc to talix_user;
revoke execute on function
    pkg_erro.mensagem_principal(text),
    pkg_inconsistencia_contabil.classe_marca(),
    pkg_inconsistencia_contabil.ordens_marcadas(),
    pkg_inconsistencia_contabil.inconsistencias_ordem(integer),
    pkg_ordem_compra_gado.ordem(double precision),
    pkg_ordem_compra_gado.fechamento_travado(double precision),
    pkg_ordem_compra_gado.validade_autorizacao(),
    talix.usuario_aplicacao(),
    talix.verifica_escrita_empresa(integer),
    talix.verifica_escrita_ordem(integer)
    from talix_user;

commit;
