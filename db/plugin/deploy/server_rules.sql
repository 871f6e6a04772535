-- Deploy talix_fechamento_frete:server_rules
-- What the server enforces whatever client writes: the users' restrictions and companies, the
-- approval of a reopening, the freeze of a closed order's receipts and the negotiated-km audit.

begin;

-- An application user (a member of talix_user) is held to the restrictions and companies of
-- its login; the administrator who loads and maintains the data is not.
create function talix.usuario_aplicacao() returns boolean
language sql stable security definer set search_path = pg_catalog, pg_temp
as $$
    select coalesce((select not r.rolsuper and pg_has_role(r.oid, 'talix_user', 'MEMBER')
                       from pg_roles r
                      where r.rolname = session_user), false)
$$;

-- Refuses a write on the data of an order of the company to an application user who may not
-- update or may not see that company.
create function talix.verifica_escrita_empresa(p_codigo_empresa integer) returns void
language plpgsql stable security definer set search_path = pg_catalog, pg_temp
as $$
begin
    if not talix.usuario_aplicacao() then
        return;
    end if;
    if coalesce(pkg_talix.get_no_update(), 0) = 1 then
        raise exception 'Usuário sem permissão para alterar registros! Verificar as restrições do usuário.'
            using errcode = '42501';
    end if;
    if talix.permissao_empresa(p_codigo_empresa) <> 1 then
        raise exception 'Usuário sem permissão para a empresa %! Verificar as empresas do usuário.', p_codigo_empresa
            using errcode = '42501';
    end if;
end $$;

create function talix.verifica_escrita_ordem(p_id_ordem_compra_gado integer) returns void
language sql stable security definer set search_path = pg_catalog, pg_temp
as $$
    select talix.verifica_escrita_empresa(oc.codigo_empresa)
      from talix_pec.ordem_compra_gado oc
     where oc.id_ordem_compra_gado = p_id_ordem_compra_gado
$$;

------------------------------------------------------------------ approval of a reopening
-- The authoriser proves who they are on a connection of their own (the login dialog), which is
-- not the clerk's session. There they approve the reopening of one order for the clerk's session;
-- the approval is short-lived and used once by desfaz_fechar_frete in that session, and stays as
-- the record of who approved. Nobody reads or writes these rows but the two routines.
create table talix_pec.autorizacao_desfazer_frete (
    id_autorizacao         bigint generated always as identity primary key,
    id_ordem_compra_gado   integer not null constraint fk_autorizacao_desfazer_frete_ordem
                           references talix_pec.ordem_compra_gado,
    sessao                 varchar(60) not null,   -- the clerk's session that may use it
    usuario_solicitante    varchar(63) not null,   -- the clerk's login
    usuario_autorizador    varchar(63) not null,   -- who proved their password and holds the permission
    data_autorizacao       timestamp not null,
    valida_ate             timestamp not null,
    data_uso               timestamp               -- null until the reopening used it
);
create index ix_autorizacao_desfazer_frete_ordem on talix_pec.autorizacao_desfazer_frete (id_ordem_compra_gado, sessao);

-- How long an approval waits for the clerk's session to reopen the order.
create function pkg_ordem_compra_gado.validade_autorizacao() returns interval
language sql immutable
as $$ select interval '2 minutes' $$;

-- Called on the authoriser's own connection with the clerk's session (talix.sessao_atual() there).
create procedure pkg_ordem_compra_gado.autoriza_desfazer_frete(p_ordem_compra double precision, p_sessao text)
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
declare
    v_ordem       integer := pkg_ordem_compra_gado.ordem(p_ordem_compra);
    v_solicitante text;
begin
    if coalesce((select f.permite_desfazer_frete_gado
                   from talix_rh.funcionario f
                  where f.username = session_user::text), 0) <> 1 then
        raise exception 'Usuário sem permissão para desfazer o fechamento do frete! Verificar permissões no cadastro de funcionário!'
            using errcode = '42501';
    end if;
    if not exists (select 1 from talix_pec.ordem_compra_gado oc where oc.id_ordem_compra_gado = v_ordem) then
        raise exception 'Ordem de compra % não encontrada.', coalesce(p_ordem_compra::text, '(nula)');
    end if;
    -- The session must be alive: its process and start time name it.
    select a.usename into v_solicitante
      from pg_catalog.pg_stat_activity a
     where a.pid::text = split_part(p_sessao, '@', 1)
       and a.pid::text || '@' || extract(epoch from a.backend_start)::text = p_sessao;
    if v_solicitante is null then
        raise exception 'A sessão que pediu a autorização não está mais conectada.';
    end if;

    insert into talix_pec.autorizacao_desfazer_frete
           (id_ordem_compra_gado, sessao, usuario_solicitante, usuario_autorizador, data_autorizacao, valida_ate)
    values (v_ordem, p_sessao, v_solicitante, session_user, clock_timestamp(),
            clock_timestamp() + pkg_ordem_compra_gado.validade_autorizacao());
