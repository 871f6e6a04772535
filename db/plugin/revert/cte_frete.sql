-- Revert talix_fechamento_frete:cte_frete
-- Closing as before, without the CT-es, their links, the permission and the company's settings.

begin;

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

drop procedure pkg_ordem_compra_gado.lanca_cte(double precision, text, text, text, text, text, text, text,
    double precision, text, text, text, text, text);
drop function pkg_ordem_compra_gado.recebimentos_sem_cte(integer);
drop function pkg_ordem_compra_gado.frete_do_cte(integer);
drop function pkg_ordem_compra_gado.transportadora_terceiro(integer, integer);
drop index talix_pec.ix_nota_fiscal_produtor_numero;
delete from talix.mensagem_restricao
 where nome_restricao in ('uk_cte_frete_chave', 'ck_cte_frete_chave', 'ck_cte_frete_valor', 'recebimento_cte_pkey');
drop table talix_pec.recebimento_cte;
drop table talix_pec.cte_frete;
drop function talix.chave_cte_valida(text);
alter table talix_pec.parametro_ordem_compra_gado drop column exige_cte, drop column tolerancia_cte;
alter table talix_rh.funcionario drop column permite_cte_divergente;

commit;
