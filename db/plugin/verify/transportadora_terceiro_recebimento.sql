-- Verify talix_fechamento_frete:transportadora_terceiro_recebimento

begin;

select 1 / count(*)
  from pg_catalog.pg_proc
 where oid = 'talix_pec.recebimento_gado_antes_alterar()'::regprocedure
   and prosrc like '%pkg_ordem_compra_gado.transportadora_terceiro(v_empresa, new.sequencial_transportadora)%'
   and prosrc not like '%coligada%';

rollback;
