-- Verify talix_fechamento_frete:privileges

begin;

select 1 / (    has_schema_privilege('talix_user', 'pkg_ordem_compra_gado', 'usage')
            and has_table_privilege('talix_user', 'talix_pec.ordem_compra_gado', 'select')
            and not has_table_privilege('talix_user', 'talix_pec.ordem_compra_gado', 'update')
            and not has_table_privilege('talix_user', 'talix_pec.autorizacao_desfazer_frete', 'select')
            and has_column_privilege('talix_user', 'talix_pec.recebimento_gado', 'valor_frete', 'update')
            and not has_column_privilege('talix_user', 'talix_pec.recebimento_gado', 'id_ordem_compra_gado', 'update')
            and has_table_privilege('talix_user', 'talix.talix_session', 'insert, delete')
            and has_function_privilege('talix_user', 'pkg_erro.mensagem_erro(text)', 'execute')
            and not has_function_privilege('talix_user', 'pkg_erro.mensagem_principal(text)', 'execute')
            and not has_function_privilege('public', 'pkg_ordem_compra_gado.fechar_frete(double precision)', 'execute')
           )::integer;

rollback;
