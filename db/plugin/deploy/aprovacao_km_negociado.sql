-- Deploy talix_fechamento_frete:aprovacao_km_negociado
-- The manager's side of a negotiated-km change: each justified change waits for a manager's
-- approval or rejection, recorded with who decided, when and why; a company may ask that an
-- order's freight be closed only when its receipts' km changes are approved.

begin;

------------------------------------------------------------------ permission and setting
alter table talix_rh.funcionario
    add column permite_aprovar_km_negociado smallint not null default 0
        constraint ck_funcionario_permite_aprovar_km check (permite_aprovar_km_negociado in (0, 1));

-- 1: a receipt's pending or rejected km change keeps its order's freight from being closed.
alter table talix_pec.parametro_ordem_compra_gado
    add column exige_aprovacao_km smallint not null default 0
        constraint ck_parametro_exige_aprovacao_km check (exige_aprovacao_km in (0, 1));

------------------------------------------------------------------ the approvals
-- One row per justified change of a receipt's negotiated km. A later change of the same receipt
-- supersedes a pending one, which stays with the change that replaced it.
create table talix_pec.aprovacao_km_negociado (
    id_aprovacao_km_negociado  integer generated always as identity primary key,
    id_recebimento_gado        integer not null constraint fk_aprovacao_km_recebimento
                               references talix_pec.recebimento_gado,
    id_ordem_compra_gado       integer not null constraint fk_aprovacao_km_ordem
                               references talix_pec.ordem_compra_gado,
    codigo_empresa             integer not null constraint fk_aprovacao_km_empresa references talix_fis.empresa,
    km_anterior                numeric,
    km_terra_anterior          numeric,
    km_novo                    numeric,
    km_terra_novo              numeric,
    justificativa              varchar(100) not null,
    usuario_alteracao          varchar(63) not null,
    data_alteracao             timestamp(0) not null,
    situacao                   char(1) not null default 'P'
                               constraint ck_aprovacao_km_situacao check (situacao in ('P', 'A', 'R')),
    usuario_decisao            varchar(63),
    data_decisao               timestamp(0),
    observacao_decisao         varchar(400),
    id_aprovacao_substituta    integer constraint fk_aprovacao_km_substituta
                               references talix_pec.aprovacao_km_negociado,
    constraint ck_aprovacao_km_decisao
        check ((situacao = 'P') = (usuario_decisao is null and data_decisao is null)),
    constraint ck_aprovacao_km_rejeicao
        check (situacao <> 'R' or observacao_decisao ~ '[^\x01-\x20\x7f]'),
    constraint ck_aprovacao_km_substituida
        check (id_aprovacao_substituta is null or situacao = 'P')
);
create index ix_aprovacao_km_recebimento on talix_pec.aprovacao_km_negociado (id_recebimento_gado, id_aprovacao_km_negociado);
create index ix_aprovacao_km_ordem on talix_pec.aprovacao_km_negociado (id_ordem_compra_gado);
create index ix_aprovacao_km_empresa on talix_pec.aprovacao_km_negociado (codigo_empresa, situacao);
create index ix_aprovacao_km_id_double on talix_pec.aprovacao_km_negociado ((id_aprovacao_km_negociado::double precision));

-- Application users read the approvals of their companies; only the routines below write them.
alter table talix_pec.aprovacao_km_negociado enable row level security;
create policy aprovacao_km_empresa on talix_pec.aprovacao_km_negociado for select to talix_user
    using (talix.permissao_empresa(codigo_empresa) = 1);
create policy aprovacao_km_rotinas on talix_pec.aprovacao_km_negociado to talix_rotinas
    using (true) with check (true);
revoke all on talix_pec.aprovacao_km_negociado from public;
grant select on talix_pec.aprovacao_km_negociado to talix_user;

------------------------------------------------------------------ a justified change asks for approval
-- After the receipt's rules let a km change through: a change a user typed on a receipt whose
-- freight was entered (the one the justification was asked for) waits for the manager.
create function talix_pec.recebimento_gado_km_alterado() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
declare
    v_empresa integer;
    v_nova    integer;
begin
    if not talix.usuario_aplicacao()
       or (coalesce(new.km_negociado, 0), coalesce(new.km_negociado_terra, 0))
          = (coalesce(old.km_negociado, 0), coalesce(old.km_negociado_terra, 0))
       or talix_pec.km_do_editor(old, new)
       or talix_pec.primeiro_frete(old) then
        return null;
    end if;
    select oc.codigo_empresa into v_empresa
      from talix_pec.ordem_compra_gado oc
     where oc.id_ordem_compra_gado = new.id_ordem_compra_gado;
    insert into talix_pec.aprovacao_km_negociado
           (id_recebimento_gado, id_ordem_compra_gado, codigo_empresa, km_anterior, km_terra_anterior,
            km_novo, km_terra_novo, justificativa, usuario_alteracao, data_alteracao)
    values (new.id_recebimento_gado, new.id_ordem_compra_gado, v_empresa, old.km_negociado, old.km_negociado_terra,
            new.km_negociado, new.km_negociado_terra, new.justificativa_km_negociado, session_user,
            talix.data_servidor())
    returning id_aprovacao_km_negociado into v_nova;
    update talix_pec.aprovacao_km_negociado a
       set id_aprovacao_substituta = v_nova
     where a.id_recebimento_gado = new.id_recebimento_gado
       and a.situacao = 'P'
       and a.id_aprovacao_substituta is null
       and a.id_aprovacao_km_negociado <> v_nova;
    return null;
