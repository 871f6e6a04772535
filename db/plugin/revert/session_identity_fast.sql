-- Revert talix_fechamento_frete:session_identity_fast

begin;

create or replace function talix.sessao_atual() returns varchar
language sql stable parallel restricted
as $$
    select pg_backend_pid()::text || '@' || extract(epoch from a.backend_start)::text
      from pg_catalog.pg_stat_activity a
     where a.pid = pg_backend_pid()
$$;

create or replace procedure pkg_ordem_compra_gado.autoriza_desfazer_frete(p_ordem_compra double precision, p_sessao text)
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

commit;
