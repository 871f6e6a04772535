-- Verify talix_fechamento_frete:preco_frete_servidor

begin;

select 'talix_pec.recebimento_gado_preco()'::regprocedure,
       'pkg_preco_frete.colunas_calculadas(jsonb)'::regprocedure,
       'pkg_preco_frete.valor_texto(numeric)'::regprocedure;
select calculada_servidor from talix_pec.memoria_calculo_frete where false;
select 1 / count(*) from pg_trigger
 where tgrelid = 'talix_pec.recebimento_gado'::regclass and tgname = 'tg_recebimento_gado_preco';
select 1 / count(*) from pg_policies
 where schemaname = 'talix_pec' and tablename = 'memoria_calculo_frete' and policyname = 'memoria_calculo_frete_do_servidor';

rollback;
