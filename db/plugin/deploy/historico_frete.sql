-- Deploy talix_fechamento_frete:historico_frete
-- Who changed an order's freight, and when: every change of a receipt's saved freight columns and
-- every closing and reopening of an order, recorded by the server whatever the client, one row per
-- column changed. Application users read the rows of their companies; nobody changes or deletes one.

begin;

create table talix_pec.historico_frete (
    id_historico_frete    bigint generated always as identity primary key,
    id_ordem_compra_gado  integer not null,
    id_recebimento_gado   integer,                -- null: the order's own closing or reopening
    codigo_empresa        integer not null,       -- the order's company, whose users read the row
    coluna                varchar(63) not null,
    valor_anterior        text,                   -- as JSON writes it: numbers plain, times ISO 8601
    valor_novo            text,
    usuario               varchar(63) not null default session_user,
    usuario_autorizador   varchar(63),            -- who approved a reopening
    data_alteracao        timestamptz not null default clock_timestamp(),
    sessao                varchar(60) not null default talix.sessao_atual()
);
-- The history window reads one order's rows, newest first.
create index ix_historico_frete_ordem on talix_pec.historico_frete ((id_ordem_compra_gado::double precision), data_alteracao desc);

-- The receipt's freight columns that the receipt record saves.
create function talix_pec.colunas_historico_frete() returns text[]
language sql immutable
as $$
    select array['id_ordem_compra_gado', 'sequencial_transportadora', 'codigo_tipo_frota',
                 'id_recebimento_gado_principal', 'ctrc', 'serie', 'data_emissao_ctrc', 'data_entrada_ctrc',
                 'data_vencimento_titulo', 'observacao2', 'cabecas_negociada', 'km_negociado',
                 'km_negociado_terra', 'justificativa_km_negociado', 'usuario_alteracao_km', 'data_alteracao_km',
                 'valor_frete_asfalto', 'valor_frete_terra', 'valor_saida', 'valor_pedagio',
                 'valor_adicional_frete', 'valor_desconto_frete', 'valor_frete']
$$;

-- After a receipt's update: one row per saved column whose value changed (813 and 813.00 are the
-- same value).
create function talix_pec.historico_frete_recebimento() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
declare
    v_antes  jsonb := to_jsonb(old);
    v_depois jsonb := to_jsonb(new);
    v_agora  timestamptz := clock_timestamp();  -- one time for the columns of one write
begin
    insert into talix_pec.historico_frete
           (id_ordem_compra_gado, id_recebimento_gado, codigo_empresa, coluna, valor_anterior, valor_novo,
            data_alteracao)
    select new.id_ordem_compra_gado, new.id_recebimento_gado, oc.codigo_empresa, c.coluna,
           v_antes ->> c.coluna, v_depois ->> c.coluna, v_agora
      from unnest(talix_pec.colunas_historico_frete()) with ordinality c(coluna, posicao)
      join talix_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = new.id_ordem_compra_gado
     where (v_antes -> c.coluna) is distinct from (v_depois -> c.coluna)
     order by c.posicao;
    return null;
end $$;

create trigger tg_historico_frete_recebimento
    after update on talix_pec.recebimento_gado
    for each row when (old.* is distinct from new.*)
    execute function talix_pec.historico_frete_recebimento();

-- After an order's closing or reopening; a reopening names who approved it, the approval this
-- session used in this very transaction.
create function talix_pec.historico_frete_ordem() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
declare
    v_autorizador varchar(63);
begin
    if new.data_fechamento_frete is null then
        select a.usuario_autorizador into v_autorizador
          from talix_pec.autorizacao_desfazer_frete a
         where a.id_ordem_compra_gado = new.id_ordem_compra_gado
           and a.sessao = talix.sessao_atual()
           and a.data_uso >= now()
         order by a.data_uso desc
         limit 1;
    end if;
    insert into talix_pec.historico_frete
           (id_ordem_compra_gado, codigo_empresa, coluna, valor_anterior, valor_novo, usuario_autorizador)
    values (new.id_ordem_compra_gado, new.codigo_empresa, 'data_fechamento_frete',
            to_jsonb(old.data_fechamento_frete) #>> '{}', to_jsonb(new.data_fechamento_frete) #>> '{}', v_autorizador);
    return null;
end $$;

create trigger tg_historico_frete_ordem
    after update of data_fechamento_frete on talix_pec.ordem_compra_gado
    for each row when (old.data_fechamento_frete is distinct from new.data_fechamento_frete)
    execute function talix_pec.historico_frete_ordem();

-- The record stays as written, also for the administrator.
create function talix_pec.historico_frete_imutavel() returns trigger
language plpgsql
as $$
begin
    raise exception 'O histórico do frete não pode ser alterado nem excluído.' using errcode = '42501';
end $$;

create trigger tg_historico_frete_imutavel
    before update or delete or truncate on talix_pec.historico_frete
    for each statement execute function talix_pec.historico_frete_imutavel();

-- Application users read the history of their companies' orders, and write none.
alter table talix_pec.historico_frete enable row level security;
create policy historico_frete_das_empresas on talix_pec.historico_frete
    for select to talix_user
    using (talix.permissao_empresa(codigo_empresa) = 1);
grant select on talix_pec.historico_frete to talix_user;
create policy historico_frete_registro on talix_pec.historico_frete
    for insert to talix_rotinas
    with check (true);

revoke execute on function talix_pec.colunas_historico_frete(), talix_pec.historico_frete_recebimento(),
    talix_pec.historico_frete_ordem(), talix_pec.historico_frete_imutavel() from public;

-- The triggers run with the rights of the routines' own role, which writes the history and nothing more.
grant insert on talix_pec.historico_frete to talix_rotinas;
grant execute on function talix_pec.colunas_historico_frete() to talix_rotinas;
grant create on schema talix_pec to talix_rotinas;
alter function talix_pec.historico_frete_recebimento() owner to talix_rotinas;
alter function talix_pec.historico_frete_ordem() owner to talix_rotinas;
revoke create on schema talix_pec from talix_rotinas;

commit;
