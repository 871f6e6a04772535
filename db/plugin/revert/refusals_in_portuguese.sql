-- Revert talix_fechamento_frete:refusals_in_portuguese
-- The session's company and the farm's distance as the first release wrote them.

begin;

create or replace procedure pkg_talix.set_empresa(p_empresa double precision)
language plpgsql
as $$
begin
    perform set_config('talix.empresa', coalesce(trunc(p_empresa)::bigint::text, ''), false);
end $$;

create or replace function pkg_talix.get_empresa() returns integer
language sql stable
as $$
    select nullif(current_setting('talix.empresa', true), '')::integer
$$;

create or replace function pkg_propriedade_rural_distanc.distancia_propriedade_rural(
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
