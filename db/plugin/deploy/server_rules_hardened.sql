-- Deploy talix_fechamento_frete:server_rules_hardened
-- The server's rules hold whatever the client sets or does meanwhile: server-stamped times are the
-- installation's local time and approvals are measured in absolute time; closing sees the receipts
-- as committed and keeps them from changing; the negotiated km change only as the desk lets them;
-- a principal receipt is one of the same order, not linked itself; numbers are finite; the desk's
-- other save rules hold with its sentences; a read-only user locks no receipt; the routines that
-- run with their owner's rights belong to a role of their own.

begin;


------------------------------------------------------------------ the installation's clock
-- The installation's time zone, taken from the server's setting when this change was deployed;
-- a client's TimeZone never moves the times the server stamps.
create table talix.parametro_instalacao (
    id            smallint primary key default 1 constraint ck_parametro_instalacao_unico check (id = 1),
    fuso_horario  text not null
);
insert into talix.parametro_instalacao (fuso_horario) values (current_setting('TimeZone'));
grant select on talix.parametro_instalacao to talix_user;

create function talix.fuso_horario() returns text
language sql stable
as $$ select p.fuso_horario from talix.parametro_instalacao p $$;

-- The server's date and time (SYSDATE): the installation's local time at the start of the transaction.
create function talix.data_servidor() returns timestamp(0)
language sql stable
as $$ select (pg_catalog.now() at time zone talix.fuso_horario())::timestamp(0) $$;

-- Approvals are measured in absolute time.
alter table talix_pec.autorizacao_desfazer_frete
    alter column data_autorizacao type timestamptz using data_autorizacao at time zone talix.fuso_horario(),
    alter column valida_ate type timestamptz using valida_ate at time zone talix.fuso_horario(),
    alter column data_uso type timestamptz using data_uso at time zone talix.fuso_horario();

------------------------------------------------------------------ closing
-- A receipt is exempt from the closing checks as linked only when its principal is a receipt of
-- the same order that is not linked itself; any other link counts for nothing.
create function pkg_ordem_compra_gado.vinculado(p_principal integer, p_ordem integer) returns boolean
language sql stable
as $$
    select exists (select 1
                     from talix_pec.recebimento_gado p
                    where p.id_recebimento_gado = p_principal
                      and p.id_ordem_compra_gado = p_ordem
                      and p.id_recebimento_gado_principal is null)
$$;

-- A snapshot older than a change it must see fails with a sentence a clerk can act on.
create or replace function pkg_ordem_compra_gado.fechamento_travado(p_ordem_compra double precision)
returns timestamp(0)
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
declare
    v_fechamento timestamp(0);
begin
    select oc.data_fechamento_frete into v_fechamento
      from talix_pec.ordem_compra_gado oc
     where oc.id_ordem_compra_gado = pkg_ordem_compra_gado.ordem(p_ordem_compra)
       for update;
    if not found then
        raise exception 'Ordem de compra % não encontrada.', coalesce(p_ordem_compra::text, '(nula)');
    end if;
    return v_fechamento;
exception
    when serialization_failure then
        raise exception 'A ordem de compra % foi alterada por outra sessão durante esta transação. Desfaça a transação e tente novamente.',
            pkg_ordem_compra_gado.ordem(p_ordem_compra)
            using errcode = '40001';
end $$;

create or replace procedure pkg_ordem_compra_gado.fechar_frete(p_ordem_compra double precision)
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
declare
    v_ordem      integer := pkg_ordem_compra_gado.ordem(p_ordem_compra);
    v_fechamento timestamp(0);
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

create or replace function pkg_inconsistencia_contabil.inconsistencias_ordem(p_id_ordem_compra_gado integer)
returns table (codigo_empresa integer, data timestamp(0), chave numeric, especie varchar,
               documento varchar, descricao_erro text)
