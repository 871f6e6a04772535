-- Verify talix_fechamento_frete:historico_aprovacao_km

begin;

select 'talix_pec.historico_aprovacao_km()'::regprocedure;
select 1 / count(*) from pg_trigger
 where tgrelid = 'talix_pec.aprovacao_km_negociado'::regclass and tgname = 'tg_historico_aprovacao_km';
select 1 / has_function_privilege('talix_user', 'pkg_ordem_compra_gado.km_sem_aprovacao(integer)', 'execute')::integer;

rollback;
