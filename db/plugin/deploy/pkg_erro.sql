-- Deploy talix_fechamento_frete:pkg_erro
-- The text a clerk is shown for a raw error message of the server.

begin;

-- The primary message: the first line without its severity and error code, before any
-- DETAIL, HINT, CONTEXT, QUERY, LINE or caret lines the server or the client library added.
create function pkg_erro.mensagem_principal(p_mensagem text) returns text
language plpgsql immutable
as $$
declare
    v_linha text;
    v_texto text := '';
begin
    if p_mensagem is null then
        return null;
    end if;
    foreach v_linha in array regexp_split_to_array(p_mensagem, E'\r?\n') loop
        exit when v_texto <> '' and v_linha ~ '^\s*(DETAIL|HINT|CONTEXT|QUERY|STATEMENT|LOCATION|WHERE|LINE [0-9]+|DETALHE|DICA|CONTEXTO|LINHA [0-9]+)\s*:';
        exit when v_texto <> '' and v_linha ~ '^\s*\^\s*$';
        v_linha := regexp_replace(v_linha, '^\s*(ERROR|ERRO|FATAL|PANIC)\s*:\s*', '');
        v_linha := regexp_replace(v_linha, '^[0-9A-Z]{5}:\s*', '');
        continue when btrim(v_linha) = '' and v_texto = '';
        v_texto := case when v_texto = '' then v_linha else v_texto || E'\n' || v_linha end;
    end loop;
    return btrim(v_texto);
end $$;

create function pkg_erro.mensagem_erro(p_mensagem text) returns text
language plpgsql stable security definer set search_path = pg_catalog, pg_temp
as $$
declare
    v_texto      text := pkg_erro.mensagem_principal(p_mensagem);
    v_restricao  text;
    v_conhecida  text;
    v_detalhe    text[];
begin
    if p_mensagem is null then
        return null;
    end if;

    -- A constraint with a sentence of its own.
    v_restricao := substring(v_texto from 'constraint "([^"]+)"');
    if v_restricao is not null then
        select m.mensagem into v_conhecida from talix.mensagem_restricao m where m.nome_restricao = v_restricao;
        if v_conhecida is not null then
            return v_conhecida;
        end if;
    end if;

    -- The kinds of violation the server reports, in words a clerk understands.
    if v_texto ~ '^duplicate key value violates unique constraint' then
        return 'Já existe um registro com estes dados. Verifique os valores informados.';
    elsif v_texto ~ '^insert or update on table .* violates foreign key constraint' then
        return 'O valor informado não está cadastrado. Verifique os valores informados.';
    elsif v_texto ~ '^update or delete on table .* violates foreign key constraint' then
        return 'Este registro está sendo usado por outros cadastros e não pode ser alterado ou excluído.';
    elsif v_texto ~ '^null value in column "[^"]+"' then
        v_detalhe := regexp_match(v_texto, '^null value in column "([^"]+)"');
        return 'O campo ' || upper(v_detalhe[1]) || ' é de preenchimento obrigatório.';
    elsif v_texto ~ 'violates check constraint' then
        return 'Valor inválido informado. Verifique os valores informados.';
    elsif v_texto ~ '^value too long for type character varying\([0-9]+\)' then
        v_detalhe := regexp_match(v_texto, '\(([0-9]+)\)');
        return 'Texto maior que o permitido (' || v_detalhe[1] || ' caracteres).';
    elsif v_texto ~ '^permission denied' then
        return 'Usuário sem permissão para esta operação.';
    end if;

    -- Our own routines raise Portuguese texts: they pass through as they are.
    return v_texto;
end $$;

commit;
