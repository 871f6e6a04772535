-- Deploy talix_fechamento_frete:preco_frete
-- The one pricing of a receipt's freight: the carrier's current calculation decides the mode
-- (combined first), the tables price the parts, and the whole working comes back as jsonb, every
-- amount rounded to cents as it is stored. The desk shows it, the receipt's trigger enforces it.

begin;

create schema pkg_preco_frete;
grant usage on schema pkg_preco_frete to talix_user;

-- The band of the total distance that prices a fleet type in a per-km table: where two bands meet,
-- the lower one; a band without a price for the fleet type is passed over.
create function pkg_preco_frete.faixa_km(p_tabela numeric, p_tipo_frota numeric, p_km numeric)
returns table (id_preco_frete_km_item integer, km_inicial numeric, km_final numeric, tipo_valor text,
               valor_asfalto numeric, valor_terra numeric, valor_saida numeric)
language sql stable set search_path = pg_catalog, pg_temp
as $$
    select i.id_preco_frete_km_item, i.km_inicial, i.km_final, i.tipo_valor::text,
           coalesce(f.valor_asfalto, 0), coalesce(f.valor_terra, 0), coalesce(f.valor_saida, 0)
      from talix_ven.preco_frete_km p
      join talix_ven.preco_frete_km_item i on i.id_preco_frete_km = p.id_preco_frete_km
      join talix_ven.preco_frete_km_frota f on f.id_preco_frete_km_item = i.id_preco_frete_km_item
     where p.id_preco_frete_km = p_tabela
       and p.ativo = 1
       and f.codigo_tipo_frota = p_tipo_frota
       and p_km between i.km_inicial and i.km_final
     order by i.km_inicial, i.id_preco_frete_km_item
     limit 1
$$;

-- Why a per-km table gives no price: which link of the chain is missing, with the band of the
-- total when only the fleet type's price is.
create function pkg_preco_frete.sem_preco_km(p_tabela numeric, p_km numeric)
returns jsonb
language sql stable set search_path = pg_catalog, pg_temp
as $$
    select coalesce(
        (select case when p.ativo is distinct from 1 then jsonb_build_object('motivo', 'TabelaInativa')
                     when i.id_preco_frete_km_item is null then jsonb_build_object('motivo', 'SemFaixa')
                     else jsonb_build_object('motivo', 'SemPrecoFrota',
                                             'faixa', jsonb_build_object('item', i.id_preco_frete_km_item,
                                                                         'km_inicial', i.km_inicial,
                                                                         'km_final', i.km_final,
                                                                         'tipo_valor', coalesce(i.tipo_valor, '')))
                end
           from talix_ven.preco_frete_km p
           left join talix_ven.preco_frete_km_item i on i.id_preco_frete_km = p.id_preco_frete_km
                                                    and p_km between i.km_inicial and i.km_final
          where p.id_preco_frete_km = p_tabela
          order by i.km_inicial, i.id_preco_frete_km_item
          limit 1),
        jsonb_build_object('motivo', 'TabelaNaoConfigurada'))
$$;

-- The whole working of a receipt's freight as the row holds its pricing inputs.
create function pkg_preco_frete.memoria(r talix_pec.recebimento_gado)
returns jsonb
language plpgsql stable set search_path = pg_catalog, pg_temp
as $$
declare
    v_combinado    integer := 0;
    v_tipo_tabela  integer := 0;
    v_tabela_km    numeric := 0;
    v_tabela_col   numeric := 0;
    v_nome_km      text;
    v_nome_col     text;
    v_modo         text;
    v_km_asfalto   numeric := coalesce(r.km_negociado, 0);
    v_km_terra     numeric := coalesce(r.km_negociado_terra, 0);
    v_km_total     numeric := coalesce(r.km_negociado, 0) + coalesce(r.km_negociado_terra, 0);
    v_negociadas   numeric := coalesce(r.cabecas_negociada, 0);
    v_transp       numeric := 0;
    v_pesadas      numeric := 0;
    v_curral       numeric := 0;
    v_pedagio      numeric := round(coalesce(r.valor_pedagio, 0), 2);
    v_adicional    numeric := round(coalesce(r.valor_adicional_frete, 0), 2);
    v_desconto     numeric := round(coalesce(r.valor_desconto_frete, 0), 2);
    v_da_tabela    boolean := false;
    v_faixa        record;
    v_sem_preco    jsonb;
    v_asfalto      jsonb;
    v_terra        jsonb;
    v_saida        jsonb;
    v_setor        jsonb;
    v_outros       jsonb := '[]';
    v_soma         numeric;
    v_total        numeric;
    v_motivo_total text := 'Nenhum';
    v_sc           record;
    v_valor_setor  numeric := 0.00;
    v_pedagio_set  numeric := 0.00;
    v_motivo_setor text;
    v_via          text;
    v_km           numeric;
    v_preco        numeric;
    v_bruto        numeric;
    v_valor        numeric;
    v_motivo       text;
    v_fator        boolean;
    v_escala       boolean;
    v_faixa_json   jsonb;
    v_parte        jsonb;
