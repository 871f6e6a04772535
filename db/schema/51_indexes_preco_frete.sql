-- The freight price tables reached from a parameter: each pricing statement starts at its table by index.

-- per-km table of the carrier (asphalt and dirt parts, exit value)
create index ix_preco_frete_km_id_f on talix_ven.preco_frete_km ((id_preco_frete_km::double precision));
