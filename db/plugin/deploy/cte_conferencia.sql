-- Deploy talix_fechamento_frete:cte_conferencia
-- What the CT-e matching looks receipts up by: the farmer's invoice by the digits of its number
-- without leading zeros, as a CT-e's referenced key carries it (the index it replaces cast the
-- digits to a number, which a number of letters only or of many digits broke), and the weighing by
-- its truck's plate, letters and digits only.

begin;

drop index talix_pec.ix_nota_fiscal_produtor_numero;
create index ix_nota_fiscal_produtor_digitos on talix_pec.nota_fiscal_produtor
    ((ltrim(regexp_replace(numero_nota_fiscal_produtor, '[^0-9]', '', 'g'), '0')));
create index ix_pesagem_gado_placa on talix_pec.pesagem_gado ((upper(talix.so_alfanumerico(placa_caminhao))));

commit;
