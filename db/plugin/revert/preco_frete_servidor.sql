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
create or replace function talix_pec.memoria_calculo_frete_gravacao() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
declare
    v_empresa integer;
begin
    if tg_op <> 'INSERT' then
        raise exception 'A memória de cálculo gravada não pode ser alterada nem excluída.' using errcode = '42501';
    end if;
    select oc.codigo_empresa into v_empresa
      from talix_pec.recebimento_gado r
      join talix_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = r.id_ordem_compra_gado
     where r.id_recebimento_gado = new.id_recebimento_gado;
    if not found then
        raise exception 'Recebimento % não encontrado.', new.id_recebimento_gado using errcode = '23503';
    end if;
    perform talix.verifica_escrita_empresa(v_empresa);
    new.data_gravacao := now();
    new.usuario := session_user;
    return new;
end $$;

drop index talix_pec.ix_memoria_calculo_frete_recebimento;
alter table talix_pec.memoria_calculo_frete drop column calculada_servidor;
create index ix_memoria_calculo_frete_recebimento
    on talix_pec.memoria_calculo_frete (id_recebimento_gado, data_gravacao desc);

commit;