language sql stable
as $$
    select oc.codigo_empresa,
           date_trunc('day', talix.data_servidor())::timestamp(0),
           r.id_recebimento_gado::numeric,
           'FRETE COMPRA GADO'::varchar,
           (case when r.ctrc is not null then 'CTe ' || r.ctrc || coalesce('/' || r.serie, '')
                 else 'Recebimento ' || r.id_recebimento_gado end)::varchar,
           'Transportadora ' || t.sequencial_transportadora || ' - ' || t.razao_social ||
           ' sem conta contábil a pagar cadastrada para a empresa ' || oc.codigo_empresa ||
           '. Frete de ' || translate(to_char(r.valor_frete, 'FM999,999,990.00'), ',.', '.,') || ' não contabilizado.'
      from talix_pec.ordem_compra_gado oc
      join talix_pec.recebimento_gado r on r.id_ordem_compra_gado = oc.id_ordem_compra_gado
      join talix_ven.transportadora t on t.sequencial_transportadora = r.sequencial_transportadora
     where oc.id_ordem_compra_gado = p_id_ordem_compra_gado
       and not pkg_ordem_compra_gado.vinculado(r.id_recebimento_gado_principal, r.id_ordem_compra_gado)
       and coalesce(r.valor_frete, 0) <> 0
       and not exists (select 1
                         from talix_fis.conta_transportadora ct
                        where ct.codigo_empresa = oc.codigo_empresa
                          and ct.sequencial_transportadora = r.sequencial_transportadora)
     order by r.id_recebimento_gado
$$;

------------------------------------------------------------------ restrictions
-- True when the connected user may change records; an application user restricted from updating
-- is refused here. The receipts' row-level policy asks it before any change or row lock.
create function talix.pode_alterar_registros() returns boolean
language plpgsql stable security definer set search_path = pg_catalog, pg_temp
as $$
begin
    if talix.usuario_aplicacao() and coalesce(pkg_talix.get_no_update(), 0) = 1 then
        raise exception 'Usuário sem permissão para alterar registros! Verificar as restrições do usuário.'
            using errcode = '42501';
    end if;
    return true;
end $$;

create or replace function talix.verifica_escrita_empresa(p_codigo_empresa integer) returns void
language plpgsql stable security definer set search_path = pg_catalog, pg_temp
as $$
begin
    if not talix.usuario_aplicacao() then
        return;
    end if;
    perform talix.pode_alterar_registros();
    if talix.permissao_empresa(p_codigo_empresa) <> 1 then
        raise exception 'Usuário sem permissão para a empresa %! Verificar as empresas do usuário.', p_codigo_empresa
            using errcode = '42501';
    end if;
end $$;

-- A read-only user neither changes nor locks a receipt (select ... for update or for share needs
-- the update policy too); everybody reads them.
alter table talix_pec.recebimento_gado enable row level security;
create policy recebimento_gado_leitura on talix_pec.recebimento_gado for select using (true);
create policy recebimento_gado_alteracao on talix_pec.recebimento_gado for update
    using ((select talix.pode_alterar_registros()));

------------------------------------------------------------------ the receipt's save
-- The negotiated km the freight item editor writes when it opens a receipt without km: the km
-- received on asphalt, or else the farm's distances to the order's company.
create function talix_pec.km_abertura(r talix_pec.recebimento_gado, out km numeric, out km_terra numeric)
language sql stable
as $$
    select case when k.recebido > 0 then k.recebido
                else pkg_propriedade_rural_distanc.distancia_propriedade_rural(r.id_propriedade_rural, oc.codigo_empresa, 'A') end,
           case when k.recebido > 0 then 0
                else pkg_propriedade_rural_distanc.distancia_propriedade_rural(r.id_propriedade_rural, oc.codigo_empresa, 'T') end
      from talix_pec.ordem_compra_gado oc
      cross join lateral (select coalesce(r.km_recebimento, (select pg.km_rodado
                                                               from talix_pec.pesagem_gado pg
                                                              where pg.id_pesagem_gado = r.id_pesagem_gado), 0) recebido) k
     where oc.id_ordem_compra_gado = r.id_ordem_compra_gado
$$;

-- A km change the editor makes by itself, which no user typed: the opening defaults of a
-- receipt without km, the km zeroed for a carrier whose calculation names a table kind or when
-- the carrier is cleared, and a change within hundredths. Null counts as 0.
create function talix_pec.km_do_editor(o talix_pec.recebimento_gado, n talix_pec.recebimento_gado) returns boolean
language sql stable
as $$
    select (coalesce(o.km_negociado, 0) + coalesce(o.km_negociado_terra, 0) = 0
            and (coalesce(n.km_negociado, 0), coalesce(n.km_negociado_terra, 0))
                = (select coalesce(a.km, 0), coalesce(a.km_terra, 0) from talix_pec.km_abertura(n) a))
        or (coalesce(n.km_negociado, 0) = 0 and coalesce(n.km_negociado_terra, 0) = 0
            and (n.sequencial_transportadora is null
                 or coalesce((select c.tipo_tabela_preco_gado
                                from talix_ven.transportadora t
                                join talix_ven.calculo_frete c on c.id_calculo_frete = t.id_calculo_frete_compra
                               where t.sequencial_transportadora = n.sequencial_transportadora), 0) <> 0))
        or (round(coalesce(n.km_negociado, 0), 2) = round(coalesce(o.km_negociado, 0), 2)
            and round(coalesce(n.km_negociado_terra, 0), 2) = round(coalesce(o.km_negociado_terra, 0), 2))
