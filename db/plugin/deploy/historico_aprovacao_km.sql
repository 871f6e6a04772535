-- Deploy talix_fechamento_frete:historico_aprovacao_km
-- A manager's decision on a negotiated-km change is part of its receipt's freight history: who
-- approved or rejected it, and when, recorded by the server whatever the client. The desk reads
-- which receipts' changes wait or were rejected, to ask before closing where approval is optional.

begin;

create function talix_pec.historico_aprovacao_km() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
begin
    insert into talix_pec.historico_frete
           (id_ordem_compra_gado, id_recebimento_gado, codigo_empresa, coluna, valor_anterior, valor_novo,
            usuario_autorizador)
    values (new.id_ordem_compra_gado, new.id_recebimento_gado, new.codigo_empresa, 'aprovacao_km_negociado',
            old.situacao, new.situacao, new.usuario_decisao);
    return null;
end $$;

create trigger tg_historico_aprovacao_km
    after update of situacao on talix_pec.aprovacao_km_negociado
    for each row when (old.situacao is distinct from new.situacao)
    execute function talix_pec.historico_aprovacao_km();

revoke execute on function talix_pec.historico_aprovacao_km() from public;
-- the approvals it reads are those the user may read
grant execute on function pkg_ordem_compra_gado.km_sem_aprovacao(integer) to talix_user;

-- The trigger writes with the rights of the routines' own role, as the other history triggers.
grant create on schema talix_pec to talix_rotinas;
alter function talix_pec.historico_aprovacao_km() owner to talix_rotinas;
revoke create on schema talix_pec from talix_rotinas;

commit;
