-- The load benchmark's logins and what each client works on, in a copy of the generated database.
-- psql variables: the four logins' passwords (senha_escriturario1, senha_escriturario2,
-- senha_supervisor, senha_gestor) and clientes, the most clients one login runs.
\set ON_ERROR_STOP on
set client_min_messages = warning;

-- Two clerks who change km, a supervisor who closes and approves reopenings, a manager who reads.
select format('create role %I login', u) from (values ('CARGA_ESCRITURARIO1'), ('CARGA_ESCRITURARIO2'),
    ('CARGA_SUPERVISOR'), ('CARGA_GESTOR')) r(u) where not exists (select 1 from pg_roles where rolname = u) \gexec
alter role "CARGA_ESCRITURARIO1" password :'senha_escriturario1';
alter role "CARGA_ESCRITURARIO2" password :'senha_escriturario2';
alter role "CARGA_SUPERVISOR" password :'senha_supervisor';
alter role "CARGA_GESTOR" password :'senha_gestor';
grant talix_user to "CARGA_ESCRITURARIO1", "CARGA_ESCRITURARIO2", "CARGA_SUPERVISOR", "CARGA_GESTOR";

insert into talix_rh.funcionario (id_funcionario, nome, username, permite_alterar_km_negociado,
                                  permite_desfazer_frete_gado, permite_aprovar_km_negociado)
values (990011, 'Escriturário 1 (carga)', 'CARGA_ESCRITURARIO1', 1, 0, 0),
       (990012, 'Escriturário 2 (carga)', 'CARGA_ESCRITURARIO2', 1, 0, 0),
       (990013, 'Supervisor (carga)', 'CARGA_SUPERVISOR', 1, 1, 0),
       (990014, 'Gestor (carga)', 'CARGA_GESTOR', 0, 0, 1)
on conflict (id_funcionario) do nothing;
insert into talix.usuario_empresa (username, codigo_empresa)
select u, 1 from unnest(array['CARGA_ESCRITURARIO1', 'CARGA_ESCRITURARIO2', 'CARGA_SUPERVISOR', 'CARGA_GESTOR']) u
on conflict do nothing;
insert into talix_pec.parametro_usuario_frete (username, permite_vlr_adicional_frete)
values ('CARGA_SUPERVISOR', 1) on conflict do nothing;

create schema if not exists talix_bench;
create sequence if not exists talix_bench.marca;
-- Each client's own receipts (k = 1..4) and the shared ones (compartilhado, k = 1..5).
create table if not exists talix_bench.carga_recebimento (
    usuario              text not null,
    cliente              integer not null,
    k                    integer not null,
    compartilhado        boolean not null,
    id_recebimento_gado  integer not null,
    id_ordem_compra_gado integer not null,
    primary key (usuario, cliente, k, compartilhado)
);
-- The supervisor's clients' orders (k = 1..2), closed and reopened.
create table if not exists talix_bench.carga_ordem (
    usuario              text not null,
    cliente              integer not null,
    k                    integer not null,
    id_ordem_compra_gado integer not null,
    primary key (usuario, cliente, k)
);
-- Every save tried, in the save's own transaction: whether its update found the row it read.
create table if not exists talix_bench.carga_gravacao (
    seq                 bigint generated always as identity primary key,
    usuario             text not null default current_user,
    cliente             integer not null,
    compartilhado       boolean not null,
    id_recebimento_gado integer not null,
    marca               text not null,
    km_antes            numeric,
    km_depois           numeric,
    frete_antes         numeric,
    frete_depois        numeric,
    gravou              boolean not null,
    rodada              text default current_setting('talix_bench.rodada', true),
    quando              timestamptz not null default clock_timestamp()
);

