-- Large volumes for benchmarks: :orders purchase orders with about three receipts each, spread over
-- four years, on a small base of registers created here. Set-based: one statement per table.
-- Run after the plans are deployed (scripts/db-setup --scale N), on a database without orders.
\set ON_ERROR_STOP 1
-- The rows are consistent by construction: an administrator skips the row-by-row key checks.
do $$
begin
    perform set_config('session_replication_role', 'replica', false);
exception when insufficient_privilege then
    null;
end $$;
begin;

-- Bare tables load faster: the indexes that back no constraint are put aside and built again,
-- from their own definitions, after the data.
create temporary table escala_indice on commit drop as
select format('%I.%I', i.schemaname, i.indexname) as nome, i.indexdef as definicao
  from pg_catalog.pg_indexes i
 where i.schemaname like 'talix%'
   and not exists (select 1 from pg_catalog.pg_constraint c
                    where c.conindid = format('%I.%I', i.schemaname, i.indexname)::regclass);
do $$
declare
    v_nome text;
begin
    for v_nome in select nome from escala_indice loop
        execute 'drop index ' || v_nome;
    end loop;
end $$;

------------------------------------------------------------------ the base
insert into talix_fin.cidade (id_cidade, descricao, uf)
select i, 'Cidade ' || i, (array['MS', 'MT', 'GO', 'SP'])[1 + i % 4] from generate_series(1, 200) i;

insert into talix_fin.cep (cep, codigo_cidade, logradouro)
select lpad((79000000 + i)::text, 8, '0'), i, 'Zona rural' from generate_series(1, 200) i;

insert into talix_fis.empresa (codigo_empresa, razao_social, fantasia, cgc) values
    (1, 'Frigorífico Escala S.A.',               'Escala',          '11.111.111/0001-11'),
    (2, 'Frigorífico Escala S.A. - Filial Norte', 'Escala Norte',    '11.111.111/0002-00'),
    (3, 'Pecuária Coligada Ltda.',                'Coligada',        '22.222.222/0001-22');
insert into talix_fis.filial (codigo_empresa, codigo_empresa_filial, coligada) values (1, 2, 0), (1, 3, 1);
insert into talix_pec.parametro_ordem_compra_gado (codigo_empresa, exibicao_assessor_recebimento) values
    (1, 'R'), (2, 'F'), (3, 'R');

insert into talix_fro.tipo_frota (codigo_tipo, descricao, capacidade_un, visibilidade_compras) values
    (1, 'Truck boiadeiro', 18, 1), (2, 'Carreta', 30, 1), (3, 'Carreta dois andares', 45, 1),
    (4, 'Caminhão de pátio', 12, 0), (5, 'Toco', null, 1);

-- entities: 5000 cattle owners, 50 advisers, 60 carriers
insert into talix_ven.entidade (id_entidade, nome, fantasia, cgc, ativa)
select 100000 + i, 'Pecuarista ' || i, 'Pec ' || i, lpad(i::text, 11, '0'), 1 from generate_series(1, 5000) i
union all
select 200000 + i, 'Assessor ' || i, 'Ass ' || i, lpad(i::text, 11, '0'), 1 from generate_series(1, 50) i
union all
select 300000 + i, 'Transportadora ' || i || ' Ltda.', 'Transp ' || i, lpad((i * 7)::text, 14, '0'), (i % 30 <> 0)::int
  from generate_series(1, 60) i;

insert into talix_ven.preco_frete_km (id_preco_frete_km, descricao, ativo) values (10, 'Tabela por km', 1);
insert into talix_ven.preco_frete_km_item (id_preco_frete_km_item, id_preco_frete_km, km_inicial, km_final, tipo_valor) values
    (101, 10, 0, 100, 'I'), (102, 10, 100, 300, 'U'), (103, 10, 300, 600, 'C'), (104, 10, 600, 9999, 'U');
insert into talix_ven.preco_frete_km_frota (id_preco_frete_km_item, codigo_tipo_frota, valor_asfalto, valor_terra, valor_saida)
select it, f, case when it = 101 then 800 + f * 150 else 3.5 + f end, case when it = 101 then 950 + f * 150 else 5 + f end, 100 + f * 40
  from unnest(array[101, 102, 103, 104]) it cross join generate_series(1, 3) f;

