-- Revert talix_fechamento_frete:aprovacao_km_negociado
-- Closing as before, without the approvals of km changes, the permission and the company's setting.

begin;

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

drop function pkg_ordem_compra_gado.km_sem_aprovacao(integer);
drop procedure pkg_ordem_compra_gado.decide_km_negociado(double precision, boolean, text);
drop trigger tg_recebimento_gado_km_alterado on talix_pec.recebimento_gado;
drop function talix_pec.recebimento_gado_km_alterado();
drop table talix_pec.aprovacao_km_negociado;
revoke select on talix_pec.parametro_ordem_compra_gado from talix_rotinas;
alter table talix_pec.parametro_ordem_compra_gado drop column exige_aprovacao_km;
alter table talix_rh.funcionario drop column permite_aprovar_km_negociado;

commit;