$$;

-- The freight of a receipt is entered for the first time: it has no carrier, and its km were
-- never saved or are the opening defaults. (A carrier cleared zeroes the km, so that clearing it
-- and naming it again is a change like any other.)
create function talix_pec.primeiro_frete(o talix_pec.recebimento_gado) returns boolean
language sql stable
as $$
    select o.sequencial_transportadora is null
       and ((o.km_negociado is null and o.km_negociado_terra is null)
            or exists (select 1
                         from talix_pec.km_abertura(o) a
                        where coalesce(a.km, 0) + coalesce(a.km_terra, 0) > 0
                          and (coalesce(a.km, 0), coalesce(a.km_terra, 0))
                              = (coalesce(o.km_negociado, 0), coalesce(o.km_negociado_terra, 0))))
$$;

-- Before an update of a receipt: a closed order's receipts do not change; the writer must be
-- allowed to update in the order's company; a principal receipt is one of the same order, not
-- linked itself; an application user's save follows the desk's save rules, and who changed the
-- negotiated km and when is the server's to write.
create or replace function talix_pec.recebimento_gado_antes_alterar() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
declare
    v_aplicacao    boolean := talix.usuario_aplicacao();
    v_km_alterado  boolean := coalesce(new.km_negociado, 0) <> coalesce(old.km_negociado, 0)
                           or coalesce(new.km_negociado_terra, 0) <> coalesce(old.km_negociado_terra, 0);
    v_permissao_km numeric;
    v_primeiro     boolean;
    v_fechamento   timestamp(0);
    v_empresa      integer;
    v_principal    talix_pec.recebimento_gado;
    v_entidade     integer;
    v_cgc          text;
