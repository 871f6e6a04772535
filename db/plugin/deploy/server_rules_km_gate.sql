-- Deploy talix_fechamento_frete:server_rules_km_gate
-- The second round of the server's rules: a km change is approved at the km it set (a carrier named
-- again is a change, null km count as 0, any permission but 0 changes km with a justification); the
-- justification is written only with a km change, and blank means any space or format character; a
-- principal is a load of the same farm and truck with cattle; closing checks the carriers' price
-- tables and that they are active, and counts a freight under a cent as none; the value checks
-- apply to new and changed values only, in the trigger, so old rows neither block a deploy nor a save.

begin;

------------------------------------------------------------------ blank texts
-- A text is blank when it holds nothing but spaces, control and format characters of any script
-- (the no-break space and the zero-width space too).
create function talix.em_branco(p_texto text) returns boolean
language sql immutable parallel safe
as $$
    select coalesce(p_texto, '') !~ ('[^\u0001-\u0020\u007f-\u00a0\u00ad\u034f\u061c\u115f\u1160\u1680\u17b4\u17b5'
                                      '\u180b-\u180e\u2000-\u200f\u2028-\u202f\u205f-\u206f\u3000\u3164\ufe00-\ufe0f'
                                      '\ufeff\uffa0\ufff0-\ufffb\U0001d173-\U0001d17a\U000e0000-\U000e0fff]')
$$;

------------------------------------------------------------------ a carrier named again
-- Whether a receipt has had a carrier: it has one, or one was replaced or cleared (the history
-- records every change of the column, whatever the client).
create index ix_historico_frete_transportadora_anterior on talix_pec.historico_frete (id_recebimento_gado)
    where coluna = 'sequencial_transportadora' and valor_anterior is not null;
grant select on talix_pec.historico_frete to talix_rotinas;
create policy historico_frete_rotinas_leitura on talix_pec.historico_frete for select to talix_rotinas using (true);

create function talix_pec.teve_transportadora(o talix_pec.recebimento_gado) returns boolean
language sql stable
as $$
    select o.sequencial_transportadora is not null
        or exists (select 1
                     from talix_pec.historico_frete h
                    where h.id_recebimento_gado = o.id_recebimento_gado
                      and h.coluna = 'sequencial_transportadora'
                      and h.valor_anterior is not null)
$$;

-- The freight of a receipt is entered for the first time: it never had a carrier, and its km (null
-- counts as 0) are none or the opening defaults.
create or replace function talix_pec.primeiro_frete(o talix_pec.recebimento_gado) returns boolean
language sql stable
as $$
    select not talix_pec.teve_transportadora(o)
       and ((coalesce(o.km_negociado, 0), coalesce(o.km_negociado_terra, 0)) = (0, 0)
            or exists (select 1
                         from talix_pec.km_abertura(o) a
                        where (coalesce(a.km, 0), coalesce(a.km_terra, 0))
                              = (coalesce(o.km_negociado, 0), coalesce(o.km_negociado_terra, 0))))
$$;

------------------------------------------------------------------ the values a write changes
-- A receipt's amounts, km and head count that a write sets or changes are finite numbers, not
-- negative, and below a bound no freight reaches; values stored before are left as they are. The
-- sentences are those the constraints that held these rules gave.
create function talix_pec.verifica_valor_recebimento(p_coluna text, p_nome text, p_novo numeric, p_antigo numeric)
returns void
language plpgsql stable
as $$
begin
    if p_novo is null or p_novo = p_antigo then
        return;
    end if;
    if p_novo in ('NaN', 'Infinity', '-Infinity') then
        raise exception '%', (select m.mensagem from talix.mensagem_restricao m
                               where m.nome_restricao = 'ck_recebimento_gado_' || p_coluna || '_numero')
            using errcode = '23514';
    end if;
    if p_novo < 0 then
        raise exception '%', (select m.mensagem from talix.mensagem_restricao m
                               where m.nome_restricao = 'ck_recebimento_gado_' || p_coluna)
            using errcode = '23514';
    end if;
    if p_novo >= 100000000 then
        raise exception 'Atenção! % passa do máximo de 99.999.999,99.', p_nome using errcode = '23514';
    end if;
