-- Revert talix_fechamento_frete:accent_search

begin;

drop index talix_ven.ix_transportadora_razao_social_pesquisa;
drop function talix.sem_acento(text);
-- The extensions stay: other objects of the database may use them.

commit;
