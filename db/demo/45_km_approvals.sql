-- The manager who decides the negotiated-km changes: not the supervisor who makes them, since
-- nobody decides their own change. The first release has no such permission (the upgrade test
-- loads the demo there), so it is given only where the column exists.
do $$
begin
    if exists (select 1 from information_schema.columns
                where table_schema = 'talix_rh' and table_name = 'funcionario'
                  and column_name = 'permite_aprovar_km_negociado') then
        update talix_rh.funcionario set permite_aprovar_km_negociado = 1 where username = 'ROBERTO';
    end if;
end $$;