end $$;

create function talix_pec.verifica_valores_recebimento(o talix_pec.recebimento_gado, n talix_pec.recebimento_gado)
returns void
language plpgsql stable
as $$
begin
    perform talix_pec.verifica_valor_recebimento('km_negociado', 'O KM Negociado', n.km_negociado, o.km_negociado);
    perform talix_pec.verifica_valor_recebimento('km_negociado_terra', 'O KM Negociado Terra', n.km_negociado_terra,
                                                 o.km_negociado_terra);
    perform talix_pec.verifica_valor_recebimento('cabecas_negociada', 'A quantidade de cabeças negociadas',
                                                 n.cabecas_negociada, o.cabecas_negociada);
    perform talix_pec.verifica_valor_recebimento('valor_frete_asfalto', 'O Valor Frete Asfalto', n.valor_frete_asfalto,
                                                 o.valor_frete_asfalto);
    perform talix_pec.verifica_valor_recebimento('valor_frete_terra', 'O Valor Frete Terra', n.valor_frete_terra,
                                                 o.valor_frete_terra);
    perform talix_pec.verifica_valor_recebimento('valor_saida', 'O Valor Saída', n.valor_saida, o.valor_saida);
    perform talix_pec.verifica_valor_recebimento('valor_pedagio', 'O Valor Pedágio', n.valor_pedagio, o.valor_pedagio);
    perform talix_pec.verifica_valor_recebimento('valor_adicional_frete', 'O Valor Adicional', n.valor_adicional_frete,
                                                 o.valor_adicional_frete);
    perform talix_pec.verifica_valor_recebimento('valor_desconto_frete', 'O Valor Desconto', n.valor_desconto_frete,
                                                 o.valor_desconto_frete);
    -- a negative freight names the discount when there is one, and itself otherwise
    if n.valor_frete < 0 and n.valor_frete is distinct from o.valor_frete and coalesce(n.valor_desconto_frete, 0) > 0 then
        raise exception '%', (select m.mensagem from talix.mensagem_restricao m
                               where m.nome_restricao = 'ck_recebimento_gado_valor_desconto_maior_frete')
            using errcode = '23514';
    end if;
    perform talix_pec.verifica_valor_recebimento('valor_frete', 'O Valor Frete', n.valor_frete, o.valor_frete);
end $$;

insert into talix.mensagem_restricao (nome_restricao, mensagem) values
    ('ck_recebimento_gado_valor_frete_asfalto', 'Atenção! O Valor Frete Asfalto não pode ser negativo.'),
    ('ck_recebimento_gado_valor_frete_terra',   'Atenção! O Valor Frete Terra não pode ser negativo.'),
    ('ck_recebimento_gado_valor_saida',         'Atenção! O Valor Saída não pode ser negativo.');

-- The checks live in the trigger now: a row stored before them stays until its value is changed.
alter table talix_pec.recebimento_gado
    drop constraint ck_recebimento_gado_km_negociado,
    drop constraint ck_recebimento_gado_km_negociado_terra,
    drop constraint ck_recebimento_gado_cabecas_negociada,
    drop constraint ck_recebimento_gado_valor_pedagio,
    drop constraint ck_recebimento_gado_valor_adicional_frete,
    drop constraint ck_recebimento_gado_valor_desconto_frete,
    drop constraint ck_recebimento_gado_valor_frete,
    drop constraint ck_recebimento_gado_km_negociado_numero,
    drop constraint ck_recebimento_gado_km_negociado_terra_numero,
    drop constraint ck_recebimento_gado_cabecas_negociada_numero,
    drop constraint ck_recebimento_gado_valor_frete_numero,
    drop constraint ck_recebimento_gado_valor_frete_asfalto_numero,
    drop constraint ck_recebimento_gado_valor_frete_terra_numero,
    drop constraint ck_recebimento_gado_valor_saida_numero,
    drop constraint ck_recebimento_gado_valor_pedagio_numero,
    drop constraint ck_recebimento_gado_valor_adicional_frete_numero,
    drop constraint ck_recebimento_gado_valor_desconto_frete_numero,
    drop constraint ck_recebimento_gado_valor_desconto_maior_frete;