begin
    if v_aplicacao then
        new.usuario_alteracao_km := old.usuario_alteracao_km;
        new.data_alteracao_km := old.data_alteracao_km;
    end if;
    if (new.id_ordem_compra_gado, new.sequencial_transportadora, new.km_negociado, new.km_negociado_terra,
        new.valor_frete, new.ctrc, new.codigo_tipo_frota, new.serie, new.data_emissao_ctrc, new.data_entrada_ctrc,
        new.data_vencimento_titulo, new.valor_adicional_frete, new.id_recebimento_gado_principal,
        new.cabecas_negociada, new.valor_desconto_frete, new.observacao2, new.valor_pedagio,
        new.justificativa_km_negociado, new.valor_frete_asfalto, new.valor_frete_terra, new.valor_saida,
        new.usuario_alteracao_km, new.data_alteracao_km)
       is not distinct from
       (old.id_ordem_compra_gado, old.sequencial_transportadora, old.km_negociado, old.km_negociado_terra,
        old.valor_frete, old.ctrc, old.codigo_tipo_frota, old.serie, old.data_emissao_ctrc, old.data_entrada_ctrc,
        old.data_vencimento_titulo, old.valor_adicional_frete, old.id_recebimento_gado_principal,
        old.cabecas_negociada, old.valor_desconto_frete, old.observacao2, old.valor_pedagio,
        old.justificativa_km_negociado, old.valor_frete_asfalto, old.valor_frete_terra, old.valor_saida,
        old.usuario_alteracao_km, old.data_alteracao_km) then
        return new;
    end if;

    begin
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

        -- The principal is locked until the end, so that it cannot become linked meanwhile.
        if new.id_recebimento_gado_principal is distinct from old.id_recebimento_gado_principal
           and new.id_recebimento_gado_principal <> new.id_recebimento_gado then
            select p.* into v_principal
              from talix_pec.recebimento_gado p
             where p.id_recebimento_gado = new.id_recebimento_gado_principal
               for share;
            if found and v_principal.id_ordem_compra_gado <> new.id_ordem_compra_gado then
                raise exception 'Atenção! O recebimento principal % não é da ordem de compra %.',
                    v_principal.id_recebimento_gado, new.id_ordem_compra_gado
                    using errcode = '23514';
            end if;
            if found and v_principal.id_recebimento_gado_principal is not null then
                raise exception 'Atenção! O recebimento principal % está vinculado ao recebimento %: escolha o recebimento principal da carga.',
                    v_principal.id_recebimento_gado, v_principal.id_recebimento_gado_principal
                    using errcode = '23514';
            end if;
            -- An older snapshot may miss a link saved meanwhile: locking the order's receipts
            -- makes it fail instead.
            if current_setting('transaction_isolation') <> 'read committed' then
                perform 1 from talix_pec.recebimento_gado v
                 where v.id_ordem_compra_gado = new.id_ordem_compra_gado and v.id_recebimento_gado <> new.id_recebimento_gado
                   for share;
            end if;
            if exists (select 1 from talix_pec.recebimento_gado v
                        where v.id_recebimento_gado_principal = new.id_recebimento_gado) then
                raise exception 'Atenção! O recebimento % é o principal de outros recebimentos e não pode ser vinculado.',
                    new.id_recebimento_gado
                    using errcode = '23514';
            end if;
        end if;
    exception
        when serialization_failure then
            raise exception 'A ordem de compra % ou os seus recebimentos foram alterados por outra sessão durante esta transação. Desfaça a transação e tente novamente.',
                old.id_ordem_compra_gado
                using errcode = '40001';
    end;

    if not v_aplicacao then
        return new;  -- the administrator's maintenance writes what it writes
    end if;

    -- The desk's save rules, in its order.
    if new.codigo_tipo_frota is null then
        raise exception 'Atenção! Tipo Frota não informado' using errcode = '23514';
    end if;

    if v_km_alterado then
        select f.permite_alterar_km_negociado into v_permissao_km
          from talix_rh.funcionario f
         where f.username = session_user::text;
        v_primeiro := talix_pec.primeiro_frete(old);
        if not talix_pec.km_do_editor(old, new) then
            if coalesce(v_permissao_km, 0) <> 1 then
                raise exception 'Usuário sem permissão para alterar o KM Negociado! Verifique as permissões no cadastro de Funcionário!'
                    using errcode = '42501';
            end if;
            -- A justification of this change: written with it, of more than blanks and line breaks.
            if not v_primeiro
               and (coalesce(new.justificativa_km_negociado, '') !~ '[^\x01-\x20\x7f]'
                    or new.justificativa_km_negociado is not distinct from old.justificativa_km_negociado) then
                raise exception 'Atenção! Para alterar o KM Negociado ou KM Negociado Terra é necessário informar a justificativa para o Gestor aprovar'
                    using errcode = '23514';
            end if;
        end if;
        -- Who changed the km of a receipt whose freight was entered already, and when.
        if coalesce(v_permissao_km, 0) = 1 and not v_primeiro then
            new.usuario_alteracao_km := session_user;
            new.data_alteracao_km := talix.data_servidor();
        end if;
    end if;

    if coalesce(new.sequencial_transportadora, 0) <> 0 then
        select t.id_entidade, t.cgc into v_entidade, v_cgc
          from talix_ven.transportadora t
         where t.sequencial_transportadora = new.sequencial_transportadora;
        if found then  -- an unknown carrier is refused by its foreign key
            -- a carrier without entity counts as inactive, as at the desk
            if coalesce((select e.ativa from talix_ven.entidade e where e.id_entidade = v_entidade), 0) = 0 then
                raise exception 'Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! '
                    using errcode = '23514';
            end if;
            if (coalesce((select pg.placa_caminhao from talix_pec.pesagem_gado pg
                           where pg.id_pesagem_gado = new.id_pesagem_gado), '') = ''
                or coalesce(new.ctrc, '') = '' or coalesce(new.serie, '') = '')
               and not exists (select 1
                                 from (select e.cgc from talix_fis.empresa e where e.codigo_empresa = v_empresa
                                       union
                                       select emp.cgc
                                         from talix_fis.empresa emp
                                         join talix_fis.filial f on f.codigo_empresa_filial = emp.codigo_empresa
                                        where f.codigo_empresa = v_empresa and f.coligada = 0) tmp
                                where talix.so_alfanumerico(tmp.cgc) = talix.so_alfanumerico(v_cgc)) then
                raise exception 'Atenção! Para Fretes por conta de Terceiro, os campos CTe, Série e Placa Veículo são de preenchimento obrigatórios! Por favor, preencha esses campos para prosseguir com o Fechamento! '
                    using errcode = '23514';
            end if;
        end if;
    end if;
    return new;
end $$;

