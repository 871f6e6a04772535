-- Revert talix_fechamento_frete:server_rules_hardened
-- Back to the rules as they were before: the previous definitions of the routines this change
-- replaced, approval times without zone, no finiteness checks, no row-level policy on receipts,
-- the routines owned by the deploying user again.

begin;

create or replace function pkg_inconsistencia_contabil.inconsistencias_ordem(p_id_ordem_compra_gado integer)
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

create or replace function talix.verifica_escrita_empresa(p_codigo_empresa integer) returns void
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

create or replace function talix_pec.recebimento_gado_antes_alterar() returns trigger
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

alter table talix_pec.autorizacao_desfazer_frete
    alter column data_autorizacao type timestamp using data_autorizacao at time zone talix.fuso_horario(),
    alter column valida_ate type timestamp using valida_ate at time zone talix.fuso_horario(),
    alter column data_uso type timestamp using data_uso at time zone talix.fuso_horario();

drop policy recebimento_gado_alteracao on talix_pec.recebimento_gado;
drop policy recebimento_gado_leitura on talix_pec.recebimento_gado;
alter table talix_pec.recebimento_gado disable row level security;

alter table talix_pec.recebimento_gado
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
delete from talix.mensagem_restricao
 where nome_restricao like 'ck\_recebimento\_gado\_%\_numero' or nome_restricao = 'ck_recebimento_gado_valor_desconto_maior_frete';
update talix.mensagem_restricao set mensagem = substr(mensagem, length('Atenção! ') + 1)
 where nome_restricao in ('ck_recebimento_gado_km_negociado', 'ck_recebimento_gado_km_negociado_terra',
                          'ck_recebimento_gado_cabecas_negociada', 'ck_recebimento_gado_valor_pedagio',
                          'ck_recebimento_gado_valor_adicional_frete', 'ck_recebimento_gado_valor_desconto_frete')
   and mensagem like 'Atenção! %';
update talix.mensagem_restricao set mensagem = 'O Valor Desconto não pode ser maior que o valor do frete.'
 where nome_restricao = 'ck_recebimento_gado_valor_frete';

-- The routines go back to the user reverting; the role keeps only its membership, which belongs to the cluster.
do $$
declare
    v_rotina regprocedure;
begin
    for v_rotina in
        select p.oid::regprocedure
          from pg_proc p join pg_namespace n on n.oid = p.pronamespace
         where p.proowner = 'talix_rotinas'::regrole
           and n.nspname in ('talix', 'talix_pec', 'pkg_talix', 'pkg_erro', 'pkg_inconsistencia_contabil',
                             'pkg_ordem_compra_gado', 'pkg_parametros', 'pkg_propriedade_rural_distanc')
    loop
        execute format('alter routine %s owner to %I', v_rotina, current_user);
    end loop;
end $$;

drop function talix_pec.primeiro_frete(talix_pec.recebimento_gado);
drop function talix_pec.km_do_editor(talix_pec.recebimento_gado, talix_pec.recebimento_gado);
drop function talix_pec.km_abertura(talix_pec.recebimento_gado);
drop function pkg_ordem_compra_gado.vinculado(integer, integer);
drop function talix.pode_alterar_registros();
drop function talix.data_servidor();
drop function talix.fuso_horario();
drop table talix.parametro_instalacao;
drop owned by talix_rotinas;

commit;
