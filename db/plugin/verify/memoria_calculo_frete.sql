-- Verify talix_fechamento_frete:memoria_calculo_frete

begin;

select 'talix_pec.memoria_calculo_frete_gravacao()'::regprocedure,
       'talix_pec.ix_memoria_calculo_frete_recebimento'::regclass;
select id_memoria_calculo_frete, id_recebimento_gado, data_gravacao, usuario, memoria
  from talix_pec.memoria_calculo_frete where false;
select 1 / (count(*) = 2)::integer from pg_trigger
 where tgrelid = 'talix_pec.memoria_calculo_frete'::regclass
   and tgname in ('tg_memoria_calculo_frete_imutavel', 'tg_memoria_calculo_frete_gravacao');
select 1 / (count(*) = 2)::integer from pg_policies
 where schemaname = 'talix_pec' and tablename = 'memoria_calculo_frete'
   and policyname in ('memoria_calculo_frete_das_empresas', 'memoria_calculo_frete_gravacao');
select 1 / has_column_privilege('talix_user', 'talix_pec.memoria_calculo_frete', 'memoria', 'INSERT')::integer;

rollback;