insert into talix_pec.setor_coleta (id_setor_coleta, descricao)
select s, 'Setor ' || s from generate_series(1, 10) s;
insert into talix_pec.setor_coleta_cidade (id_setor_coleta, id_cidade)
select 1 + c % 10, c from generate_series(1, 200) c;
insert into talix_pec.preco_frete_coleta (id_preco_frete_coleta, descricao, ativo) values (20, 'Coleta', 1);
insert into talix_pec.preco_frete_coleta_setor (id_preco_frete_coleta_setor, id_preco_frete_coleta, id_setor_coleta)
select 200 + s, 20, s from generate_series(1, 10) s;
insert into talix_pec.preco_frete_coleta_frota (id_preco_frete_coleta_setor, tipo_frota, valor, valor_pedagio)
select 200 + s, f, 1200 + s * 50 + f * 300, case when s % 2 = 0 then 35 else 0 end
  from generate_series(1, 10) s cross join generate_series(1, 3) f;

insert into talix_ven.calculo_frete (id_calculo_frete, descricao, combinado, tipo_tabela_preco_gado, id_preco_frete_km, id_preco_frete_coleta) values
    (1, 'Por km', 0, 0, 10, null), (2, 'Setor de coleta', 0, 1, null, 20), (3, 'Combinado', 1, 0, 10, null);

insert into talix_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, cgc, id_calculo_frete_compra, gera_ctrc, serie)
select i, 300000 + i, 'Transportadora ' || i || ' Ltda.', lpad((i * 7)::text, 14, '0'), 1 + i % 3, i % 2, '1'
  from generate_series(1, 60) i;
insert into talix_fis.conta_transportadora (codigo_empresa, sequencial_transportadora, conta_contabil)
select e, t, '2.1.1.03.' || lpad(t::text, 4, '0') from generate_series(1, 3) e cross join generate_series(1, 60) t;

-- 20000 farms, each with its distances to every company
insert into talix_pec.propriedade_rural (id_propriedade_rural, descricao, cep, id_entidade_proprietario)
select p, 'Fazenda ' || p, lpad((79000000 + 1 + p % 200)::text, 8, '0'), 100000 + 1 + p % 5000
  from generate_series(1, 20000) p;
insert into talix_pec.propriedade_rural_distancia (id_propriedade_rural, codigo_empresa, tipo_estrada, distancia)
select p, e, k, case k when 'A' then 20 + (p * 37 + e * 11) % 480 else (p * 13 + e) % 60 end
  from generate_series(1, 20000) p cross join generate_series(1, 3) e cross join unnest(array['A', 'T']) k;

------------------------------------------------------------------ orders and receipts
-- Order i: slaughtered up to four years ago (one in 97 today); most older than a week are closed.
insert into talix_pec.ordem_compra_gado
       (id_ordem_compra_gado, codigo_empresa, id_entidade_proprietario, id_entidade_acessor, tipo_frete,
        data_compra, data_abate, data_fechamento_frete)
select i,
       case when i % 5 = 0 then 2 when i % 17 = 0 then 3 else 1 end,
       100000 + 1 + (i * 7) % 5000,
       case when i % 7 = 0 then null else 200000 + 1 + i % 50 end,
       case when i % 10 = 0 then 'F' else 'C' end,
       current_date - d - 3,
       current_date - d,
       case when d > 7 and i % 9 <> 0 then current_date - d + 1 + time '15:00' end
  from (select i, case when i % 97 = 0 then 0 else (i::bigint * 7919 % 1461)::int end d
          from generate_series(1, :orders) i) o;

-- Receipt k (1..5, three on average) of order i: receipt and weighing id i*10+k. In one order of
-- six the second receipt rides on the first one's truck from the same farm and is linked to it.
create temporary table escala_recebimento on commit drop as
select i * 10 + k id, i ordem, k, 1 + (i * 13 + case when ligado then 1 else k end) % 20000 propriedade,
       1 + (i + k) % 60 transportadora, 1 + (i + k) % 3 frota, 12 + (i + k) % 34 cabecas, oc.data_abate::date dia,
       case when ligado then i * 10 + 1 end principal, i * 10 + case when ligado then 1 else k end placa
  from talix_pec.ordem_compra_gado oc
 cross join lateral (select oc.id_ordem_compra_gado i) o
 cross join lateral generate_series(1, 1 + i % 5) k
 cross join lateral (select i % 6 = 0 and k = 2 ligado) l;

