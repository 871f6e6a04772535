-- Deploy talix_fechamento_frete:resumo_recebimento_ordem
-- Each order's receipt count and freight sum, kept by the server in the same transaction as every
-- change of its receipts, so that the order list reads one row per order instead of counting its
-- receipts. Exact under concurrent saves: each change adds its difference under the summary row's lock.

begin;

create table talix_pec.resumo_recebimento_ordem (
    id_ordem_compra_gado  integer primary key,
    entregas              bigint not null default 0,   -- the order's receipts
    com_valor             bigint not null default 0,   -- of them, those with a freight value
    valor_frete           numeric not null default 0   -- the sum of those values
);

-- The summary of every order from its receipts, as it is; for an installation and after a bulk
-- load that bypassed the triggers (an administrator's task: it runs with its caller's rights).
create function talix_pec.recalcula_resumo_recebimento() returns void
language sql set search_path = pg_catalog, pg_temp
as $$
    delete from talix_pec.resumo_recebimento_ordem;
    insert into talix_pec.resumo_recebimento_ordem (id_ordem_compra_gado, entregas, com_valor, valor_frete)
    select r.id_ordem_compra_gado, count(*), count(r.valor_frete), coalesce(sum(r.valor_frete), 0)
      from talix_pec.recebimento_gado r
     where r.id_ordem_compra_gado is not null
     group by r.id_ordem_compra_gado;
$$;

-- One receipt's part of its order's summary, added (Sinal 1) or taken away (Sinal -1).
create function talix_pec.soma_resumo_recebimento(p_ordem integer, p_valor numeric, p_sinal integer) returns void
language sql security definer set search_path = pg_catalog, pg_temp
as $$
    insert into talix_pec.resumo_recebimento_ordem as s (id_ordem_compra_gado, entregas, com_valor, valor_frete)
    values (p_ordem, p_sinal, case when p_valor is null then 0 else p_sinal end, coalesce(p_valor, 0) * p_sinal)
    on conflict (id_ordem_compra_gado) do update
       set entregas = s.entregas + excluded.entregas,
           com_valor = s.com_valor + excluded.com_valor,
           valor_frete = s.valor_frete + excluded.valor_frete;
$$;

create function talix_pec.resumo_recebimento() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
begin
    if tg_op in ('UPDATE', 'DELETE') and old.id_ordem_compra_gado is not null then
        perform talix_pec.soma_resumo_recebimento(old.id_ordem_compra_gado, old.valor_frete, -1);
    end if;
    if tg_op in ('UPDATE', 'INSERT') and new.id_ordem_compra_gado is not null then
        perform talix_pec.soma_resumo_recebimento(new.id_ordem_compra_gado, new.valor_frete, 1);
    end if;
    return null;
end $$;

create trigger tg_resumo_recebimento_inclusao
    after insert or delete on talix_pec.recebimento_gado
    for each row execute function talix_pec.resumo_recebimento();
create trigger tg_resumo_recebimento_alteracao
    after update of id_ordem_compra_gado, valor_frete on talix_pec.recebimento_gado
    for each row when (old.id_ordem_compra_gado is distinct from new.id_ordem_compra_gado
                       or old.valor_frete is distinct from new.valor_frete)
    execute function talix_pec.resumo_recebimento();

-- Emptying the receipts (an administrator's task) empties the summary.
create function talix_pec.resumo_recebimento_vazio() returns trigger
language plpgsql set search_path = pg_catalog, pg_temp
as $$
begin
    delete from talix_pec.resumo_recebimento_ordem;
    return null;
end $$;
create trigger tg_resumo_recebimento_vazio
    after truncate on talix_pec.recebimento_gado
    for each statement execute function talix_pec.resumo_recebimento_vazio();

revoke execute on function talix_pec.recalcula_resumo_recebimento(),
    talix_pec.soma_resumo_recebimento(integer, numeric, integer), talix_pec.resumo_recebimento(),
    talix_pec.resumo_recebimento_vazio() from public;

-- Application users read it; only the triggers write it, with the routines' own role.
grant select on talix_pec.resumo_recebimento_ordem to talix_user;
grant select, insert, update (entregas, com_valor, valor_frete) on talix_pec.resumo_recebimento_ordem to talix_rotinas;
grant execute on function talix_pec.soma_resumo_recebimento(integer, numeric, integer) to talix_rotinas;
grant create on schema talix_pec to talix_rotinas;
alter function talix_pec.soma_resumo_recebimento(integer, numeric, integer) owner to talix_rotinas;
alter function talix_pec.resumo_recebimento() owner to talix_rotinas;
revoke create on schema talix_pec from talix_rotinas;

select talix_pec.recalcula_resumo_recebimento();

commit;
