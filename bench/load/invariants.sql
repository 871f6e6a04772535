-- What must hold after a load run: one line per broken rule (rule, what broke it); none when all hold.
-- Run by the administrator on the load database.

-- The newest breakdown the server kept for a receipt is its stored freight.
select 'breakdown differs from the stored freight', r.id_recebimento_gado || ': ' || round(coalesce(r.valor_frete, 0)::numeric, 2)
       || ' stored, ' || coalesce(k.total::text, 'none') || ' kept'
  from (select distinct id_recebimento_gado from talix_pec.memoria_calculo_frete where calculada_servidor) m
  join talix_pec.recebimento_gado r on r.id_recebimento_gado = m.id_recebimento_gado
  cross join lateral (select (coalesce(k.memoria -> 'memoria', k.memoria) ->> 'total')::numeric total
                        from talix_pec.memoria_calculo_frete k
                       where k.id_recebimento_gado = m.id_recebimento_gado and k.calculada_servidor
                       order by k.data_gravacao desc, k.id_memoria_calculo_frete desc limit 1) k
 where round(coalesce(r.valor_frete, 0)::numeric, 2) <> round(coalesce(k.total, 0), 2)
union all
-- The order list's kept row is a recount of the order and its receipts.
select 'order list row differs from a recount', coalesce(s.id_ordem_compra_gado, x.id_ordem_compra_gado)::text
  from talix_pec.resumo_recebimento_ordem s
  full join (select r.id_ordem_compra_gado, count(*) entregas, count(r.valor_frete) com_valor,
                    coalesce(sum(r.valor_frete), 0) valor_frete
               from talix_pec.recebimento_gado r group by r.id_ordem_compra_gado) x
         on x.id_ordem_compra_gado = s.id_ordem_compra_gado
  left join talix_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = coalesce(s.id_ordem_compra_gado, x.id_ordem_compra_gado)
 where coalesce(s.entregas, 0) <> coalesce(x.entregas, 0) or coalesce(s.com_valor, 0) <> coalesce(x.com_valor, 0)
    or abs(coalesce(s.valor_frete, 0) - coalesce(x.valor_frete, 0)::numeric) >= 0.005
    or (s.id_ordem_compra_gado is not null and s.data_fechamento_frete is distinct from oc.data_fechamento_frete)
union all
-- The history holds every column each accepted save changed: the remark always, the km and the
-- freight when they moved.
select 'history misses a change of an accepted save', g.id_recebimento_gado || ' ' || c.coluna || ' ' || g.marca
  from talix_bench.carga_gravacao g
  join talix_pec.recebimento_gado r on r.id_recebimento_gado = g.id_recebimento_gado
 cross join lateral (values ('observacao2', g.marca, true),
                            ('km_negociado_terra', g.km_depois::text, g.km_antes is distinct from g.km_depois),
                            ('valor_frete', g.frete_depois::text,
                             round(coalesce(g.frete_antes, 0), 2) <> round(coalesce(g.frete_depois, 0), 2))) c(coluna, novo, mudou)
 where g.gravou and c.mudou
   and not exists (select 1 from talix_pec.historico_frete h
                    where h.id_ordem_compra_gado::double precision = r.id_ordem_compra_gado::double precision
                      and h.id_recebimento_gado = g.id_recebimento_gado and h.coluna = c.coluna
                      and case when c.coluna = 'observacao2' then h.valor_novo = c.novo
                               else round(h.valor_novo::numeric, 2) = round(c.novo::numeric, 2) end
                      and h.data_alteracao between g.quando - interval '1 minute' and g.quando + interval '1 minute')
union all
-- No closed order of the load holds a receipt without carrier or freight (linked ones apart).
select 'closed order holds a receipt without carrier or freight', r.id_ordem_compra_gado || '/' || r.id_recebimento_gado
  from talix_pec.recebimento_gado r
  join talix_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = r.id_ordem_compra_gado
 where oc.data_fechamento_frete is not null
   and (r.id_ordem_compra_gado in (select id_ordem_compra_gado from talix_bench.carga_ordem)
        or r.id_ordem_compra_gado in (select id_ordem_compra_gado from talix_bench.carga_recebimento))
   and not pkg_ordem_compra_gado.vinculado(r.id_recebimento_gado_principal, r.id_ordem_compra_gado)
   and (r.sequencial_transportadora is null or round(coalesce(r.valor_frete, 0)::numeric, 2) = 0)
union all
-- A client's own receipt is written by nobody else: none of its saves is refused.
select 'a save of a client''s own receipt was refused', g.usuario || ' ' || g.cliente || ' ' || g.marca
  from talix_bench.carga_gravacao g
 where not g.compartilhado and not g.gravou
union all
-- Every receipt ends as the last save that landed on it, own or shared: no update is lost.
select 'receipt is not its last accepted save', r.id_recebimento_gado || ': ' || coalesce(r.observacao2, '(nulo)')
       || ' stored, ' || u.marca || ' saved last'
  from (select distinct on (id_recebimento_gado) id_recebimento_gado, marca, km_depois
          from talix_bench.carga_gravacao where gravou order by id_recebimento_gado, seq desc) u
  join talix_pec.recebimento_gado r on r.id_recebimento_gado = u.id_recebimento_gado
 where r.observacao2 is distinct from u.marca or round(r.km_negociado_terra::numeric, 2) <> round(u.km_depois, 2)
union all
-- A refused save (the desk's "changed by another user") left nothing behind.
select 'a refused save was written', g.id_recebimento_gado || ' ' || g.marca
  from talix_bench.carga_gravacao g
  join talix_pec.recebimento_gado r on r.id_recebimento_gado = g.id_recebimento_gado
 where not g.gravou
   and exists (select 1 from talix_pec.historico_frete h
                where h.id_ordem_compra_gado::double precision = r.id_ordem_compra_gado::double precision
                  and h.id_recebimento_gado = g.id_recebimento_gado and h.coluna = 'observacao2' and h.valor_novo = g.marca);