-- What each receipt's pricing reads, as a desk would have typed it: the km from the farm's distance
-- to the order's company (none by collection sector), the carrier's calculation (1 + carrier % 3:
-- per km, by collection sector, agreed), the agreed value of a combined carrier, the farm's city.
create temporary table escala_entrada on commit drop as
select r.id, t.id_calculo_frete_compra calculo, c.tipo_tabela_preco_gado <> 0 and c.combinado = 0 setor,
       cep.codigo_cidade cidade,
       case when c.tipo_tabela_preco_gado <> 0 and c.combinado = 0 then 0 else d.distancia end km,
       case when c.tipo_tabela_preco_gado <> 0 and c.combinado = 0 then 0 else d.distancia / 10 end km_terra,
       case when c.combinado = 1 then 900 + d.distancia * 4 end combinado
  from escala_recebimento r
  join talix_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = r.ordem
  join talix_pec.propriedade_rural_distancia d
    on d.id_propriedade_rural = r.propriedade and d.codigo_empresa = oc.codigo_empresa and d.tipo_estrada = 'A'
  join talix_pec.propriedade_rural pr on pr.id_propriedade_rural = r.propriedade
  join talix_fin.cep on cep.cep = pr.cep
  join talix_ven.transportadora t on t.sequencial_transportadora = r.transportadora
  join talix_ven.calculo_frete c on c.id_calculo_frete = t.id_calculo_frete_compra;

-- Priced by the server's own function, so that every row is one the server accepts. Receipts that
-- share what it reads share its figures: each set of inputs (calculation, fleet type, km, the city
-- for a sector, the link) is priced once, on its first receipt before any weighing or item exists;
-- the head counts here are equal (negotiated, transported, weighed, penned) and scale nothing.
-- Pricing all 900 000 receipts one by one would take minutes; a sample is priced again at the end.
create temporary table escala_preco on commit drop as
select c.calculo, c.frota, c.km, c.km_terra, c.cidade, c.sem_principal,
       pkg_preco_frete.memoria(jsonb_populate_record(null::talix_pec.recebimento_gado, jsonb_build_object(
           'id_recebimento_gado', r.id, 'id_ordem_compra_gado', r.ordem, 'id_propriedade_rural', r.propriedade,
           'id_recebimento_gado_principal', r.principal, 'sequencial_transportadora', r.transportadora,
           'codigo_tipo_frota', r.frota, 'km_negociado', c.km, 'km_negociado_terra', c.km_terra,
           'cabecas_negociada', r.cabecas, 'valor_pedagio', 0, 'valor_adicional_frete', 0,
           'valor_desconto_frete', 0, 'valor_frete', c.combinado))) memoria
  from (select distinct on (e.calculo, r.frota, e.km, e.km_terra, case when e.setor then e.cidade end,
                            r.principal is null)
               r.id, e.calculo, r.frota, e.km, e.km_terra, case when e.setor then e.cidade end cidade,
               r.principal is null sem_principal, e.combinado
          from escala_recebimento r
          join escala_entrada e on e.id = r.id
         where r.k <> 5
         order by e.calculo, r.frota, e.km, e.km_terra, case when e.setor then e.cidade end, r.principal is null,
                  r.id) c
  join escala_recebimento r on r.id = c.id;

insert into talix_pec.pesagem_gado
       (id_pesagem_gado, id_ordem_compra_gado, placa_caminhao, balanceiro, peso_bruto, tara, peso_liquido,
        quantidade_bovino, km_rodado, data_embarque, data_chegada)
select r.id, r.ordem,
       chr(65 + r.placa % 26) || chr(65 + r.placa / 26 % 26) || chr(65 + r.placa / 676 % 26) || ' ' || lpad((r.placa % 10000)::text, 4, '0'),
       'Balanceiro ' || (1 + r.id % 8), 15800 + r.cabecas * 520, 15800, r.cabecas * 520, r.cabecas,
       case when r.k % 4 = 0 then 40 + r.id % 400 end,
       r.dia - 1 + time '18:00', r.dia + time '05:00'
  from escala_recebimento r;

-- The fifth receipt of an order has no carrier yet, and no freight entered.
insert into talix_pec.recebimento_gado
       (id_recebimento_gado, id_ordem_compra_gado, id_entidade_proprietario, id_pesagem_gado, id_propriedade_rural,
        id_recebimento_gado_principal, sequencial_transportadora, codigo_tipo_frota, km_negociado, km_negociado_terra,
        cabecas_negociada, valor_frete_asfalto, valor_frete_terra, valor_saida, valor_pedagio, valor_adicional_frete,
        valor_desconto_frete, valor_frete, ctrc, serie, data_emissao_ctrc, data_entrada_ctrc, data_vencimento_titulo)
