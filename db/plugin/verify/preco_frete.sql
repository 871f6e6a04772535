-- Verify talix_fechamento_frete:preco_frete

begin;

select 'pkg_preco_frete.memoria(talix_pec.recebimento_gado)'::regprocedure,
       'pkg_preco_frete.calcula(double precision)'::regprocedure,
       'pkg_preco_frete.calcula(double precision, double precision, double precision, double precision, double precision, double precision, double precision, double precision, double precision, double precision, double precision)'::regprocedure,
       'pkg_preco_frete.faixa_km(numeric, numeric, numeric)'::regprocedure,
       'pkg_preco_frete.sem_preco_km(numeric, numeric)'::regprocedure;
select 1 / has_function_privilege('talix_user', 'pkg_preco_frete.calcula(double precision)', 'EXECUTE')::integer;

rollback;
