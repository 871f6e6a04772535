-- Deploy talix_fechamento_frete:memoria_calculo_frete
-- The calculation breakdown kept with each save of a receipt: what the desk showed the clerk when
-- the freight was saved, so that a closed order's receipt shows it beside today's recomputation.
-- Written by the save, in its transaction; read by company; changed and deleted by nobody.

begin;

create table talix_pec.memoria_calculo_frete (
    id_memoria_calculo_frete  bigint generated always as identity primary key,
    id_recebimento_gado       integer not null,   -- no foreign key: the record outlives its receipt
    data_gravacao             timestamptz not null default now(),
    usuario                   varchar(63) not null default session_user,
    memoria                   jsonb not null
                              constraint ck_memoria_calculo_frete_objeto check (jsonb_typeof(memoria) = 'object')
);
-- The breakdown window reads a receipt's last save.
create index ix_memoria_calculo_frete_recebimento
    on talix_pec.memoria_calculo_frete (id_recebimento_gado, data_gravacao desc);

-- A breakdown is added for a receipt of a company the user may write, by a user who may change
-- records, with the server's time and user whatever the client sends; once written it stays as
-- it is, also for the administrator.
create function talix_pec.memoria_calculo_frete_gravacao() returns trigger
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
revoke execute on function talix_pec.memoria_calculo_frete_gravacao() from public;

create trigger tg_memoria_calculo_frete_gravacao
    before insert on talix_pec.memoria_calculo_frete
    for each row execute function talix_pec.memoria_calculo_frete_gravacao();
create trigger tg_memoria_calculo_frete_imutavel
    before update or delete or truncate on talix_pec.memoria_calculo_frete
    for each statement execute function talix_pec.memoria_calculo_frete_gravacao();

grant create on schema talix_pec to talix_rotinas;
alter function talix_pec.memoria_calculo_frete_gravacao() owner to talix_rotinas;
revoke create on schema talix_pec from talix_rotinas;

-- Application users read the breakdowns of their companies' receipts and add them (the trigger
-- above checks whose); only the receipt and the breakdown are theirs to give.
alter table talix_pec.memoria_calculo_frete enable row level security;
create policy memoria_calculo_frete_das_empresas on talix_pec.memoria_calculo_frete
    for select to talix_user
    using (exists (select 1
                     from talix_pec.recebimento_gado r
                     join talix_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = r.id_ordem_compra_gado
                    where r.id_recebimento_gado = memoria_calculo_frete.id_recebimento_gado
                      and talix.permissao_empresa(oc.codigo_empresa) = 1));
create policy memoria_calculo_frete_gravacao on talix_pec.memoria_calculo_frete
    for insert to talix_user
    with check (true);
revoke all on talix_pec.memoria_calculo_frete from public;
grant select on talix_pec.memoria_calculo_frete to talix_user;
grant insert (id_recebimento_gado, memoria) on talix_pec.memoria_calculo_frete to talix_user;

commit;
