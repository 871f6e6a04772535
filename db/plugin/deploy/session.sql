-- Deploy talix_fechamento_frete:session
-- The host's session rows and the inconsistencies of a failed on-line accounting belong to one
-- database session: a session sees, changes and deletes only its own rows.

begin;

-- The identity of this backend: its process id and start time (a process id alone is reused).
-- The epoch keeps the text independent of the session's date style. Parallel restricted: a
-- parallel worker has a process id of its own, and would see no row of its leader's session.
create function talix.sessao_atual() returns varchar
language sql stable parallel restricted
as $$
    select pg_backend_pid()::text || '@' || extract(epoch from a.backend_start)::text
      from pg_catalog.pg_stat_activity a
     where a.pid = pg_backend_pid()
$$;

alter table talix.talix_session add column sessao varchar(60) not null default talix.sessao_atual();
create index ix_talix_session_sessao on talix.talix_session (sessao, name);

alter table talix.talix_session enable row level security;
alter table talix.talix_session force row level security;
create policy talix_session_da_sessao on talix.talix_session
    using (sessao = talix.sessao_atual())
    with check (sessao = talix.sessao_atual());

alter table talix_fis.inconsistencia_contabilizacao add column sessao varchar(60) not null default talix.sessao_atual();
create index ix_inconsistencia_contabilizacao_sessao on talix_fis.inconsistencia_contabilizacao (sessao);

alter table talix_fis.inconsistencia_contabilizacao enable row level security;
alter table talix_fis.inconsistencia_contabilizacao force row level security;
create policy inconsistencia_da_sessao on talix_fis.inconsistencia_contabilizacao
    using (sessao = talix.sessao_atual())
    with check (sessao = talix.sessao_atual());

commit;
