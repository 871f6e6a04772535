-- Verify talix_fechamento_frete:server_rules

begin;

select 'talix.usuario_aplicacao()'::regprocedure,
       'talix.verifica_escrita_empresa(integer)'::regprocedure,
       'talix.verifica_escrita_ordem(integer)'::regprocedure,
       'pkg_ordem_compra_gado.validade_autorizacao()'::regprocedure,
       'pkg_ordem_compra_gado.autoriza_desfazer_frete(double precision, text)'::regprocedure,
       'talix_pec.recebimento_gado_antes_alterar()'::regprocedure,
       'talix_pec.ix_autorizacao_desfazer_frete_ordem'::regclass;
select id_autorizacao, id_ordem_compra_gado, sessao, usuario_solicitante, usuario_autorizador, data_autorizacao,
       valida_ate, data_uso
  from talix_pec.autorizacao_desfazer_frete where false;
select 1 / count(*) from pg_trigger
 where tgname = 'tg_recebimento_gado_antes_alterar' and tgrelid = 'talix_pec.recebimento_gado'::regclass;

rollback;
