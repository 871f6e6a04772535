-- Deploy talix_fechamento_frete:accent_search
-- Searches that ignore accents ("sao joao" finds "São João"): unaccent behind an immutable
-- wrapper, and an index on the carrier's name as the carrier lookup searches it.

begin;

create extension if not exists unaccent schema public;
create extension if not exists pg_trgm schema public;

-- unaccent is only STABLE, since its dictionary could change; naming the dictionary fixes the
-- result, so the wrapper may be IMMUTABLE and expression indexes may use it.
create function talix.sem_acento(texto text) returns text
    language sql immutable strict parallel safe
    return public.unaccent('public.unaccent'::regdictionary, texto);
revoke execute on function talix.sem_acento(text) from public;
grant execute on function talix.sem_acento(text) to talix_user;

-- The carrier lookup searches the name "Contendo" (LIKE '%...%') in upper case without accents.
create index ix_transportadora_razao_social_pesquisa on talix_ven.transportadora
    using gin (upper(talix.sem_acento(razao_social)) public.gin_trgm_ops);

commit;
