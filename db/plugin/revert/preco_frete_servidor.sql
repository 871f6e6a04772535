-- Revert talix_fechamento_frete:preco_frete_servidor

begin;

drop trigger tg_recebimento_gado_preco on talix_pec.recebimento_gado;
drop function talix_pec.recebimento_gado_preco();
drop function pkg_preco_frete.colunas_calculadas(jsonb);
drop function pkg_preco_frete.valor_texto(numeric);

revoke select on talix_ven.preco_frete_km, talix_ven.preco_frete_km_item, talix_ven.preco_frete_km_frota,
    talix_pec.preco_frete_coleta, talix_pec.preco_frete_coleta_setor, talix_pec.preco_frete_coleta_frota,
    talix_pec.setor_coleta, talix_pec.setor_coleta_cidade, talix_pec.propriedade_rural, talix_fin.cep,
    talix_fin.cidade, talix_fro.tipo_frota, talix_pec.item_recebimento_gado, talix_pec.lote_abate_curral
    from talix_rotinas;
revoke usage on schema talix_fin, talix_fro, pkg_preco_frete from talix_rotinas;

drop policy memoria_calculo_frete_do_servidor on talix_pec.memoria_calculo_frete;
revoke insert on talix_pec.memoria_calculo_frete from talix_rotinas;
create policy memoria_calculo_frete_gravacao on talix_pec.memoria_calculo_frete
    for insert to talix_user
    with check (true);
grant insert (id_recebimento_gado, memoria) on talix_pec.memoria_calculo_frete to talix_user;

drop index talix_pec.ix_memoria_calculo_frete_recebimento;
alter table talix_pec.memoria_calculo_frete drop column calculada_servidor;
create index ix_memoria_calculo_frete_recebimento
    on talix_pec.memoria_calculo_frete (id_recebimento_gado, data_gravacao desc);

commit;