------------------------------------------------------------------ numbers
-- NaN and the infinities pass a ">= 0" check; the values a receipt's save writes are finite. Rows
-- stored before stay as they are until they are saved again (closing counts such a freight as missing).
alter table talix_pec.recebimento_gado
    add constraint ck_recebimento_gado_km_negociado_numero
        check (km_negociado > '-Infinity' and km_negociado < 'Infinity') not valid,
    add constraint ck_recebimento_gado_km_negociado_terra_numero
        check (km_negociado_terra > '-Infinity' and km_negociado_terra < 'Infinity') not valid,
    add constraint ck_recebimento_gado_cabecas_negociada_numero
        check (cabecas_negociada > '-Infinity' and cabecas_negociada < 'Infinity') not valid,
    add constraint ck_recebimento_gado_valor_frete_numero
        check (valor_frete > '-Infinity' and valor_frete < 'Infinity') not valid,
    add constraint ck_recebimento_gado_valor_frete_asfalto_numero
        check (valor_frete_asfalto > '-Infinity' and valor_frete_asfalto < 'Infinity') not valid,
    add constraint ck_recebimento_gado_valor_frete_terra_numero
        check (valor_frete_terra > '-Infinity' and valor_frete_terra < 'Infinity') not valid,
    add constraint ck_recebimento_gado_valor_saida_numero
        check (valor_saida > '-Infinity' and valor_saida < 'Infinity') not valid,
    add constraint ck_recebimento_gado_valor_pedagio_numero
        check (valor_pedagio > '-Infinity' and valor_pedagio < 'Infinity') not valid,
    add constraint ck_recebimento_gado_valor_adicional_frete_numero
        check (valor_adicional_frete > '-Infinity' and valor_adicional_frete < 'Infinity') not valid,
    add constraint ck_recebimento_gado_valor_desconto_frete_numero
        check (valor_desconto_frete > '-Infinity' and valor_desconto_frete < 'Infinity') not valid,
    -- Checks run in the order of their names: a discount names itself before the freight value does.
    add constraint ck_recebimento_gado_valor_desconto_maior_frete
        check (valor_frete >= 0 or coalesce(valor_desconto_frete, 0) <= 0) not valid;

insert into talix.mensagem_restricao (nome_restricao, mensagem) values
    ('ck_recebimento_gado_km_negociado_numero',          'Atenção! O KM Negociado informado não é um número válido.'),
    ('ck_recebimento_gado_km_negociado_terra_numero',    'Atenção! O KM Negociado Terra informado não é um número válido.'),
    ('ck_recebimento_gado_cabecas_negociada_numero',     'Atenção! A quantidade de cabeças negociadas informada não é um número válido.'),
    ('ck_recebimento_gado_valor_frete_numero',           'Atenção! O Valor Frete informado não é um número válido.'),
    ('ck_recebimento_gado_valor_frete_asfalto_numero',   'Atenção! O Valor Frete Asfalto informado não é um número válido.'),
    ('ck_recebimento_gado_valor_frete_terra_numero',     'Atenção! O Valor Frete Terra informado não é um número válido.'),
    ('ck_recebimento_gado_valor_saida_numero',           'Atenção! O Valor Saída informado não é um número válido.'),
    ('ck_recebimento_gado_valor_pedagio_numero',         'Atenção! O Valor Pedágio informado não é um número válido.'),
    ('ck_recebimento_gado_valor_adicional_frete_numero', 'Atenção! O Valor Adicional informado não é um número válido.'),
    ('ck_recebimento_gado_valor_desconto_frete_numero',  'Atenção! O Valor Desconto informado não é um número válido.'),
    ('ck_recebimento_gado_valor_desconto_maior_frete',   'Atenção! O Valor Desconto não pode ser maior que o valor do frete.');

-- The desk's sentences, with its prefix; the freight value's own check names the freight value.
update talix.mensagem_restricao set mensagem = 'Atenção! ' || mensagem
 where nome_restricao in ('ck_recebimento_gado_km_negociado', 'ck_recebimento_gado_km_negociado_terra',
                          'ck_recebimento_gado_cabecas_negociada', 'ck_recebimento_gado_valor_pedagio',
                          'ck_recebimento_gado_valor_adicional_frete', 'ck_recebimento_gado_valor_desconto_frete');
update talix.mensagem_restricao set mensagem = 'Atenção! O Valor Frete não pode ser negativo.'
 where nome_restricao = 'ck_recebimento_gado_valor_frete';