begin
    if r.sequencial_transportadora is not null then
        select coalesce(c.combinado, 0), coalesce(c.tipo_tabela_preco_gado, 0), coalesce(c.id_preco_frete_km, 0),
               coalesce(c.id_preco_frete_coleta, 0), pk.descricao, pc.descricao
          into v_combinado, v_tipo_tabela, v_tabela_km, v_tabela_col, v_nome_km, v_nome_col
          from talix_ven.transportadora t
          left join talix_ven.calculo_frete c on c.id_calculo_frete = t.id_calculo_frete_compra
          left join talix_ven.preco_frete_km pk on pk.id_preco_frete_km = c.id_preco_frete_km
          left join talix_pec.preco_frete_coleta pc on pc.id_preco_frete_coleta = c.id_preco_frete_coleta
         where t.sequencial_transportadora = r.sequencial_transportadora;
    end if;
    -- The one place the mode is decided: the agreed value first, then the table kind.
    v_modo := case when r.sequencial_transportadora is null then 'SemTransportadora'
                   when v_combinado = 1 then 'Combinado'
                   when v_tipo_tabela <> 0 then 'Setor'
                   else 'PorKm' end;

    -- Transported head: the receipt's items; weighed: its weighing in the order; penned: its items
    -- in closed slaughter-pen lots (items without a lot add 0).
    select coalesce(sum(i.quantidade), 0) into v_transp
      from talix_pec.item_recebimento_gado i where i.id_recebimento_gado = r.id_recebimento_gado;

    if v_modo in ('PorKm', 'Combinado') then
        if r.codigo_tipo_frota is null then
            v_asfalto := jsonb_build_object('km', 0, 'km_total', 0, 'valor', 0.00, 'motivo', 'SemFrota');
            v_terra := v_asfalto;
            v_saida := jsonb_build_object('km_total', 0, 'valor', 0.00, 'motivo', 'SemFrota');
        else
            select coalesce(sum(coalesce(p.quantidade_bovino, 0)), 0) into v_pesadas
              from talix_pec.pesagem_gado p
             where p.id_pesagem_gado = r.id_pesagem_gado and p.id_ordem_compra_gado = r.id_ordem_compra_gado;
            select coalesce(sum(coalesce(l.quantidade, 0)), 0) into v_curral
              from talix_pec.item_recebimento_gado i
              left join talix_pec.lote_abate_curral l on l.id_item_recebimento_gado = i.id_item_recebimento_gado
             where i.id_recebimento_gado = r.id_recebimento_gado and coalesce(l.situacao, 'C') = 'C';
            select * into v_faixa from pkg_preco_frete.faixa_km(v_tabela_km, r.codigo_tipo_frota, v_km_total);
            if v_faixa.id_preco_frete_km_item is not null then
                v_faixa_json := jsonb_build_object('item', v_faixa.id_preco_frete_km_item,
                                                   'km_inicial', v_faixa.km_inicial, 'km_final', v_faixa.km_final,
                                                   'tipo_valor', coalesce(v_faixa.tipo_valor, ''));
            else
                v_sem_preco := pkg_preco_frete.sem_preco_km(v_tabela_km, v_km_total);
                v_faixa_json := v_sem_preco -> 'faixa';
            end if;
            foreach v_via in array array['asfalto', 'terra'] loop
                v_km := case v_via when 'asfalto' then v_km_asfalto else v_km_terra end;
                v_preco := 0;
                v_bruto := 0;
                v_fator := false;
                v_motivo := 'Nenhum';
                if v_km > 0 then
                    if v_faixa.id_preco_frete_km_item is not null then
                        v_preco := case v_via when 'asfalto' then v_faixa.valor_asfalto else v_faixa.valor_terra end;
                        if v_faixa.tipo_valor = 'I' then
                            v_bruto := v_preco;
                        elsif v_faixa.tipo_valor = 'U' then
                            v_bruto := v_km * v_preco;
                        elsif v_faixa.tipo_valor = 'C' then
                            -- negotiated over transported head, multiplied before dividing
                            v_fator := v_transp > 0;
                            v_bruto := case when v_fator then v_km * v_preco * v_negociadas / v_transp
                                            else v_km * v_preco end;
                        else
                            v_motivo := 'TipoDesconhecido';
                        end if;
                    else
                        v_motivo := v_sem_preco ->> 'motivo';
                    end if;
                else
                    v_motivo := 'SemKm';
                end if;
                v_valor := v_bruto;
                -- head weighed and not all penned: divided by the weighed first, then multiplied
                v_escala := v_pesadas > 0 and v_pesadas <> v_curral;
                if v_escala then
                    v_valor := v_valor / v_pesadas * v_curral;
                    if v_curral = 0 and v_motivo = 'Nenhum' and v_bruto <> 0 then
                        v_motivo := 'NenhumaCabecaNoCurral';
                    end if;
                end if;
                if r.id_recebimento_gado_principal is not null then
                    v_valor := 0.00;  -- the principal receipt carries the freight
                    if v_motivo = 'Nenhum' then v_motivo := 'Vinculado'; end if;
                end if;
                v_parte := jsonb_build_object(
                    'km', v_km, 'km_total', v_km_total,
                    'faixa', case when v_km > 0 then v_faixa_json end,
                    'preco_unitario', v_preco, 'fator_negociadas', v_fator,
                    'cabecas_negociadas', v_negociadas, 'cabecas_transportadas', v_transp,
                    'bruto', v_bruto, 'cabecas_pesadas', v_pesadas, 'cabecas_curral', v_curral,
                    'escala_curral', v_escala, 'valor', round(v_valor, 2), 'motivo', v_motivo);
                if v_via = 'asfalto' then v_asfalto := v_parte; else v_terra := v_parte; end if;
            end loop;
            v_saida := jsonb_build_object(
                'km_total', v_km_total, 'faixa', v_faixa_json,
                'valor', case when r.id_recebimento_gado_principal is null
                              then round(coalesce(v_faixa.valor_saida, 0), 2) else 0.00 end,
                'motivo', case when v_faixa.id_preco_frete_km_item is null then v_sem_preco ->> 'motivo'
                               when r.id_recebimento_gado_principal is not null then 'Vinculado'
                               else 'Nenhum' end);
        end if;
        v_soma := (v_asfalto ->> 'valor')::numeric + v_pedagio + (v_terra ->> 'valor')::numeric
                + (v_saida ->> 'valor')::numeric + v_adicional - v_desconto;

    elsif v_modo = 'Setor' then
        -- nothing priced: without a fleet type, or without a price for the farm, carrier and fleet
        v_motivo_setor := 'SemFrota';
        v_setor := jsonb_build_object('setor', 0, 'descricao', '', 'cidade', 0, 'nome_cidade', '',
                                      'tabela_coleta', 0, 'valor_tabela', 0, 'pedagio_tabela', 0,
                                      'valor', 0.00, 'pedagio', 0.00, 'pedagio_digitado', false,
                                      'motivo', v_motivo_setor);
        if r.codigo_tipo_frota is not null then
            -- a city in two sectors of the table is priced in the lowest, the one the record names
            select pf.valor, pf.valor_pedagio, sc.id_setor_coleta, sc.descricao, c.id_cidade,
                   c.descricao cidade, pc.id_preco_frete_coleta
              into v_sc
              from talix_pec.propriedade_rural pr
              join talix_fin.cep on cep.cep = pr.cep
              join talix_fin.cidade c on c.id_cidade = cep.codigo_cidade
              join talix_ven.transportadora t on t.sequencial_transportadora = r.sequencial_transportadora
              join talix_ven.calculo_frete cf on cf.id_calculo_frete = t.id_calculo_frete_compra
              join talix_pec.preco_frete_coleta pc on pc.id_preco_frete_coleta = cf.id_preco_frete_coleta
                                                  and pc.ativo = 1
              join talix_pec.preco_frete_coleta_setor ps on ps.id_preco_frete_coleta = pc.id_preco_frete_coleta
              join talix_pec.setor_coleta sc on sc.id_setor_coleta = ps.id_setor_coleta
              join talix_pec.setor_coleta_cidade scc on scc.id_setor_coleta = sc.id_setor_coleta
                                                    and scc.id_cidade = c.id_cidade
              join talix_pec.preco_frete_coleta_frota pf on pf.id_preco_frete_coleta_setor = ps.id_preco_frete_coleta_setor
              join talix_fro.tipo_frota tf on tf.codigo_tipo = pf.tipo_frota
             where pr.id_propriedade_rural = r.id_propriedade_rural
               and tf.codigo_tipo = r.codigo_tipo_frota
             order by sc.id_setor_coleta, ps.id_preco_frete_coleta_setor
             limit 1;
            if v_sc.id_setor_coleta is null then
                v_motivo_setor := 'SemPrecoSetor';
                v_setor := v_setor || jsonb_build_object('motivo', v_motivo_setor);
            else
                if r.id_recebimento_gado_principal is not null then
                    v_motivo_setor := 'Vinculado';
                else
                    v_motivo_setor := 'Nenhum';
                    v_valor_setor := round(coalesce(v_sc.valor, 0), 2);
                    v_pedagio_set := round(coalesce(v_sc.valor_pedagio, 0), 2);
                end if;
                v_setor := jsonb_build_object('setor', v_sc.id_setor_coleta, 'descricao', v_sc.descricao,
                                              'cidade', v_sc.id_cidade, 'nome_cidade', v_sc.cidade,
                                              'tabela_coleta', v_sc.id_preco_frete_coleta,
                                              'valor_tabela', coalesce(v_sc.valor, 0),
                                              'pedagio_tabela', coalesce(v_sc.valor_pedagio, 0),
                                              'valor', v_valor_setor, 'pedagio', v_pedagio_set,
                                              'pedagio_digitado', coalesce(v_sc.valor_pedagio, 0) <= 0,
                                              'motivo', v_motivo_setor);
                select coalesce(jsonb_agg(jsonb_build_object('id', sc.id_setor_coleta, 'descricao', sc.descricao)
                                          order by sc.id_setor_coleta), '[]')
                  into v_outros
                  from talix_pec.setor_coleta sc
                  join talix_pec.setor_coleta_cidade scc on scc.id_setor_coleta = sc.id_setor_coleta
                  join talix_pec.preco_frete_coleta_setor ps on ps.id_setor_coleta = sc.id_setor_coleta
                 where scc.id_cidade = v_sc.id_cidade
                   and ps.id_preco_frete_coleta = v_sc.id_preco_frete_coleta
                   and sc.id_setor_coleta <> v_sc.id_setor_coleta;
            end if;
        end if;
        -- the table's toll, else the one typed by hand; a linked receipt takes none
        if r.id_recebimento_gado_principal is not null then
            v_pedagio := 0.00;
        elsif v_motivo_setor = 'Nenhum' and not (v_setor ->> 'pedagio_digitado')::boolean then
            v_pedagio := v_pedagio_set;
            v_da_tabela := true;
        end if;
        v_soma := v_valor_setor + v_pedagio + v_adicional - v_desconto;
    else
        v_pedagio := 0.00;  -- without a carrier no table prices any part
        v_soma := v_adicional - v_desconto;
    end if;

    v_total := v_soma;
    if v_modo = 'Combinado' then
        v_total := round(coalesce(r.valor_frete, 0), 2);  -- the value agreed, never the parts' sum
        v_motivo_total := 'Combinado';
    end if;
    if r.id_recebimento_gado_principal is not null then
        v_total := 0.00;  -- the principal receipt carries the freight
        v_motivo_total := 'Vinculado';
    end if;

    return jsonb_build_object(
        'entradas', jsonb_build_object(
            'ordem_compra', r.id_ordem_compra_gado, 'recebimento', r.id_recebimento_gado,
            'pesagem', coalesce(r.id_pesagem_gado, 0), 'propriedade', coalesce(r.id_propriedade_rural, 0),
            'transportadora', r.sequencial_transportadora, 'tipo_frota', r.codigo_tipo_frota,
            'principal', r.id_recebimento_gado_principal,
            'combinado', v_combinado, 'tipo_tabela_preco_gado', v_tipo_tabela,
            'tabela_km', v_tabela_km, 'nome_tabela_km', v_nome_km,
            'tabela_coleta', v_tabela_col, 'nome_tabela_coleta', v_nome_col,
            'km_asfalto', v_km_asfalto, 'km_terra', v_km_terra,
            'cabecas_transportadas', v_transp, 'cabecas_negociadas', v_negociadas,
            'pedagio', coalesce(r.valor_pedagio, 0), 'adicional', coalesce(r.valor_adicional_frete, 0),
            'desconto', coalesce(r.valor_desconto_frete, 0), 'valor_frete', coalesce(r.valor_frete, 0)),
        'modo', v_modo,
        'asfalto', v_asfalto, 'terra', v_terra, 'saida', v_saida, 'setor', v_setor,
        'outros_setores', v_outros,
        'pedagio', v_pedagio, 'pedagio_da_tabela', v_da_tabela,
        'adicional', v_adicional, 'desconto', v_desconto,
        'soma', v_soma, 'total', v_total, 'motivo_total', v_motivo_total);
