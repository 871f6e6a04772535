-- Verify talix_fechamento_frete:historico_frete

begin;

select 'talix_pec.colunas_historico_frete()'::regprocedure,
       'talix_pec.historico_frete_recebimento()'::regprocedure,
       'talix_pec.historico_frete_ordem()'::regprocedure,
       'talix_pec.historico_frete_imutavel()'::regprocedure,
       'talix_pec.ix_historico_frete_ordem'::regclass;
select id_historico_frete, id_ordem_compra_gado, id_recebimento_gado, codigo_empresa, coluna, valor_anterior,
       valor_novo, usuario, usuario_autorizador, data_alteracao, sessao
  from talix_pec.historico_frete where false;
select 1 / (count(*) = 3)::integer from pg_trigger
 where tgrelid in ('talix_pec.recebimento_gado'::regclass, 'talix_pec.ordem_compra_gado'::regclass,
                   'talix_pec.historico_frete'::regclass)
   and tgname in ('tg_historico_frete_recebimento', 'tg_historico_frete_ordem', 'tg_historico_frete_imutavel');
select 1 / (count(*) = 2)::integer from pg_policies
 where schemaname = 'talix_pec' and tablename = 'historico_frete'
   and policyname in ('historico_frete_das_empresas', 'historico_frete_registro');

rollback;
