-- Verify talix_fechamento_frete:lista_ordem_compra

begin;

select 'talix_pec.lista_ordem_compra()'::regprocedure, 'talix_pec.ix_resumo_recebimento_ordem_lista'::regclass;
select codigo_empresa, tipo_frete, data_abate, data_fechamento_frete, id_entidade_proprietario, id_entidade_acessor
  from talix_pec.resumo_recebimento_ordem where false;
select 1 / (count(*) = 2)::integer from pg_trigger
 where tgrelid = 'talix_pec.ordem_compra_gado'::regclass
   and tgname in ('tg_lista_ordem_compra_alteracao', 'tg_lista_ordem_compra_exclusao');

rollback;