end $$;

-- The working of a stored receipt with the pricing inputs the desk holds in editing; every
-- input is the desk's value, a null as the record holds it.
create function pkg_preco_frete.calcula(
    p_recebimento double precision, p_transportadora double precision, p_tipo_frota double precision,
    p_principal double precision, p_km_asfalto double precision, p_km_terra double precision,
    p_cabecas_negociada double precision, p_valor_pedagio double precision,
    p_valor_adicional double precision, p_valor_desconto double precision, p_valor_frete double precision)
returns jsonb
language plpgsql stable set search_path = pg_catalog, pg_temp
as $$
declare
    r talix_pec.recebimento_gado;
begin
    select * into r from talix_pec.recebimento_gado where id_recebimento_gado = p_recebimento;
    if not found then
        raise exception 'Recebimento % não encontrado.', p_recebimento using errcode = 'P0002';
    end if;
    r.sequencial_transportadora := p_transportadora;
    r.codigo_tipo_frota := p_tipo_frota;
    r.id_recebimento_gado_principal := p_principal;
    r.km_negociado := p_km_asfalto;
    r.km_negociado_terra := p_km_terra;
    r.cabecas_negociada := p_cabecas_negociada;
    r.valor_pedagio := p_valor_pedagio;
    r.valor_adicional_frete := p_valor_adicional;
    r.valor_desconto_frete := p_valor_desconto;
    r.valor_frete := p_valor_frete;
    return pkg_preco_frete.memoria(r);
