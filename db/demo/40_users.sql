-- Demo users: login roles in upper case with lower-case passwords, members of talix_user.
--   ANA     clerk: companies 1 and 2; may not change negotiated km, reopen freight or close with an additional value
--   CARLOS  supervisor: all companies; may change negotiated km, reopen freight and close with an additional value
--   LUCIA   read-only: company 1; may not insert, update or delete
--   ROBERTO manager: companies 1 and 2; approves or rejects negotiated-km changes (45_km_approvals.sql)
-- Roles belong to the cluster: create them when missing, and set their passwords again every time.
do $$
declare
    v_usuario text;
begin
    foreach v_usuario in array array['ANA', 'CARLOS', 'LUCIA', 'ROBERTO'] loop
        if not exists (select 1 from pg_roles where rolname = v_usuario) then
            execute format('create role %I login', v_usuario);
        end if;
        execute format('alter role %I login password %L', v_usuario, lower(v_usuario));
        execute format('grant talix_user to %I', v_usuario);
    end loop;
end $$;

insert into talix_rh.funcionario (id_funcionario, nome, username, permite_alterar_km_negociado, permite_desfazer_frete_gado) values
    (1, 'Ana Paula Rodrigues',   'ANA',    0, 0),
    (2, 'Carlos Eduardo Moura',  'CARLOS', 1, 1),
    (3, 'Lúcia Helena Prado',    'LUCIA',  0, 0),
    (5, 'Roberto Almeida Nunes', 'ROBERTO', 0, 0),
    (4, 'Pedro Henrique Costa',  null,     null, null);   -- an employee without a database user

insert into talix.usuario_empresa (username, codigo_empresa) values
    ('ANA', 1), ('ANA', 2),
    ('CARLOS', 1), ('CARLOS', 2), ('CARLOS', 3),
    ('LUCIA', 1),
    ('ROBERTO', 1), ('ROBERTO', 2);

insert into talix.usuario_restricao (username, no_insert, no_update, no_delete) values
    ('ANA',    0, 0, 1),
    ('LUCIA',  1, 1, 1);
    -- CARLOS has no row: no restriction

insert into talix_pec.parametro_usuario_frete (username, permite_vlr_adicional_frete) values
    ('ANA',    0),
    ('CARLOS', 1);
