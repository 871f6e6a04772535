-- Verify talix_fechamento_frete:resumo_recebimento_ordem

begin;

select 'talix_pec.recalcula_resumo_recebimento()'::regprocedure,
       'talix_pec.soma_resumo_recebimento(integer, numeric, integer)'::regprocedure,
       'talix_pec.resumo_recebimento()'::regprocedure,
       'talix_pec.resumo_recebimento_vazio()'::regprocedure;
select id_ordem_compra_gado, entregas, com_valor, valor_frete
  from talix_pec.resumo_recebimento_ordem where false;
select 1 / (count(*) = 3)::integer from pg_trigger
 where tgrelid = 'talix_pec.recebimento_gado'::regclass
   and tgname in ('tg_resumo_recebimento_inclusao', 'tg_resumo_recebimento_alteracao', 'tg_resumo_recebimento_vazio');

rollback;