------------------------------------------------------------------ a principal receipt
-- The load a linked receipt belongs to: the same farm, the same truck plate (blanks apart; no
-- plate matches no plate), and cattle received on it, as the editor's list of principals offers.
create function talix_pec.verifica_principal(n talix_pec.recebimento_gado, p talix_pec.recebimento_gado) returns void
language plpgsql stable
as $$
declare
    v_placa text;
    v_placa_principal text;
begin
    if p.id_propriedade_rural is distinct from n.id_propriedade_rural then
        raise exception 'Atenção! O recebimento principal % não é da mesma propriedade rural do recebimento %.',
            p.id_recebimento_gado, n.id_recebimento_gado
            using errcode = '23514';
    end if;
    select coalesce(nullif(replace(pg.placa_caminhao, ' ', ''), ''), 'X') into v_placa
      from talix_pec.pesagem_gado pg where pg.id_pesagem_gado = n.id_pesagem_gado;
    select coalesce(nullif(replace(pg.placa_caminhao, ' ', ''), ''), 'X') into v_placa_principal
      from talix_pec.pesagem_gado pg where pg.id_pesagem_gado = p.id_pesagem_gado;
    if coalesce(v_placa, 'X') <> coalesce(v_placa_principal, 'X') then
        raise exception 'Atenção! O recebimento principal % não é do mesmo caminhão (placa) do recebimento %.',
            p.id_recebimento_gado, n.id_recebimento_gado
            using errcode = '23514';
    end if;
    if not exists (select 1 from talix_pec.item_recebimento_gado i where i.id_recebimento_gado = p.id_recebimento_gado) then
        raise exception 'Atenção! O recebimento principal % não tem gado recebido.', p.id_recebimento_gado
            using errcode = '23514';
    end if;
end $$;

------------------------------------------------------------------ the receipt's save
-- Before an update of a receipt: a closed order's receipts do not change; the writer must be
-- allowed to update in the order's company; a principal receipt is a load of the same order, farm
-- and truck, not linked itself; the values a write changes are sound; an application user's save
-- follows the desk's save rules, and who changed the negotiated km, when and why is written only
-- with a km change.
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
        -- the justification belongs to the km change it was written with, and to its author (the
        -- desk sends back the text of a refused justification with the km as loaded)
        if not v_km_alterado then
            new.justificativa_km_negociado := old.justificativa_km_negociado;
        end if;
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
            if found then
                perform talix_pec.verifica_principal(new, v_principal);
            end if;
        end if;
    exception
        when serialization_failure then
            raise exception 'A ordem de compra % ou os seus recebimentos foram alterados por outra sessão durante esta transação. Desfaça a transação e tente novamente.',
                old.id_ordem_compra_gado
                using errcode = '40001';
    end;

    if not v_aplicacao then
        perform talix_pec.verifica_valores_recebimento(old, new);
        return new;  -- the administrator's maintenance writes what it writes, within sound values
    end if;

    -- The desk's save rules, in its order.
    if new.codigo_tipo_frota is null then
        raise exception 'Atenção! Tipo Frota não informado' using errcode = '23514';
    end if;
    -- a fleet type the write names is one purchasing may use; a head count it changes fits the fleet
    if new.codigo_tipo_frota is distinct from old.codigo_tipo_frota
       and exists (select 1 from talix_fro.tipo_frota f  -- an unknown one is refused by its foreign key
                    where f.codigo_tipo = new.codigo_tipo_frota and f.visibilidade_compras <> 1) then
        raise exception 'Tipo de Frota não cadastrado!' using errcode = '23514';
    end if;
    -- as the editor's head-count step: a fleet type changed under a head count is priced, not refused
    if new.cabecas_negociada is distinct from old.cabecas_negociada
       and exists (select 1 from talix_fro.tipo_frota f  -- a fleet type without capacity holds none
                    where f.codigo_tipo = new.codigo_tipo_frota
                      and coalesce(f.capacidade_un, 0) < coalesce(new.cabecas_negociada, 0)) then
        raise exception 'A quantidade de cabeças negociadas não pode ser maior que a capacidade da frota. Verifique!'
            using errcode = '23514';
    end if;

    if v_km_alterado then
        select f.permite_alterar_km_negociado into v_permissao_km
          from talix_rh.funcionario f
         where f.username = session_user::text;
        v_primeiro := talix_pec.primeiro_frete(old);
        if not talix_pec.km_do_editor(old, new) then
            -- any permission but 0 changes km, with the justification asked for the permission 1
            if coalesce(v_permissao_km, 0) = 0 then
                raise exception 'Usuário sem permissão para alterar o KM Negociado! Verifique as permissões no cadastro de Funcionário!'
                    using errcode = '42501';
            end if;
            -- A justification of this change: written with it, of more than blanks and line breaks.
            if not v_primeiro
               and (talix.em_branco(new.justificativa_km_negociado)
                    or new.justificativa_km_negociado is not distinct from old.justificativa_km_negociado) then
                raise exception 'Atenção! Para alterar o KM Negociado ou KM Negociado Terra é necessário informar a justificativa para o Gestor aprovar'
                    using errcode = '23514';
            end if;
        end if;
        -- Who changed the km of a receipt whose freight was entered already, and when.
        if coalesce(v_permissao_km, 0) <> 0 and not v_primeiro then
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

    perform talix_pec.verifica_valores_recebimento(old, new);
    return new;
