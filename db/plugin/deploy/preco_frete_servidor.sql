-- Deploy talix_fechamento_frete:preco_frete_servidor
-- The server prices what an application user saves: when a receipt's pricing input or freight
-- column changes, the row is priced with pkg_preco_frete.memoria, a computed column the write set
-- to another value is refused, the accepted row holds the function's figures, and their working
-- is kept as the receipt's breakdown in the same transaction. Rows stored before stay as they are.

begin;

-- Breakdowns the server kept; those kept before by the desks are earlier ones.
alter table talix_pec.memoria_calculo_frete
    add column calculada_servidor boolean not null default false;
drop index talix_pec.ix_memoria_calculo_frete_recebimento;
create index ix_memoria_calculo_frete_recebimento
    on talix_pec.memoria_calculo_frete (id_recebimento_gado, calculada_servidor desc, data_gravacao desc);

-- Nobody but the server writes a breakdown: the insert trigger refuses any other (the grant the
-- desks used stays, so that the earlier change stays as it was deployed).
create or replace function talix_pec.memoria_calculo_frete_gravacao() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
begin
    if tg_op <> 'INSERT' then
        raise exception 'A memória de cálculo gravada não pode ser alterada nem excluída.' using errcode = '42501';
    end if;
    if not new.calculada_servidor then
        raise exception 'Usuário sem permissão para esta operação.' using errcode = '42501';
    end if;
    new.data_gravacao := now();
    new.usuario := session_user;
    return new;
end $$;
grant insert on talix_pec.memoria_calculo_frete to talix_rotinas;
create policy memoria_calculo_frete_do_servidor on talix_pec.memoria_calculo_frete
    for insert to talix_rotinas
    with check (calculada_servidor);
-- What the pricing reads.
grant usage on schema talix_fin, talix_fro, pkg_preco_frete to talix_rotinas;
grant select on talix_ven.preco_frete_km, talix_ven.preco_frete_km_item, talix_ven.preco_frete_km_frota,
    talix_pec.preco_frete_coleta, talix_pec.preco_frete_coleta_setor, talix_pec.preco_frete_coleta_frota,
    talix_pec.setor_coleta, talix_pec.setor_coleta_cidade, talix_pec.propriedade_rural, talix_fin.cep,
    talix_fin.cidade, talix_fro.tipo_frota, talix_pec.item_recebimento_gado, talix_pec.lote_abate_curral
    to talix_rotinas;

-- An amount as the desk shows it: 1.000.000,00.
create function pkg_preco_frete.valor_texto(p_valor numeric) returns text
language sql immutable set search_path = pg_catalog, pg_temp
as $$
    select translate(to_char(round(p_valor, 2), 'FM999,999,999,999,990.00'), ',.', '.,')
$$;

-- The computed columns of a priced row, in the order they are checked: the freight first.
create function pkg_preco_frete.colunas_calculadas(p_memoria jsonb)
returns table (coluna text, nome text, valor numeric)
language sql immutable set search_path = pg_catalog, pg_temp
as $$
    with m as (select p_memoria ->> 'modo' modo, p_memoria -> 'entradas' ->> 'principal' is not null vinculado)
    select c.coluna, c.nome, c.valor
      from m, lateral (values
        -- the agreed value of a combined carrier is typed, unless the principal carries it
        (1, 'valor_frete', 'O frete', case when m.modo <> 'Combinado' or m.vinculado
                                           then (p_memoria ->> 'total')::numeric end),
        (2, 'valor_frete_asfalto', 'O frete asfalto', coalesce((p_memoria -> 'asfalto' ->> 'valor')::numeric, 0)),
        (3, 'valor_frete_terra', 'O frete terra', coalesce((p_memoria -> 'terra' ->> 'valor')::numeric, 0)),
        (4, 'valor_saida', 'O valor de saída', coalesce((p_memoria -> 'saida' ->> 'valor')::numeric, 0)),
        -- the toll is the sector table's, none without a carrier or for a linked sector receipt
        (5, 'valor_pedagio', 'O pedágio',
         case when m.modo = 'SemTransportadora' or (m.modo = 'Setor' and m.vinculado)
                   or (p_memoria ->> 'pedagio_da_tabela')::boolean
              then (p_memoria ->> 'pedagio')::numeric end)) c(ordem, coluna, nome, valor)
     where c.valor is not null
     order by c.ordem
$$;

create function talix_pec.recebimento_gado_preco() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
declare
    v_memoria  jsonb;
    v_coluna   record;
    v_novo     jsonb := to_jsonb(new);
    v_antigo   jsonb := to_jsonb(old);
    v_enviado  numeric;
    v_anterior numeric;
    v_digitado text;
