-- Revert talix_fechamento_frete:cte_conferencia

begin;

drop index talix_pec.ix_pesagem_gado_placa;
drop index talix_pec.ix_nota_fiscal_produtor_digitos;
create index ix_nota_fiscal_produtor_numero on talix_pec.nota_fiscal_produtor
    ((nullif(talix.so_alfanumerico(numero_nota_fiscal_produtor), '')::numeric));

commit;