end $$;

create trigger tg_recebimento_gado_km_alterado
    after update of km_negociado, km_negociado_terra on talix_pec.recebimento_gado
    for each row execute function talix_pec.recebimento_gado_km_alterado();

------------------------------------------------------------------ the manager's decision
create procedure pkg_ordem_compra_gado.decide_km_negociado(p_aprovacao double precision, p_aprovar boolean,
                                                          p_observacao text)
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
declare
    v_aprovacao talix_pec.aprovacao_km_negociado;
begin
    select a.* into v_aprovacao
      from talix_pec.aprovacao_km_negociado a
     where a.id_aprovacao_km_negociado::double precision = p_aprovacao
       for update;
    if not found then
        raise exception 'Alteração de KM Negociado % não encontrada.', coalesce(p_aprovacao::text, '(nula)');
    end if;
    if coalesce((select f.permite_aprovar_km_negociado from talix_rh.funcionario f
                  where f.username = session_user::text), 0) <> 1 then
        raise exception 'Usuário sem permissão para aprovar o KM Negociado! Verifique as permissões no cadastro de Funcionário!'
            using errcode = '42501';
    end if;
    perform talix.verifica_escrita_empresa(v_aprovacao.codigo_empresa);
    if v_aprovacao.usuario_alteracao = session_user::text then
        raise exception 'Atenção! O usuário não pode aprovar ou rejeitar a própria alteração do KM Negociado (recebimento %).',
            v_aprovacao.id_recebimento_gado
            using errcode = '42501';
    end if;
    if v_aprovacao.id_aprovacao_substituta is not null then
        raise exception 'Atenção! A alteração do KM Negociado do recebimento % foi substituída por uma alteração posterior, que é a que deve ser decidida.',
            v_aprovacao.id_recebimento_gado
            using errcode = '55000';
    end if;
    if v_aprovacao.situacao <> 'P' then
        raise exception 'Atenção! A alteração do KM Negociado do recebimento % já foi % por % em %.',
            v_aprovacao.id_recebimento_gado,
            case v_aprovacao.situacao when 'A' then 'aprovada' else 'rejeitada' end,
            v_aprovacao.usuario_decisao, to_char(v_aprovacao.data_decisao, 'DD/MM/YYYY HH24:MI')
            using errcode = '55000';
    end if;
    if p_aprovar is null then
        raise exception 'Atenção! Informe se a alteração do KM Negociado do recebimento % é aprovada ou rejeitada.',
            v_aprovacao.id_recebimento_gado
            using errcode = '22004';
    end if;
    if not p_aprovar and coalesce(p_observacao, '') !~ '[^\x01-\x20\x7f]' then
        raise exception 'Atenção! Para rejeitar a alteração do KM Negociado é necessário informar a observação.'
            using errcode = '23514';
    end if;
    update talix_pec.aprovacao_km_negociado a
       set situacao = case when p_aprovar then 'A' else 'R' end,
           usuario_decisao = session_user,
           data_decisao = talix.data_servidor(),
           observacao_decisao = nullif(btrim(p_observacao, E' \t\r\n'), '')
     where a.id_aprovacao_km_negociado = v_aprovacao.id_aprovacao_km_negociado;
end $$;

-- The receipts of an order whose last km change is pending or rejected, as the closing names them.
create function pkg_ordem_compra_gado.km_sem_aprovacao(p_ordem integer) returns text
language sql stable
as $$
    select string_agg(u.id_recebimento_gado || case u.situacao when 'P' then ' (pendente)' else ' (rejeitada)' end,
                      ', ' order by u.id_recebimento_gado)
      from (select distinct on (a.id_recebimento_gado) a.id_recebimento_gado, a.situacao
              from talix_pec.aprovacao_km_negociado a
              join talix_pec.recebimento_gado r on r.id_recebimento_gado = a.id_recebimento_gado
             where r.id_ordem_compra_gado = p_ordem
             order by a.id_recebimento_gado, a.id_aprovacao_km_negociado desc) u
     where u.situacao in ('P', 'R')
$$;

------------------------------------------------------------------ closing
create or replace procedure pkg_ordem_compra_gado.fechar_frete(p_ordem_compra double precision)
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
declare
    v_ordem      integer := pkg_ordem_compra_gado.ordem(p_ordem_compra);
    v_fechamento timestamp(0);
    v_sem_aprovacao text;