end $$;

------------------------------------------------------------------ closing
-- The receipts of an order whose km are not the km a manager approved, as the closing names them:
-- the last change pending or rejected, or km other than those the last approved change set (stored
-- precision; null counts as 0). The km the editor zeroes for a carrier priced by a table kind need
-- no approval.
create or replace function pkg_ordem_compra_gado.km_sem_aprovacao(p_ordem integer) returns text
language sql stable
as $$
    select string_agg(u.id_recebimento_gado || case u.situacao when 'P' then ' (pendente)'
                                                                when 'R' then ' (rejeitada)'
                                                                else ' (KM diferente do aprovado)' end,
                      ', ' order by u.id_recebimento_gado)
      from (select distinct on (a.id_recebimento_gado) a.id_recebimento_gado, a.situacao, a.km_novo, a.km_terra_novo,
                   r.km_negociado, r.km_negociado_terra, r.sequencial_transportadora
              from talix_pec.aprovacao_km_negociado a
              join talix_pec.recebimento_gado r on r.id_recebimento_gado = a.id_recebimento_gado
             where r.id_ordem_compra_gado = p_ordem
             order by a.id_recebimento_gado, a.id_aprovacao_km_negociado desc) u
     where u.situacao in ('P', 'R')
        or ((coalesce(u.km_negociado, 0), coalesce(u.km_negociado_terra, 0))
                <> (coalesce(u.km_novo, 0), coalesce(u.km_terra_novo, 0))
            and not ((coalesce(u.km_negociado, 0), coalesce(u.km_negociado_terra, 0)) = (0, 0)
                     and coalesce((select c.tipo_tabela_preco_gado
                                    from talix_ven.transportadora t
                                    join talix_ven.calculo_frete c on c.id_calculo_frete = t.id_calculo_frete_compra
                                   where t.sequencial_transportadora = u.sequencial_transportadora), 0) <> 0))
$$;

-- The first receipt of an order whose carrier may not be paid: unknown, without the price table
-- of the kind its calculation uses (an agreed freight needs none), or inactive.
create function pkg_ordem_compra_gado.transportadora_sem_tabela(p_ordem integer) returns text
language sql stable
as $$
    select case when t.sequencial_transportadora is null then 'Transportadora não cadastrada!'
                when coalesce(c.combinado, 0) = 0
                     and ((coalesce(c.tipo_tabela_preco_gado, 0) <> 0 and coalesce(c.id_preco_frete_coleta, 0) = 0)
                          or (coalesce(c.tipo_tabela_preco_gado, 0) = 0 and coalesce(c.id_preco_frete_km, 0) = 0))
                    then 'Não está configurado a tabela de frete para a transportadora do recebimento '
                         || r.id_recebimento_gado || '. Por favor, verifique!'
                else 'Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! '
           end
      from talix_pec.recebimento_gado r
      left join talix_ven.transportadora t on t.sequencial_transportadora = r.sequencial_transportadora
      left join talix_ven.calculo_frete c on c.id_calculo_frete = t.id_calculo_frete_compra
     where r.id_ordem_compra_gado = p_ordem
       and (t.sequencial_transportadora is null
            or (coalesce(c.combinado, 0) = 0
                and ((coalesce(c.tipo_tabela_preco_gado, 0) <> 0 and coalesce(c.id_preco_frete_coleta, 0) = 0)
                     or (coalesce(c.tipo_tabela_preco_gado, 0) = 0 and coalesce(c.id_preco_frete_km, 0) = 0)))
            or coalesce((select e.ativa from talix_ven.entidade e where e.id_entidade = t.id_entidade), 0) = 0)
     order by r.id_recebimento_gado
     limit 1
