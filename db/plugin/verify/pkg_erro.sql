-- Verify talix_fechamento_frete:pkg_erro

begin;

select 'pkg_erro.mensagem_principal(text)'::regprocedure,
       'pkg_erro.mensagem_erro(text)'::regprocedure;

rollback;