------------------------------------------------------------------ privileges
revoke execute on function talix.fuso_horario(), talix.data_servidor(), talix.pode_alterar_registros(),
    pkg_ordem_compra_gado.vinculado(integer, integer),
    talix_pec.km_abertura(talix_pec.recebimento_gado), talix_pec.km_do_editor(talix_pec.recebimento_gado, talix_pec.recebimento_gado),
    talix_pec.primeiro_frete(talix_pec.recebimento_gado)
    from public;
-- the receipts' update policy asks it as the user
grant execute on function talix.pode_alterar_registros() to talix_user;

-- The routines that run with their owner's rights belong to a role without login that holds
-- only what they read and write. Roles belong to the cluster: created once.
do $$
begin
    if not exists (select 1 from pg_roles where rolname = 'talix_rotinas') then
        create role talix_rotinas nologin;
    end if;
end $$;
-- the reopening's approval names the clerk's session, which belongs to another login
grant pg_read_all_stats to talix_rotinas;
-- a deploying user who is no superuser gives routines to a role only as its member
do $$
begin
    if not pg_has_role(current_user, 'talix_rotinas', 'MEMBER') then
        execute format('grant talix_rotinas to %I', current_user);
    end if;
end $$;

grant usage on schema talix, talix_pec, talix_ven, talix_fis, talix_rh, pkg_talix, pkg_erro,
    pkg_inconsistencia_contabil, pkg_ordem_compra_gado, pkg_parametros, pkg_propriedade_rural_distanc
    to talix_rotinas;
grant select on talix.usuario_restricao, talix.usuario_empresa, talix.mensagem_restricao, talix.parametro_instalacao,
    talix_pec.ordem_compra_gado, talix_pec.recebimento_gado, talix_pec.pesagem_gado, talix_pec.parametro_usuario_frete,
    talix_pec.propriedade_rural_distancia, talix_pec.autorizacao_desfazer_frete,
    talix_ven.transportadora, talix_ven.calculo_frete, talix_ven.entidade,
    talix_fis.empresa, talix_fis.filial, talix_fis.conta_transportadora, talix_fis.inconsistencia_contabilizacao,
    talix_rh.funcionario
    to talix_rotinas;
grant update (data_fechamento_frete) on talix_pec.ordem_compra_gado to talix_rotinas;
-- a row lock needs the update of one column
grant update (id_recebimento_gado_principal) on talix_pec.recebimento_gado to talix_rotinas;
grant insert, update (data_uso) on talix_pec.autorizacao_desfazer_frete to talix_rotinas;
grant insert, delete on talix_fis.inconsistencia_contabilizacao to talix_rotinas;
grant execute on function
    talix.sessao_atual(), talix.so_alfanumerico(text), talix.fuso_horario(), talix.data_servidor(),
    pkg_parametros.permite_vlr_adicional_frete(text),
    pkg_propriedade_rural_distanc.distancia_propriedade_rural(double precision, double precision, text),
    pkg_erro.mensagem_principal(text),
    pkg_inconsistencia_contabil.classe_marca(), pkg_inconsistencia_contabil.ordens_marcadas(),
    pkg_inconsistencia_contabil.inconsistencias_ordem(integer),
    pkg_ordem_compra_gado.ordem(double precision), pkg_ordem_compra_gado.validade_autorizacao(),
    pkg_ordem_compra_gado.vinculado(integer, integer),
    talix_pec.km_abertura(talix_pec.recebimento_gado), talix_pec.km_do_editor(talix_pec.recebimento_gado, talix_pec.recebimento_gado),
    talix_pec.primeiro_frete(talix_pec.recebimento_gado)
    to talix_rotinas;

-- A new owner needs to be able to create in the routine's schema when it receives it; it keeps that no longer.
do $$
declare
    v_esquemas text[] := array['talix', 'talix_pec', 'pkg_talix', 'pkg_erro', 'pkg_inconsistencia_contabil',
                               'pkg_ordem_compra_gado', 'pkg_parametros', 'pkg_propriedade_rural_distanc'];
    v_esquema  text;
    v_rotina   regprocedure;
begin
    foreach v_esquema in array v_esquemas loop
        execute format('grant create on schema %I to talix_rotinas', v_esquema);
    end loop;
    for v_rotina in
        select p.oid::regprocedure
          from pg_proc p join pg_namespace n on n.oid = p.pronamespace
         where p.prosecdef and n.nspname = any (v_esquemas)
    loop
        execute format('alter routine %s owner to talix_rotinas', v_rotina);
    end loop;
    foreach v_esquema in array v_esquemas loop
        execute format('revoke create on schema %I from talix_rotinas', v_esquema);
    end loop;
end $$;

commit;
