-- Deploy talix_fechamento_frete:pkg_ordem_compra_gado
-- Closing and reopening an order's freight, and the on-line accounting that closing posts to.
--
-- PostgreSQL has no autonomous transactions: when the accounting is inconsistent the closing fails
-- and the caller rolls back. So the failed order is marked with a session-level advisory lock, which
-- survives the rollback; grava_inconsistencia, called afterwards in the same session, finds the mark,
-- recomputes the inconsistencies of that order, records them and removes the mark.

begin;

-- Advisory-lock class of the accounting marks ('TALX'); the second key is the order.
create function pkg_inconsistencia_contabil.classe_marca() returns integer
language sql immutable
as $$ select 1413565528 $$;

-- Orders of this session whose on-line accounting failed and is not yet recorded.
create function pkg_inconsistencia_contabil.ordens_marcadas() returns setof integer
language sql stable
as $$
    select l.objid::bigint::integer
      from pg_catalog.pg_locks l
     where l.locktype = 'advisory'
       and l.pid = pg_backend_pid()
       and l.classid::bigint = pkg_inconsistencia_contabil.classe_marca()
       and l.objsubid = 2
       and l.mode = 'ShareLock'
       and l.granted
$$;

-- The on-line accounting of an order's freight: what would keep each receipt's freight from being posted.
create function pkg_inconsistencia_contabil.inconsistencias_ordem(p_id_ordem_compra_gado integer)
returns table (codigo_empresa integer, data timestamp(0), chave numeric, especie varchar,
               documento varchar, descricao_erro text)
language sql stable
as $$
    select oc.codigo_empresa,
           date_trunc('day', localtimestamp(0))::timestamp(0),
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
       and r.id_recebimento_gado_principal is null
       and coalesce(r.valor_frete, 0) <> 0
       and not exists (select 1
                         from talix_fis.conta_transportadora ct
                        where ct.codigo_empresa = oc.codigo_empresa
                          and ct.sequencial_transportadora = r.sequencial_transportadora)
     order by r.id_recebimento_gado
$$;

-- The order a caller names, as a key; a fraction or null names no order.
create function pkg_ordem_compra_gado.ordem(p_ordem_compra double precision) returns integer
language sql immutable
as $$
    select case when p_ordem_compra = trunc(p_ordem_compra) and abs(p_ordem_compra) <= 2147483647
                then p_ordem_compra::integer end
$$;

-- Locks the order for a change of its freight state and gives its closing date; an unknown
-- order is an error.
create function pkg_ordem_compra_gado.fechamento_travado(p_ordem_compra double precision)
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
end $$;

create procedure pkg_ordem_compra_gado.fechar_frete(p_ordem_compra double precision)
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
                where ((r.sequencial_transportadora is null) or (r.valor_frete = 0))
                  and r.id_recebimento_gado_principal is null
                  and r.id_ordem_compra_gado = v_ordem) then
        raise exception 'Existem recebimentos sem transportadora e/ou valor de frete definidos!';
    end if;

    if exists (select 1 from pkg_inconsistencia_contabil.inconsistencias_ordem(v_ordem)) then
        if v_ordem not in (select pkg_inconsistencia_contabil.ordens_marcadas()) then
            perform pg_advisory_lock_shared(pkg_inconsistencia_contabil.classe_marca(), v_ordem);
        end if;
        raise exception 'CTB_ONLINE: a contabilização on-line do frete da ordem de compra % está inconsistente.', v_ordem;
    end if;

    update talix_pec.ordem_compra_gado
       set data_fechamento_frete = localtimestamp(0)
     where id_ordem_compra_gado = v_ordem;
end $$;

-- Reopening needs an approval of this order for this very session (see autoriza_desfazer_frete),
-- which it uses up.
create procedure pkg_ordem_compra_gado.desfaz_fechar_frete(p_ordem_compra double precision)
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
declare
    v_ordem       integer := pkg_ordem_compra_gado.ordem(p_ordem_compra);
    v_fechamento  timestamp(0);
    v_autorizacao bigint;
begin
    v_fechamento := pkg_ordem_compra_gado.fechamento_travado(p_ordem_compra);
    if v_fechamento is null then
        raise exception 'O frete da ordem de compra % não está fechado.', v_ordem;
    end if;
    perform talix.verifica_escrita_ordem(v_ordem);

    select a.id_autorizacao into v_autorizacao
      from talix_pec.autorizacao_desfazer_frete a
     where a.id_ordem_compra_gado = v_ordem
       and a.sessao = talix.sessao_atual()
       and a.data_uso is null
       and a.valida_ate >= clock_timestamp()
     order by a.id_autorizacao desc
     limit 1
       for update;
    if not found then
        raise exception 'Desfazer o fechamento do frete da ordem de compra % exige a autorização de um usuário com permissão! Verificar permissões no cadastro de funcionário!',
            v_ordem;
    end if;
    update talix_pec.autorizacao_desfazer_frete
       set data_uso = clock_timestamp()
     where id_autorizacao = v_autorizacao;

    update talix_pec.ordem_compra_gado
       set data_fechamento_frete = null
     where id_ordem_compra_gado = v_ordem;
end $$;

-- Records the inconsistencies of the orders whose accounting failed in this session, then drops their marks.
create procedure pkg_inconsistencia_contabil.grava_inconsistencia()
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
declare
    v_ordem integer;
begin
    for v_ordem in select pkg_inconsistencia_contabil.ordens_marcadas() loop
        insert into talix_fis.inconsistencia_contabilizacao
               (codigo_empresa, data, chave, especie, documento, descricao_erro)
        select i.codigo_empresa, i.data, i.chave, i.especie, i.documento, i.descricao_erro
          from pkg_inconsistencia_contabil.inconsistencias_ordem(v_ordem) i;
        perform pg_advisory_unlock_shared(pkg_inconsistencia_contabil.classe_marca(), v_ordem);
    end loop;
end $$;

-- Removes this session's recorded inconsistencies and any mark still pending.
create procedure pkg_inconsistencia_contabil.zera_inconsistencia()
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
declare
    v_ordem integer;
begin
    delete from talix_fis.inconsistencia_contabilizacao where sessao = talix.sessao_atual();
    for v_ordem in select pkg_inconsistencia_contabil.ordens_marcadas() loop
        perform pg_advisory_unlock_shared(pkg_inconsistencia_contabil.classe_marca(), v_ordem);
    end loop;
end $$;

commit;
