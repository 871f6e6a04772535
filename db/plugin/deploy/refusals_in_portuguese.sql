-- Deploy talix_fechamento_frete:refusals_in_portuguese
-- The session's company and a farm's distance refuse a value that names no company or farm with a
-- sentence a clerk reads, instead of the server's conversion errors.

begin;

create or replace procedure pkg_talix.set_empresa(p_empresa double precision)
language plpgsql
as $$
begin
    -- NaN compares above every number, so it falls outside the range too
    if p_empresa is not null and not (p_empresa > -2147483649 and p_empresa < 2147483648) then
        raise exception 'Empresa inválida: % não é um código de empresa.', p_empresa using errcode = '22003';
    end if;
    perform set_config('talix.empresa', coalesce(trunc(p_empresa)::bigint::text, ''), false);
end $$;

create or replace function pkg_talix.get_empresa() returns integer
language plpgsql stable
as $$
declare
    v_empresa text := nullif(current_setting('talix.empresa', true), '');
begin
    if v_empresa is null then
        return null;
    end if;
    if v_empresa !~ '^\s*[-+]?[0-9]{1,10}\s*$' or not (v_empresa::bigint between -2147483648 and 2147483647) then
        raise exception 'A empresa da sessão ("%") não é um código de empresa. Selecione a empresa novamente.',
            v_empresa
            using errcode = '22023';
    end if;
    return v_empresa::integer;
end $$;

-- A farm or company given as a number that no integer key holds (NaN, out of range) has no distance.
create or replace function pkg_propriedade_rural_distanc.distancia_propriedade_rural(
    p_id_propriedade_rural double precision, p_codigo_empresa double precision, p_tipo text)
returns numeric
language plpgsql stable
as $$
begin
    if not (p_id_propriedade_rural > -2147483649 and p_id_propriedade_rural < 2147483648
            and p_codigo_empresa > -2147483649 and p_codigo_empresa < 2147483648) then
        return null;
    end if;
    return (select d.distancia
              from talix_pec.propriedade_rural_distancia d
             where d.id_propriedade_rural = p_id_propriedade_rural::integer
               and d.codigo_empresa = p_codigo_empresa::integer
               and d.tipo_estrada = upper(p_tipo));
end $$;

commit;
