-- Revert talix_fechamento_frete:memoria_calculo_frete

begin;

drop table talix_pec.memoria_calculo_frete;
drop function talix_pec.memoria_calculo_frete_gravacao();

commit;