begin
    v_fechamento := pkg_ordem_compra_gado.fechamento_travado(p_ordem_compra);
    if v_fechamento is not null then
        raise exception 'O frete da ordem de compra % já está fechado.', v_ordem;
    end if;
    perform talix.verifica_escrita_ordem(v_ordem);

    -- The order's lock keeps every save of its receipts out until the end; a snapshot taken
    -- before the last of them (repeatable read, serializable) cannot see it, and must fail.
    if current_setting('transaction_isolation') <> 'read committed' then
        begin
            perform 1 from talix_pec.recebimento_gado r where r.id_ordem_compra_gado = v_ordem for share;
        exception
            when serialization_failure then
                raise exception 'Os recebimentos da ordem de compra % foram alterados por outra sessão durante esta transação. Desfaça a transação e feche o frete novamente.',
                    v_ordem
                    using errcode = '40001';
        end;
    end if;

    -- The window checks these too; here they hold for any caller.
    if exists (select 1
                 from talix_pec.recebimento_gado r
                where r.id_ordem_compra_gado = v_ordem
                  and r.valor_adicional_frete > 0)
       and coalesce(pkg_parametros.permite_vlr_adicional_frete(session_user::text), 0) <> 1 then
        raise exception 'Atenção! Foi informado "Valor Adicional" para o frete e o usuário "%" não possui permissão para fechar frete com Valor Adicional! Verifique nos Parâmetros de Originação aba Faturamento/Fechamento Frete',
            session_user;
    end if;
    if exists (select 1
                 from talix_pec.recebimento_gado r
                where (r.sequencial_transportadora is null or r.valor_frete in (0, 'NaN', 'Infinity', '-Infinity'))
                  and not pkg_ordem_compra_gado.vinculado(r.id_recebimento_gado_principal, r.id_ordem_compra_gado)
                  and r.id_ordem_compra_gado = v_ordem) then
        raise exception 'Existem recebimentos sem transportadora e/ou valor de frete definidos!';
    end if;

    -- A company that asks for it closes an order only when its receipts' km changes are approved.
    if coalesce((select p.exige_aprovacao_km
                   from talix_pec.ordem_compra_gado oc
                   join talix_pec.parametro_ordem_compra_gado p on p.codigo_empresa = oc.codigo_empresa
                  where oc.id_ordem_compra_gado = v_ordem), 0) = 1 then
        v_sem_aprovacao := pkg_ordem_compra_gado.km_sem_aprovacao(v_ordem);
        if v_sem_aprovacao is not null then
            raise exception 'Atenção! O frete da ordem de compra % só pode ser fechado depois que o Gestor aprovar a alteração do KM Negociado dos recebimentos: %.',
                v_ordem, v_sem_aprovacao
                using errcode = '23514';
        end if;
    end if;

    if exists (select 1 from pkg_inconsistencia_contabil.inconsistencias_ordem(v_ordem)) then
        -- A mark held exclusively by another session must not hold this one up: the closing fails
        -- all the same, only without the record of its inconsistencies.
        if v_ordem not in (select pkg_inconsistencia_contabil.ordens_marcadas()) then
            perform pg_try_advisory_lock_shared(pkg_inconsistencia_contabil.classe_marca(), v_ordem);
        end if;
        raise exception 'CTB_ONLINE: a contabilização on-line do frete da ordem de compra % está inconsistente.', v_ordem;
    end if;

    update talix_pec.ordem_compra_gado
       set data_fechamento_frete = talix.data_servidor()
     where id_ordem_compra_gado = v_ordem;
end $$;

------------------------------------------------------------------ privileges
revoke execute on procedure pkg_ordem_compra_gado.decide_km_negociado(double precision, boolean, text) from public;
grant execute on procedure pkg_ordem_compra_gado.decide_km_negociado(double precision, boolean, text) to talix_user;
revoke execute on function talix_pec.recebimento_gado_km_alterado(), pkg_ordem_compra_gado.km_sem_aprovacao(integer)
    from public;
grant execute on function pkg_ordem_compra_gado.km_sem_aprovacao(integer) to talix_rotinas;

grant select on talix_pec.parametro_ordem_compra_gado to talix_rotinas;
grant select, insert, update (situacao, usuario_decisao, data_decisao, observacao_decisao, id_aprovacao_substituta)
    on talix_pec.aprovacao_km_negociado to talix_rotinas;

-- A new owner needs to be able to create in the routine's schema when it receives it; it keeps that no longer.
grant create on schema talix_pec, pkg_ordem_compra_gado to talix_rotinas;
alter function talix_pec.recebimento_gado_km_alterado() owner to talix_rotinas;
alter procedure pkg_ordem_compra_gado.decide_km_negociado(double precision, boolean, text) owner to talix_rotinas;
revoke create on schema talix_pec, pkg_ordem_compra_gado from talix_rotinas;

commit;
