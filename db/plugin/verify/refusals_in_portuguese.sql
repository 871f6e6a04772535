-- Verify talix_fechamento_frete:refusals_in_portuguese
-- A farm named by no integer has no distance, in words rather than an error.

begin;

select 1 / (pkg_propriedade_rural_distanc.distancia_propriedade_rural('NaN', 1, 'A') is null)::integer;

rollback;
