-- Verify talix_fechamento_frete:accent_search

begin;

select 1 / (talix.sem_acento('São João') = 'Sao Joao')::int;
select 'talix_ven.ix_transportadora_razao_social_pesquisa'::regclass;

rollback;