end $$;

------------------------------------------------------------------ the receipt's freight
-- Before an update of a receipt: the negotiated-km audit is the server's, a closed order's
-- receipts do not change, and the writer must be allowed to update in the order's company.
create function talix_pec.recebimento_gado_antes_alterar() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
declare
    v_km_alterado  boolean := coalesce(new.km_negociado, 0) <> coalesce(old.km_negociado, 0)
                           or coalesce(new.km_negociado_terra, 0) <> coalesce(old.km_negociado_terra, 0);
    v_permissao_km numeric;
    v_por_setor    boolean;
    v_fechamento   timestamp(0);
    v_empresa      integer;
begin
    -- Who changed the negotiated km of a receipt that already had a carrier, and when, is set
    -- here; every other write of an application user keeps what was recorded.
    select f.permite_alterar_km_negociado into v_permissao_km
      from talix_rh.funcionario f
     where f.username = session_user::text;
    if not talix.usuario_aplicacao() then
        null;  -- the administrator's maintenance writes what it writes
    elsif v_km_alterado and old.sequencial_transportadora is not null and v_permissao_km = 1 then
        -- The opening defaults of a receipt without km and the zeroed km of a collection-sector
        -- carrier are no change of the user's.
        select coalesce(c.tipo_tabela_preco_gado, 0) <> 0 and coalesce(c.combinado, 0) = 0 into v_por_setor
          from talix_ven.transportadora t
          left join talix_ven.calculo_frete c on c.id_calculo_frete = t.id_calculo_frete_compra
         where t.sequencial_transportadora = old.sequencial_transportadora;
        if coalesce(old.km_negociado, 0) + coalesce(old.km_negociado_terra, 0) <> 0
           and not (coalesce(v_por_setor, false)
                    and coalesce(new.km_negociado, 0) = 0 and coalesce(new.km_negociado_terra, 0) = 0)
           and btrim(coalesce(new.justificativa_km_negociado, '')) = '' then
            raise exception 'Atenção! Para alterar o KM Negociado ou KM Negociado Terra é necessário informar a justificativa para o Gestor aprovar'
                using errcode = '23514';
        end if;
        new.usuario_alteracao_km := session_user;
        new.data_alteracao_km := localtimestamp(0);
    else
        new.usuario_alteracao_km := old.usuario_alteracao_km;
        new.data_alteracao_km := old.data_alteracao_km;
    end if;

    if (new.id_ordem_compra_gado, new.sequencial_transportadora, new.km_negociado, new.km_negociado_terra,
        new.valor_frete, new.ctrc, new.codigo_tipo_frota, new.serie, new.data_emissao_ctrc, new.data_entrada_ctrc,
        new.data_vencimento_titulo, new.valor_adicional_frete, new.id_recebimento_gado_principal,
        new.cabecas_negociada, new.valor_desconto_frete, new.observacao2, new.valor_pedagio,
        new.justificativa_km_negociado, new.valor_frete_asfalto, new.valor_frete_terra, new.valor_saida)
       is not distinct from
       (old.id_ordem_compra_gado, old.sequencial_transportadora, old.km_negociado, old.km_negociado_terra,
        old.valor_frete, old.ctrc, old.codigo_tipo_frota, old.serie, old.data_emissao_ctrc, old.data_entrada_ctrc,
        old.data_vencimento_titulo, old.valor_adicional_frete, old.id_recebimento_gado_principal,
        old.cabecas_negociada, old.valor_desconto_frete, old.observacao2, old.valor_pedagio,
        old.justificativa_km_negociado, old.valor_frete_asfalto, old.valor_frete_terra, old.valor_saida)
       and new.usuario_alteracao_km is not distinct from old.usuario_alteracao_km
       and new.data_alteracao_km is not distinct from old.data_alteracao_km then
        return new;
    end if;

    -- Shares the order's lock with other receipts' saves: a closing waits for them, and they for it.
    select oc.data_fechamento_frete, oc.codigo_empresa into v_fechamento, v_empresa
      from talix_pec.ordem_compra_gado oc
     where oc.id_ordem_compra_gado = old.id_ordem_compra_gado
       for share;
    if v_fechamento is not null then
        raise exception 'O frete da ordem de compra % está fechado: o recebimento % não pode ser alterado.',
            old.id_ordem_compra_gado, old.id_recebimento_gado
            using errcode = '55000';
    end if;
    perform talix.verifica_escrita_empresa(v_empresa);
    return new;
end $$;

create trigger tg_recebimento_gado_antes_alterar
    before update on talix_pec.recebimento_gado
    for each row execute function talix_pec.recebimento_gado_antes_alterar();

commit;