$$;

create or replace procedure pkg_ordem_compra_gado.fechar_frete(p_ordem_compra double precision)
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
declare
    v_ordem      integer := pkg_ordem_compra_gado.ordem(p_ordem_compra);
    v_fechamento timestamp(0);
    v_sem_aprovacao text;
    v_sem_tabela text;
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
    -- a freight under half a cent is stored as none
    if exists (select 1
                 from talix_pec.recebimento_gado r
                where (r.sequencial_transportadora is null
                       or r.valor_frete in ('NaN', 'Infinity', '-Infinity') or round(r.valor_frete, 2) = 0)
                  and not pkg_ordem_compra_gado.vinculado(r.id_recebimento_gado_principal, r.id_ordem_compra_gado)
                  and r.id_ordem_compra_gado = v_ordem) then
        raise exception 'Existem recebimentos sem transportadora e/ou valor de frete definidos!';
    end if;
    v_sem_tabela := pkg_ordem_compra_gado.transportadora_sem_tabela(v_ordem);
    if v_sem_tabela is not null then
        raise exception '%', v_sem_tabela using errcode = '23514';
    end if;

    -- A company that asks for it closes an order only at the km its manager approved.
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

------------------------------------------------------------------ the manager's decision
-- A rejection's note is more than blanks of any kind; a change saved after the manager's snapshot
-- fails in words.
create or replace procedure pkg_ordem_compra_gado.decide_km_negociado(p_aprovacao double precision, p_aprovar boolean,
                                                          p_observacao text)
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
declare
    v_aprovacao talix_pec.aprovacao_km_negociado;
begin
    begin
        select a.* into v_aprovacao
          from talix_pec.aprovacao_km_negociado a
         where a.id_aprovacao_km_negociado::double precision = p_aprovacao
           for update;
    exception
        when serialization_failure then
            raise exception 'Atenção! A alteração do KM Negociado % foi modificada por outra sessão durante esta transação. Desfaça a transação e decida novamente.',
                p_aprovacao
                using errcode = '40001';
    end;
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
    if not p_aprovar and talix.em_branco(p_observacao) then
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


------------------------------------------------------------------ privileges
revoke execute on function talix.em_branco(text), talix_pec.teve_transportadora(talix_pec.recebimento_gado),
    talix_pec.verifica_valor_recebimento(text, text, numeric, numeric),
    talix_pec.verifica_valores_recebimento(talix_pec.recebimento_gado, talix_pec.recebimento_gado),
    talix_pec.verifica_principal(talix_pec.recebimento_gado, talix_pec.recebimento_gado),
    pkg_ordem_compra_gado.transportadora_sem_tabela(integer)
    from public;
grant execute on function talix.em_branco(text), talix_pec.teve_transportadora(talix_pec.recebimento_gado),
    talix_pec.verifica_valor_recebimento(text, text, numeric, numeric),
    talix_pec.verifica_valores_recebimento(talix_pec.recebimento_gado, talix_pec.recebimento_gado),
    talix_pec.verifica_principal(talix_pec.recebimento_gado, talix_pec.recebimento_gado),
    pkg_ordem_compra_gado.transportadora_sem_tabela(integer)
    to talix_rotinas;
grant usage on schema talix_fro to talix_rotinas;
grant select on talix_fro.tipo_frota, talix_pec.item_recebimento_gado to talix_rotinas;

commit;
