-- Demo users: login roles in upper case with lower-case passwords, members of talix_user.
--   ANA     clerk: companies 1 and 2; may not change negotiated km, reopen freight or close with an additional value
--   CARLOS  supervisor: all companies; may change negotiated km, reopen freight and close with an additional value
--   LUCIA   read-only: company 1; may not insert, update or delete
--   ROBERTO manager: companies 1 and 2; approves or rejects negotiated-km changes (45_km_approvals.sql)
-- Roles belong to the cluster: the demo makes its users where no role of those names exists, and
-- changes only roles it made itself (marked by their comment); a plant's own user is never touched.
do $$
declare
    v_usuario text;
    v_alheios text;
begin
    select string_agg(format('%I', r.rolname), ', ' order by r.rolname) into v_alheios
      from pg_roles r
     where r.rolname = any (array['ANA', 'CARLOS', 'LUCIA', 'ROBERTO'])
       and shobj_description(r.oid, 'pg_authid') is distinct from 'Talix demo user';
    if v_alheios is not null then
        raise exception 'The demo was not loaded: this cluster already has the users %, which the demo did not create and would give a known password. Load the demo into a cluster of its own, never into a plant''s.', v_alheios;
    end if;
    foreach v_usuario in array array['ANA', 'CARLOS', 'LUCIA', 'ROBERTO'] loop
        if not exists (select 1 from pg_roles where rolname = v_usuario) then
            execute format('create role %I login', v_usuario);
            execute format('comment on role %I is %L', v_usuario, 'Talix demo user');
        end if;
        execute format('alter role %I login password %L', v_usuario, lower(v_usuario));
        execute format('grant talix_user to %I', v_usuario);
        -- as the plug-in's deployment sets it for the application logins it finds
        execute format('alter role %I set idle_in_transaction_session_timeout = %L', v_usuario, '15min');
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