begin
    -- the host's own roles keep their maintenance; an unchanged pricing is not priced again
    if not talix.usuario_aplicacao() then
        return new;
    end if;
    -- amounts compare in cents: a desk sends 1152.8999999999999 for the 1152.90 it shows
    if (new.sequencial_transportadora, new.codigo_tipo_frota, coalesce(new.km_negociado, 0),
        coalesce(new.km_negociado_terra, 0), coalesce(new.cabecas_negociada, 0), new.id_recebimento_gado_principal,
        round(coalesce(new.valor_pedagio, 0), 2), round(coalesce(new.valor_adicional_frete, 0), 2),
        round(coalesce(new.valor_desconto_frete, 0), 2), round(coalesce(new.valor_frete, 0), 2),
        round(coalesce(new.valor_frete_asfalto, 0), 2), round(coalesce(new.valor_frete_terra, 0), 2),
        round(coalesce(new.valor_saida, 0), 2))
       is not distinct from
       (old.sequencial_transportadora, old.codigo_tipo_frota, coalesce(old.km_negociado, 0),
        coalesce(old.km_negociado_terra, 0), coalesce(old.cabecas_negociada, 0), old.id_recebimento_gado_principal,
        round(coalesce(old.valor_pedagio, 0), 2), round(coalesce(old.valor_adicional_frete, 0), 2),
        round(coalesce(old.valor_desconto_frete, 0), 2), round(coalesce(old.valor_frete, 0), 2),
        round(coalesce(old.valor_frete_asfalto, 0), 2), round(coalesce(old.valor_frete_terra, 0), 2),
        round(coalesce(old.valor_saida, 0), 2)) then
        return new;
    end if;

    -- a figure that is no amount is the value checks' to refuse, with their sentences
    if exists (select 1
                 from unnest(array[new.km_negociado, new.km_negociado_terra, new.cabecas_negociada,
                                   new.valor_pedagio, new.valor_adicional_frete, new.valor_desconto_frete,
                                   new.valor_frete, new.valor_frete_asfalto, new.valor_frete_terra,
                                   new.valor_saida]) v
                where v in ('NaN', 'Infinity', '-Infinity') or v < 0) then
        return new;
    end if;

    v_memoria := pkg_preco_frete.memoria(new);
    -- A computed column this write set to another figure is refused; one it left as stored takes
    -- the figure (amounts compared in cents, null as 0; an equal amount is kept as written).
    for v_coluna in select * from pkg_preco_frete.colunas_calculadas(v_memoria) loop
        v_enviado := round(coalesce((v_novo ->> v_coluna.coluna)::numeric, 0), 2);
        v_anterior := round(coalesce((v_antigo ->> v_coluna.coluna)::numeric, 0), 2);
        if v_enviado <> v_coluna.valor and v_enviado <> v_anterior then
            raise exception '% do recebimento % (%) difere do calculado pelas tabelas (%).',
                v_coluna.nome, new.id_recebimento_gado, pkg_preco_frete.valor_texto(v_enviado),
                pkg_preco_frete.valor_texto(v_coluna.valor)
                using errcode = '23514';
        end if;
        if coalesce((v_novo ->> v_coluna.coluna)::numeric, 0) <> v_coluna.valor then
            v_novo := jsonb_set(v_novo, array[v_coluna.coluna], to_jsonb(v_coluna.valor));
        end if;
    end loop;
    -- the typed amounts are kept in cents, as the working added them
    foreach v_digitado in array array['valor_adicional_frete', 'valor_desconto_frete', 'valor_pedagio', 'valor_frete']
    loop
        if round((v_novo ->> v_digitado)::numeric, 2) <> (v_novo ->> v_digitado)::numeric then
            v_novo := jsonb_set(v_novo, array[v_digitado], to_jsonb(round((v_novo ->> v_digitado)::numeric, 2)));
        end if;
    end loop;
    new := jsonb_populate_record(new, v_novo);

    insert into talix_pec.memoria_calculo_frete (id_recebimento_gado, memoria, calculada_servidor)
    values (new.id_recebimento_gado, jsonb_build_object('memoria', v_memoria), true);
    return new;
end $$;
revoke execute on function talix_pec.recebimento_gado_preco(), pkg_preco_frete.valor_texto(numeric),
    pkg_preco_frete.colunas_calculadas(jsonb) from public;
grant execute on function pkg_preco_frete.valor_texto(numeric) to talix_rotinas;
-- the desk reads from it which columns it stores as priced
grant execute on function pkg_preco_frete.colunas_calculadas(jsonb) to talix_rotinas, talix_user;

grant create on schema talix_pec to talix_rotinas;
alter function talix_pec.recebimento_gado_preco() owner to talix_rotinas;
revoke create on schema talix_pec from talix_rotinas;

-- Its name sorts after tg_recebimento_gado_antes_alterar: a closed order's receipt is refused first.
create trigger tg_recebimento_gado_preco
    before update on talix_pec.recebimento_gado
    for each row execute function talix_pec.recebimento_gado_preco();

commit;
