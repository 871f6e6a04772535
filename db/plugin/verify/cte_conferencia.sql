-- Verify talix_fechamento_frete:cte_conferencia

begin;

select 'talix_pec.ix_nota_fiscal_produtor_digitos'::regclass, 'talix_pec.ix_pesagem_gado_placa'::regclass;
select 1 / (1 - count(*)) from pg_catalog.pg_class where relname = 'ix_nota_fiscal_produtor_numero';

rollback;