end $$;

-- The working of a receipt as it is stored.
create function pkg_preco_frete.calcula(p_recebimento double precision)
returns jsonb
language sql stable set search_path = pg_catalog, pg_temp
as $$
    select pkg_preco_frete.memoria(r) from talix_pec.recebimento_gado r where r.id_recebimento_gado = p_recebimento
$$;

revoke execute on function pkg_preco_frete.faixa_km(numeric, numeric, numeric),
    pkg_preco_frete.sem_preco_km(numeric, numeric), pkg_preco_frete.memoria(talix_pec.recebimento_gado),
    pkg_preco_frete.calcula(double precision, double precision, double precision, double precision,
                            double precision, double precision, double precision, double precision,
                            double precision, double precision, double precision),
    pkg_preco_frete.calcula(double precision) from public;
-- The pricing reads only what its users may read: it runs with their rights.
grant execute on function pkg_preco_frete.faixa_km(numeric, numeric, numeric),
    pkg_preco_frete.sem_preco_km(numeric, numeric), pkg_preco_frete.memoria(talix_pec.recebimento_gado),
    pkg_preco_frete.calcula(double precision, double precision, double precision, double precision,
                            double precision, double precision, double precision, double precision,
                            double precision, double precision, double precision),
    pkg_preco_frete.calcula(double precision) to talix_user, talix_rotinas;

commit;