select r.id, r.ordem, oc.id_entidade_proprietario, r.id, r.propriedade, r.principal,
       case when r.k = 5 then null else r.transportadora end,
       case when r.k = 5 then null else r.frota end,
       e.km, e.km_terra, r.cabecas,
       coalesce((p.memoria -> 'asfalto' ->> 'valor')::numeric, 0), coalesce((p.memoria -> 'terra' ->> 'valor')::numeric, 0),
       coalesce((p.memoria -> 'saida' ->> 'valor')::numeric, 0), coalesce((p.memoria ->> 'pedagio')::numeric, 0), 0, 0,
       (p.memoria ->> 'total')::numeric,
       case when r.k = 5 then null else lpad((r.id % 1000000)::text, 6, '0') end, '1',
       r.dia, r.dia, r.dia + 30
  from escala_recebimento r
  join talix_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = r.ordem
  join escala_entrada e on e.id = r.id
  left join escala_preco p
    on r.k <> 5 and p.calculo = e.calculo and p.frota = r.frota and p.km = e.km and p.km_terra = e.km_terra
   and p.cidade is not distinct from case when e.setor then e.cidade end and p.sem_principal = (r.principal is null);

-- One or two items per receipt (ids receipt*2 + j), each in a closed pen lot.
insert into talix_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, categoria, quantidade)
select r.id * 2 + j, r.id, case j when 0 then 'Boi gordo' else 'Vaca gorda' end,
       case when r.id % 2 = 0 then r.cabecas when j = 0 then r.cabecas - r.cabecas / 3 else r.cabecas / 3 end
  from escala_recebimento r
 cross join lateral generate_series(0, case when r.id % 2 = 0 then 0 else 1 end) j;

insert into talix_pec.lote_abate_curral (id_lote_abate_curral, id_item_recebimento_gado, numero_curral, quantidade, situacao)
select i.id_item_recebimento_gado, i.id_item_recebimento_gado, 1 + i.id_item_recebimento_gado % 40, i.quantidade, 'C'
  from talix_pec.item_recebimento_gado i;

insert into talix_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, numero_nota_fiscal_produtor, serie, data_emissao)
select r.id, (r.id % 1000000)::text, '1', r.dia - 1 from escala_recebimento r;

insert into talix_pec.gta (id_gta, id_recebimento_gado, numero_gta, serie, id_nota_fiscal_produtor)
select r.id, r.id, lpad((r.id % 100000000)::text, 8, '0'), 'A', r.id from escala_recebimento r;

-- Every company is visible to the demo users' names and to whoever generated the data.
insert into talix.usuario_empresa (username, codigo_empresa)
select u, e from unnest(array['ANA', 'CARLOS', 'LUCIA', upper(session_user::text), session_user::text]) u
 cross join generate_series(1, 3) e
on conflict do nothing;

-- The triggers were bypassed: each order's receipt summary from the receipts loaded.
select talix_pec.recalcula_resumo_recebimento();

------------------------------------------------------------------ the indexes put aside
do $$
declare
    v_definicao text;
begin
    for v_definicao in select definicao from escala_indice loop
        execute v_definicao;
    end loop;
end $$;

-- A sample of about a thousand orders priced again, receipt by receipt: a figure the function does
-- not give stops the load. Its reads are planned on the loaded tables' statistics.
analyze talix_pec.recebimento_gado, talix_pec.pesagem_gado, talix_pec.item_recebimento_gado,
    talix_pec.lote_abate_curral;
do $$
declare
    v_diferencas text;
begin
    select string_agg(format('%s %s: %s, não %s', d.id_recebimento_gado, d.coluna, d.gravado, d.valor), '; ')
      into v_diferencas
      from (select r.id_recebimento_gado, c.coluna, c.valor,
                   round(coalesce((to_jsonb(r) ->> c.coluna)::numeric, 0), 2) gravado
              from talix_pec.recebimento_gado r
             cross join lateral pkg_preco_frete.colunas_calculadas(pkg_preco_frete.memoria(r)) c
             where r.id_ordem_compra_gado % greatest(1, (select count(*) / 1000 from talix_pec.ordem_compra_gado)) = 0
               and round(coalesce((to_jsonb(r) ->> c.coluna)::numeric, 0), 2) <> c.valor
             limit 10) d;
    if v_diferencas is not null then
        raise exception 'Recebimentos gerados com valores que o cálculo do frete não dá: %', v_diferencas;
    end if;
end $$;

commit;
