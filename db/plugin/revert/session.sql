-- Revert talix_fechamento_frete:session

begin;

drop policy inconsistencia_da_sessao on talix_fis.inconsistencia_contabilizacao;
alter table talix_fis.inconsistencia_contabilizacao no force row level security;
alter table talix_fis.inconsistencia_contabilizacao disable row level security;
alter table talix_fis.inconsistencia_contabilizacao drop column sessao;

drop policy talix_session_da_sessao on talix.talix_session;
alter table talix.talix_session no force row level security;
alter table talix.talix_session disable row level security;
alter table talix.talix_session drop column sessao;

drop function talix.sessao_atual();

commit;
