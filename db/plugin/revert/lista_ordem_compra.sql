-- Revert talix_fechamento_frete:lista_ordem_compra

begin;

drop trigger tg_lista_ordem_compra_exclusao on talix_pec.ordem_compra_gado;
drop trigger tg_lista_ordem_compra_alteracao on talix_pec.ordem_compra_gado;
drop function talix_pec.lista_ordem_compra();
drop index talix_pec.ix_resumo_recebimento_ordem_lista;
revoke update (codigo_empresa, tipo_frete, data_abate, data_fechamento_frete, id_entidade_proprietario,
               id_entidade_acessor), delete on talix_pec.resumo_recebimento_ordem from talix_rotinas;

create or replace function talix_pec.soma_resumo_recebimento(p_ordem integer, p_valor numeric, p_sinal integer)
returns void
language sql security definer set search_path = pg_catalog, pg_temp
as $$
    insert into talix_pec.resumo_recebimento_ordem as s (id_ordem_compra_gado, entregas, com_valor, valor_frete)
    values (p_ordem, p_sinal, case when p_valor is null then 0 else p_sinal end, coalesce(p_valor, 0) * p_sinal)
    on conflict (id_ordem_compra_gado) do update
       set entregas = s.entregas + excluded.entregas,
           com_valor = s.com_valor + excluded.com_valor,
           valor_frete = s.valor_frete + excluded.valor_frete;
$$;

alter table talix_pec.resumo_recebimento_ordem
    drop column codigo_empresa,
    drop column tipo_frete,
    drop column data_abate,
    drop column data_fechamento_frete,
    drop column id_entidade_proprietario,
    drop column id_entidade_acessor;

create or replace function talix_pec.recalcula_resumo_recebimento() returns void
language sql set search_path = pg_catalog, pg_temp
as $$
    delete from talix_pec.resumo_recebimento_ordem;
    insert into talix_pec.resumo_recebimento_ordem (id_ordem_compra_gado, entregas, com_valor, valor_frete)
    select r.id_ordem_compra_gado, count(*), count(r.valor_frete), coalesce(sum(r.valor_frete), 0)
      from talix_pec.recebimento_gado r
     where r.id_ordem_compra_gado is not null
     group by r.id_ordem_compra_gado;
$$;

commit;
