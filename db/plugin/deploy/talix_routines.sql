-- Deploy talix_fechamento_frete:talix_routines
-- General services of the session: formats, current company, the user's companies and restrictions.

begin;

-- Date style and number formats the library expects of its session.
create procedure talix.set_nls_parameters()
language plpgsql
as $$
begin
    perform set_config('datestyle', 'ISO, DMY', false);
    perform set_config('intervalstyle', 'postgres', false);
    perform set_config('lc_numeric', 'C', false);
    perform set_config('lc_monetary', 'C', false);
end $$;

-- The current company lives in a setting of the session: null until set, gone with the session.
create procedure pkg_talix.set_empresa(p_empresa double precision)
language plpgsql
as $$
begin
    perform set_config('talix.empresa', coalesce(trunc(p_empresa)::bigint::text, ''), false);
end $$;

create function pkg_talix.get_empresa() returns integer
language sql stable
as $$
    select nullif(current_setting('talix.empresa', true), '')::integer
$$;

-- Restrictions of the connected login role (session_user: a SET ROLE must not change who is asking).
create function pkg_talix.get_no_insert() returns integer
language sql stable security definer set search_path = pg_catalog, pg_temp
as $$
    select r.no_insert::integer from talix.usuario_restricao r where r.username = session_user::text
$$;

create function pkg_talix.get_no_update() returns integer
language sql stable security definer set search_path = pg_catalog, pg_temp
as $$
    select r.no_update::integer from talix.usuario_restricao r where r.username = session_user::text
$$;

create function pkg_talix.get_no_delete() returns integer
language sql stable security definer set search_path = pg_catalog, pg_temp
as $$
    select r.no_delete::integer from talix.usuario_restricao r where r.username = session_user::text
$$;

-- 1 when the connected login role may see the company, else 0.
create function talix.permissao_empresa(p_codigo_empresa double precision) returns integer
language sql stable security definer set search_path = pg_catalog, pg_temp
as $$
    select case when exists (select 1
                               from talix.usuario_empresa u
                              where u.username = session_user::text
                                and u.codigo_empresa::double precision = p_codigo_empresa)
                then 1 else 0 end
$$;

-- The letters and digits of a text: registry numbers compare without their punctuation.
create function talix.so_alfanumerico(p_texto text) returns text
language sql immutable parallel safe
as $$
    select regexp_replace(p_texto, '[^[:alnum:]]', '', 'g')
$$;

-- 1 when the user may close freight that carries an additional value.
create function pkg_parametros.permite_vlr_adicional_frete(p_usuario text) returns integer
language sql stable
as $$
    select coalesce((select p.permite_vlr_adicional_frete::integer
                       from talix_pec.parametro_usuario_frete p
                      where p.username = upper(p_usuario)), 0)
$$;

-- The farm's distance to the company on asphalt (A) or dirt road (T); null when not registered.
create function pkg_propriedade_rural_distanc.distancia_propriedade_rural(
    p_id_propriedade_rural double precision, p_codigo_empresa double precision, p_tipo text)
returns numeric
language sql stable
as $$
    select d.distancia
      from talix_pec.propriedade_rural_distancia d
     where d.id_propriedade_rural = p_id_propriedade_rural::integer
       and d.codigo_empresa = p_codigo_empresa::integer
       and d.tipo_estrada = upper(p_tipo)
$$;

commit;
