-- Deploy talix_fechamento_frete:lista_ordem_compra
-- The order list's row: each order's receipt summary carries the order's own columns that the list
-- filters and shows, so that one index range of one table yields a company's orders of a period.
-- The receipts' triggers add the order's columns when they first count a receipt; the order's trigger
-- writes them whenever they change. Both write through "insert ... on conflict", so that a change of
-- the order and its first receipt, saved at once, wait for each other instead of missing each other.

begin;

alter table talix_pec.resumo_recebimento_ordem
    add column codigo_empresa           integer,
    add column tipo_frete               character(1),
    add column data_abate               timestamp(0) without time zone,
    add column data_fechamento_frete    timestamp(0) without time zone,
    add column id_entidade_proprietario integer,
    add column id_entidade_acessor      integer;

create or replace function talix_pec.recalcula_resumo_recebimento() returns void
language sql set search_path = pg_catalog, pg_temp
as $$
    delete from talix_pec.resumo_recebimento_ordem;
    insert into talix_pec.resumo_recebimento_ordem
           (id_ordem_compra_gado, entregas, com_valor, valor_frete, codigo_empresa, tipo_frete, data_abate,
            data_fechamento_frete, id_entidade_proprietario, id_entidade_acessor)
    select oc.id_ordem_compra_gado, r.entregas, r.com_valor, r.valor_frete, oc.codigo_empresa, oc.tipo_frete,
           oc.data_abate, oc.data_fechamento_frete, oc.id_entidade_proprietario, oc.id_entidade_acessor
      from (select id_ordem_compra_gado, count(*) entregas, count(valor_frete) com_valor,
                   coalesce(sum(valor_frete), 0) valor_frete
              from talix_pec.recebimento_gado
             where id_ordem_compra_gado is not null
             group by id_ordem_compra_gado) r
      join talix_pec.ordem_compra_gado oc using (id_ordem_compra_gado);
$$;

create or replace function talix_pec.soma_resumo_recebimento(p_ordem integer, p_valor numeric, p_sinal integer)
returns void
language sql security definer set search_path = pg_catalog, pg_temp
as $$
    insert into talix_pec.resumo_recebimento_ordem as s
           (id_ordem_compra_gado, entregas, com_valor, valor_frete, codigo_empresa, tipo_frete, data_abate,
            data_fechamento_frete, id_entidade_proprietario, id_entidade_acessor)
    select p_ordem, p_sinal, case when p_valor is null then 0 else p_sinal end, coalesce(p_valor, 0) * p_sinal,
           oc.codigo_empresa, oc.tipo_frete, oc.data_abate, oc.data_fechamento_frete, oc.id_entidade_proprietario,
           oc.id_entidade_acessor
      from talix_pec.ordem_compra_gado oc
     where oc.id_ordem_compra_gado = p_ordem
    on conflict (id_ordem_compra_gado) do update
       set entregas = s.entregas + excluded.entregas,
           com_valor = s.com_valor + excluded.com_valor,
           valor_frete = s.valor_frete + excluded.valor_frete;
$$;

-- The order's columns in its list row, from the order as it now is; a deleted order (its receipts
-- went before it) leaves no row.
create function talix_pec.lista_ordem_compra() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
begin
    if tg_op = 'DELETE' or new.id_ordem_compra_gado <> old.id_ordem_compra_gado then
        delete from talix_pec.resumo_recebimento_ordem s
         where s.id_ordem_compra_gado = old.id_ordem_compra_gado and s.entregas = 0;
    end if;
    if tg_op = 'UPDATE' then
        insert into talix_pec.resumo_recebimento_ordem as s
               (id_ordem_compra_gado, codigo_empresa, tipo_frete, data_abate, data_fechamento_frete,
                id_entidade_proprietario, id_entidade_acessor)
        values (new.id_ordem_compra_gado, new.codigo_empresa, new.tipo_frete, new.data_abate,
                new.data_fechamento_frete, new.id_entidade_proprietario, new.id_entidade_acessor)
        on conflict (id_ordem_compra_gado) do update
           set codigo_empresa = excluded.codigo_empresa,
               tipo_frete = excluded.tipo_frete,
               data_abate = excluded.data_abate,
               data_fechamento_frete = excluded.data_fechamento_frete,
               id_entidade_proprietario = excluded.id_entidade_proprietario,
               id_entidade_acessor = excluded.id_entidade_acessor;
    end if;
    return null;
end $$;

create trigger tg_lista_ordem_compra_alteracao
    after update of id_ordem_compra_gado, codigo_empresa, tipo_frete, data_abate, data_fechamento_frete,
                    id_entidade_proprietario, id_entidade_acessor on talix_pec.ordem_compra_gado
    for each row when ((old.id_ordem_compra_gado, old.codigo_empresa, old.tipo_frete, old.data_abate,
                        old.data_fechamento_frete, old.id_entidade_proprietario, old.id_entidade_acessor)
                       is distinct from
                       (new.id_ordem_compra_gado, new.codigo_empresa, new.tipo_frete, new.data_abate,
                        new.data_fechamento_frete, new.id_entidade_proprietario, new.id_entidade_acessor))
    execute function talix_pec.lista_ordem_compra();
create trigger tg_lista_ordem_compra_exclusao
    after delete on talix_pec.ordem_compra_gado
    for each row execute function talix_pec.lista_ordem_compra();

-- A company's orders of a period with their summary, read from the index alone.
create index ix_resumo_recebimento_ordem_lista on talix_pec.resumo_recebimento_ordem
    ((codigo_empresa::double precision), data_abate)
    include (id_ordem_compra_gado, codigo_empresa, data_fechamento_frete, id_entidade_proprietario,
             id_entidade_acessor, entregas, com_valor, valor_frete, tipo_frete)
    where tipo_frete = 'C' and entregas > 0;

revoke execute on function talix_pec.lista_ordem_compra() from public;
grant update (codigo_empresa, tipo_frete, data_abate, data_fechamento_frete, id_entidade_proprietario,
              id_entidade_acessor), delete on talix_pec.resumo_recebimento_ordem to talix_rotinas;
grant create on schema talix_pec to talix_rotinas;
alter function talix_pec.lista_ordem_compra() owner to talix_rotinas;
revoke create on schema talix_pec from talix_rotinas;

select talix_pec.recalcula_resumo_recebimento();

commit;