truncate talix_bench.carga_recebimento, talix_bench.carga_ordem;
-- Complete per-km receipts of open orders of company 1 with an active carrier, one per order, as
-- the action bench's case.
create temporary table candidato as
select distinct on (r.id_ordem_compra_gado) r.id_recebimento_gado, r.id_ordem_compra_gado
  from talix_pec.recebimento_gado r
  join talix_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = r.id_ordem_compra_gado
  join talix_ven.transportadora t on t.sequencial_transportadora = r.sequencial_transportadora
  join talix_ven.calculo_frete c on c.id_calculo_frete = t.id_calculo_frete_compra
  join talix_pec.pesagem_gado p on p.id_pesagem_gado = r.id_pesagem_gado
  join talix_ven.entidade e on e.id_entidade = t.id_entidade and e.ativa = 1
 where oc.codigo_empresa = 1 and oc.tipo_frete = 'C' and oc.data_fechamento_frete is null
   and c.combinado = 0 and c.tipo_tabela_preco_gado = 0 and r.id_recebimento_gado_principal is null
   and coalesce(r.valor_frete, 0) > 0 and r.km_negociado_terra is not null and r.ctrc is not null
   and r.serie is not null and coalesce(p.placa_caminhao, '') <> ''
   and not exists (select 1 from talix_pec.recebimento_gado x where x.id_recebimento_gado_principal = r.id_recebimento_gado)
 order by r.id_ordem_compra_gado, r.id_recebimento_gado;
create temporary table receita as
select id_recebimento_gado, id_ordem_compra_gado, row_number() over (order by id_ordem_compra_gado) n from candidato;

insert into talix_bench.carga_recebimento
select l.usuario, c.cliente, k.k, false, r.id_recebimento_gado, r.id_ordem_compra_gado
  from unnest(array['CARGA_ESCRITURARIO1', 'CARGA_ESCRITURARIO2', 'CARGA_SUPERVISOR', 'CARGA_GESTOR'])
       with ordinality l(usuario, i)
 cross join generate_series(0, :clientes - 1) c(cliente)
 cross join generate_series(1, 4) k(k)
  join receita r on r.n = ((l.i - 1) * :clientes + c.cliente) * 4 + k.k;
insert into talix_bench.carga_recebimento
select '', 0, r.n - 4 * 4 * :clientes, true, r.id_recebimento_gado, r.id_ordem_compra_gado
  from receita r where r.n between 4 * 4 * :clientes + 1 and 4 * 4 * :clientes + 5;

-- Orders the closing accepts, kept apart from the receipts above: every receipt complete, its carrier active.
insert into talix_bench.carga_ordem
select 'CARGA_SUPERVISOR', (o.n - 1) / 2, (o.n - 1) % 2 + 1, o.id_ordem_compra_gado
  from (select oc.id_ordem_compra_gado, row_number() over (order by oc.id_ordem_compra_gado desc) n
          from talix_pec.ordem_compra_gado oc
         where oc.codigo_empresa = 1 and oc.tipo_frete = 'C' and oc.data_fechamento_frete is null
           and oc.id_ordem_compra_gado not in (select id_ordem_compra_gado from talix_bench.carga_recebimento)
           and 3 = (select count(*) from talix_pec.recebimento_gado x where x.id_ordem_compra_gado = oc.id_ordem_compra_gado)
           and not exists (select 1 from talix_pec.recebimento_gado x
                            where x.id_ordem_compra_gado = oc.id_ordem_compra_gado
                              and (x.sequencial_transportadora is null
                                   or (coalesce(x.valor_frete, 0) = 0 and x.id_recebimento_gado_principal is null)
                                   or not exists (select 1 from talix_ven.transportadora t
                                                    join talix_ven.entidade e on e.id_entidade = t.id_entidade
                                                   where t.sequencial_transportadora = x.sequencial_transportadora
                                                     and e.ativa = 1)))
         order by oc.id_ordem_compra_gado desc limit 2 * :clientes) o;

select (select count(*) from talix_bench.carga_recebimento) = 4 * 4 * :clientes + 5
       and (select count(*) from talix_bench.carga_ordem) = 2 * :clientes as completo \gset
\if :completo
\else
    \warn 'The generated database holds too few open per-km receipts or orders for this many clients.'
    select 1 / 0;
\endif

grant usage on schema talix_bench to talix_user;
grant select on talix_bench.carga_recebimento, talix_bench.carga_ordem to talix_user;
grant insert on talix_bench.carga_gravacao to talix_user;
grant usage on sequence talix_bench.marca to talix_user;
