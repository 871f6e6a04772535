-- Revert talix_fechamento_frete:server_rules_km_gate
-- The rules as the previous change left them: the value checks back in constraints (not valid), the
-- routines' previous bodies, and without the new routines, index and grants.

begin;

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

create or replace function pkg_ordem_compra_gado.km_sem_aprovacao(p_ordem integer) returns text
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

create or replace procedure pkg_ordem_compra_gado.decide_km_negociado(p_aprovacao double precision, p_aprovar boolean,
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

create or replace function talix_pec.primeiro_frete(o talix_pec.recebimento_gado) returns boolean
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

alter table talix_pec.recebimento_gado
    add constraint ck_recebimento_gado_km_negociado check (km_negociado >= 0) not valid,
    add constraint ck_recebimento_gado_km_negociado_terra check (km_negociado_terra >= 0) not valid,
    add constraint ck_recebimento_gado_cabecas_negociada check (cabecas_negociada >= 0) not valid,
    add constraint ck_recebimento_gado_valor_pedagio check (valor_pedagio >= 0) not valid,
    add constraint ck_recebimento_gado_valor_adicional_frete check (valor_adicional_frete >= 0) not valid,
    add constraint ck_recebimento_gado_valor_desconto_frete check (valor_desconto_frete >= 0) not valid,
    add constraint ck_recebimento_gado_valor_frete check (valor_frete >= 0) not valid,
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
    add constraint ck_recebimento_gado_valor_desconto_maior_frete
        check (valor_frete >= 0 or coalesce(valor_desconto_frete, 0) <= 0) not valid;
delete from talix.mensagem_restricao
 where nome_restricao in ('ck_recebimento_gado_valor_frete_asfalto', 'ck_recebimento_gado_valor_frete_terra',
                          'ck_recebimento_gado_valor_saida');

drop function pkg_ordem_compra_gado.transportadora_sem_tabela(integer);
drop function talix_pec.verifica_principal(talix_pec.recebimento_gado, talix_pec.recebimento_gado);
drop function talix_pec.verifica_valores_recebimento(talix_pec.recebimento_gado, talix_pec.recebimento_gado);
drop function talix_pec.verifica_valor_recebimento(text, text, numeric, numeric);
drop function talix_pec.teve_transportadora(talix_pec.recebimento_gado);
drop function talix.em_branco(text);
drop policy historico_frete_rotinas_leitura on talix_pec.historico_frete;
revoke select on talix_pec.historico_frete from talix_rotinas;
drop index talix_pec.ix_historico_frete_transportadora_anterior;
revoke select on talix_fro.tipo_frota, talix_pec.item_recebimento_gado from talix_rotinas;
revoke usage on schema talix_fro from talix_rotinas;

commit;
