-- Deploy talix_fechamento_frete:cte_frete
-- The carrier's CT-e stored once per company and linked to the receipts it covers: its key (check
-- digit verified), value, components, issuer and dates; a divergent CT-e only with a note by a user
-- with the permission, recorded in the freight history; and a company setting by which an order's
-- freight closes only when each outside carrier's receipt has its CT-e, conferring.

begin;

------------------------------------------------------------------ permission and settings
alter table talix_rh.funcionario
    add column permite_cte_divergente smallint not null default 0
        constraint ck_funcionario_permite_cte_divergente check (permite_cte_divergente in (0, 1));

-- exige_cte 1: an outside carrier's receipt without its CT-e, or with one that diverges beyond the
-- tolerance without an accepted note, keeps the order's freight from being closed.
alter table talix_pec.parametro_ordem_compra_gado
    add column exige_cte smallint not null default 0
        constraint ck_parametro_exige_cte check (exige_cte in (0, 1)),
    add column tolerancia_cte numeric not null default 0.01
        constraint ck_parametro_tolerancia_cte check (tolerancia_cte >= 0 and tolerancia_cte < 100000000);

------------------------------------------------------------------ the key
-- A 44-digit key whose last digit is its check digit: modulus 11, weights 2 to 9 from the right,
-- a remainder of 0 or 1 giving 0.
create function talix.chave_cte_valida(p_chave text) returns boolean
language sql immutable parallel safe
as $$
    select coalesce(p_chave ~ '^[0-9]{44}$'
                    and (select case when s.resto < 2 then 0 else 11 - s.resto end
                           from (select sum(substr(p_chave, 44 - i, 1)::int * (2 + (i - 1) % 8)) % 11 resto
                                   from generate_series(1, 43) i) s) = substr(p_chave, 44, 1)::int, false)
$$;

------------------------------------------------------------------ the CT-e and its receipts
create table talix_pec.cte_frete (
    id_cte_frete               integer generated always as identity primary key,
    codigo_empresa             integer not null constraint fk_cte_frete_empresa references talix_fis.empresa,
    chave                      varchar(44) not null constraint ck_cte_frete_chave check (talix.chave_cte_valida(chave)),
    serie                      varchar(3),
    numero                     varchar(9) not null,
    data_emissao               timestamp(0) not null,   -- the issue's instant in the plant's time
    cnpj_emitente              varchar(14) not null,
    nome_emitente              varchar(100),
    cnpj_tomador               varchar(14) not null,
    valor_prestacao            numeric not null
                               constraint ck_cte_frete_valor check (valor_prestacao >= 0 and valor_prestacao < 100000000),
    componentes                jsonb not null default '[]',  -- [{"nome": ..., "valor": ...}]
    documentos                 text[] not null default '{}',  -- the invoices' keys and other documents
    placa                      varchar(10),
    valor_frete_recebimentos   numeric not null,   -- the receipts' stored freight it was compared with, once
    situacao                   char(1) not null constraint ck_cte_frete_situacao check (situacao in ('C', 'D')),
    observacao                 varchar(400),       -- why a divergent CT-e was accepted
    usuario                    varchar(63) not null default session_user,
    data_lancamento            timestamp(0) not null default talix.data_servidor(),
    constraint uk_cte_frete_chave unique (codigo_empresa, chave)
);

-- A receipt has at most one CT-e; a CT-e covers one or more receipts.
create table talix_pec.recebimento_cte (
    id_recebimento_gado  integer primary key constraint fk_recebimento_cte_recebimento
                         references talix_pec.recebimento_gado,
    id_cte_frete         integer not null constraint fk_recebimento_cte_cte references talix_pec.cte_frete
);
create index ix_recebimento_cte_cte on talix_pec.recebimento_cte (id_cte_frete);

insert into talix.mensagem_restricao (nome_restricao, mensagem) values
    ('uk_cte_frete_chave',       'Atenção! Este CT-e já foi lançado nesta empresa.'),
    ('ck_cte_frete_chave',       'Atenção! A chave do CT-e é inválida: são 44 dígitos e o último é o dígito verificador.'),
    ('ck_cte_frete_valor',       'Atenção! O valor do CT-e não é um valor válido.'),
    ('recebimento_cte_pkey',     'Atenção! O recebimento já tem um CT-e lançado.');

-- The matching finds a receipt by the number of its farmer's invoice, as digits.
create index ix_nota_fiscal_produtor_numero on talix_pec.nota_fiscal_produtor
    ((nullif(talix.so_alfanumerico(numero_nota_fiscal_produtor), '')::numeric));

------------------------------------------------------------------ outside carriers
-- The carrier is neither the company itself nor one of its branches that is not an affiliate.
create function pkg_ordem_compra_gado.transportadora_terceiro(p_empresa integer, p_transportadora integer)
returns boolean
language sql stable
as $$
    select exists (select 1
                     from talix_ven.transportadora tr
                    where tr.sequencial_transportadora = p_transportadora
                      and not exists (select 1
                                        from (select e.cgc from talix_fis.empresa e where e.codigo_empresa = p_empresa
                                              union
                                              select emp.cgc
                                                from talix_fis.empresa emp
                                                join talix_fis.filial f on f.codigo_empresa_filial = emp.codigo_empresa
                                               where f.codigo_empresa = p_empresa and f.coligada = 0) tmp
                                       where talix.so_alfanumerico(tmp.cgc) = talix.so_alfanumerico(tr.cgc)))
$$;

-- The stored freight of a CT-e's receipts, each receipt counted once (nulls as 0).
create function pkg_ordem_compra_gado.frete_do_cte(p_cte integer) returns numeric
language sql stable
as $$
    select coalesce(sum(round(coalesce(r.valor_frete, 0), 2)), 0)
      from talix_pec.recebimento_cte rc
      join talix_pec.recebimento_gado r on r.id_recebimento_gado = rc.id_recebimento_gado
     where rc.id_cte_frete = p_cte
$$;

-- The receipts of an order that keep it from closing where the company asks for the CT-e: each
-- outside carrier's receipt not linked to a principal, without a CT-e, or whose CT-e's value now
-- differs from its receipts' freight beyond the tolerance and not by the difference a note accepted.
create function pkg_ordem_compra_gado.recebimentos_sem_cte(p_ordem integer) returns text
language sql stable
as $$
    select string_agg(r.id_recebimento_gado || case when c.id_cte_frete is null then ' (sem CT-e)'
                                                    else ' (CT-e diverge)' end, ', ' order by r.id_recebimento_gado)
      from talix_pec.recebimento_gado r
      join talix_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = r.id_ordem_compra_gado
      left join talix_pec.parametro_ordem_compra_gado p on p.codigo_empresa = oc.codigo_empresa
      left join talix_pec.recebimento_cte rc on rc.id_recebimento_gado = r.id_recebimento_gado
      left join talix_pec.cte_frete c on c.id_cte_frete = rc.id_cte_frete
     where r.id_ordem_compra_gado = p_ordem
       and not pkg_ordem_compra_gado.vinculado(r.id_recebimento_gado_principal, r.id_ordem_compra_gado)
       and pkg_ordem_compra_gado.transportadora_terceiro(oc.codigo_empresa, r.sequencial_transportadora)
       and (c.id_cte_frete is null
            or (abs(c.valor_prestacao - pkg_ordem_compra_gado.frete_do_cte(c.id_cte_frete)) > coalesce(p.tolerancia_cte, 0.01)
                and not (c.situacao = 'D' and pkg_ordem_compra_gado.frete_do_cte(c.id_cte_frete) = c.valor_frete_recebimentos)))
$$;

------------------------------------------------------------------ applying a CT-e
-- Stores the CT-e of the company and links its receipts, comparing its value with their stored
-- freight once. The caller then writes the receipts' document fields through the save, in the same
-- transaction.
create procedure pkg_ordem_compra_gado.lanca_cte(
    p_empresa double precision, p_chave text, p_serie text, p_numero text, p_emissao text,
    p_cnpj_emitente text, p_nome_emitente text, p_cnpj_tomador text, p_valor double precision,
    p_componentes text, p_documentos text, p_placa text, p_recebimentos text, p_observacao text)
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
declare
    v_empresa    integer;
    v_receb      integer[];
    v_r          record;
    v_cte        integer;
    v_frete      numeric;
    v_valor      numeric;
    v_tolerancia numeric;
    v_situacao   char(1) := 'C';
begin
    if p_empresa is null or p_empresa <> trunc(p_empresa) or abs(p_empresa) > 2147483647 then
        raise exception 'Empresa % não encontrada.', coalesce(p_empresa::text, '(nula)') using errcode = '22023';
    end if;
    v_empresa := p_empresa::integer;
    perform talix.verifica_escrita_empresa(v_empresa);
    -- a double precision NaN or infinity, or a negative value, is no amount
    if p_valor is null or p_valor <> p_valor or p_valor < 0 or p_valor >= 100000000 then
        raise exception 'Atenção! O valor do CT-e não é um valor válido.' using errcode = '23514';
    end if;
    v_valor := round(p_valor::numeric, 2);
    if talix.so_alfanumerico(coalesce(p_cnpj_tomador, '')) is distinct from
       (select talix.so_alfanumerico(e.cgc) from talix_fis.empresa e where e.codigo_empresa = v_empresa) then
        raise exception 'Atenção! O tomador do CT-e (%) não é a empresa %.', coalesce(p_cnpj_tomador, 'não informado'),
            v_empresa using errcode = '23514';
    end if;
    v_receb := p_recebimentos::integer[];
    if coalesce(cardinality(v_receb), 0) = 0 then
        raise exception 'Atenção! O CT-e não tem recebimento.' using errcode = '23514';
    end if;

    for v_r in select r.id_recebimento_gado, r.valor_frete, oc.codigo_empresa, oc.data_fechamento_frete,
                      oc.id_ordem_compra_gado, t.cgc
                 from talix_pec.recebimento_gado r
                 join talix_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = r.id_ordem_compra_gado
                 left join talix_ven.transportadora t on t.sequencial_transportadora = r.sequencial_transportadora
                where r.id_recebimento_gado = any (v_receb)
                order by r.id_recebimento_gado
                  for share of r
    loop
        if v_r.codigo_empresa <> v_empresa then
            raise exception 'Atenção! O recebimento % não é da empresa %.', v_r.id_recebimento_gado, v_empresa
                using errcode = '23514';
        end if;
        if v_r.data_fechamento_frete is not null then
            raise exception 'Atenção! O frete da ordem de compra % está fechado; o CT-e do recebimento % não pode ser lançado.',
                v_r.id_ordem_compra_gado, v_r.id_recebimento_gado using errcode = '55000';
        end if;
        if talix.so_alfanumerico(coalesce(v_r.cgc, '')) <> talix.so_alfanumerico(coalesce(p_cnpj_emitente, '')) then
            raise exception 'Atenção! O recebimento % não é da transportadora que emitiu o CT-e.', v_r.id_recebimento_gado
                using errcode = '23514';
        end if;
    end loop;
    if (select count(*) from talix_pec.recebimento_gado r where r.id_recebimento_gado = any (v_receb))
       <> (select count(distinct x) from unnest(v_receb) x) then
        raise exception 'Atenção! Um recebimento do CT-e não foi encontrado.' using errcode = '23503';
    end if;

    select coalesce(sum(round(coalesce(r.valor_frete, 0), 2)), 0) into v_frete
      from talix_pec.recebimento_gado r
     where r.id_recebimento_gado = any (v_receb);
    v_tolerancia := coalesce((select p.tolerancia_cte from talix_pec.parametro_ordem_compra_gado p
                               where p.codigo_empresa = v_empresa), 0.01);
    if abs(v_valor - v_frete) > v_tolerancia then
        v_situacao := 'D';
        if coalesce((select f.permite_cte_divergente from talix_rh.funcionario f
                      where f.username = session_user::text), 0) <> 1 then
            raise exception 'Atenção! O valor do CT-e (%) difere do frete dos recebimentos (%). Usuário sem permissão para lançar CT-e divergente!',
                pkg_preco_frete.valor_texto(v_valor), pkg_preco_frete.valor_texto(v_frete) using errcode = '42501';
        end if;
        if talix.em_branco(p_observacao) then
            raise exception 'Atenção! Para lançar um CT-e divergente é necessário informar a observação.'
                using errcode = '23514';
        end if;
    end if;

    insert into talix_pec.cte_frete (codigo_empresa, chave, serie, numero, data_emissao, cnpj_emitente, nome_emitente,
                                     cnpj_tomador, valor_prestacao, componentes, documentos, placa,
                                     valor_frete_recebimentos, situacao, observacao)
    values (v_empresa, p_chave, p_serie, p_numero, (p_emissao::timestamptz at time zone talix.fuso_horario())::timestamp(0),
            talix.so_alfanumerico(p_cnpj_emitente), left(p_nome_emitente, 100), talix.so_alfanumerico(p_cnpj_tomador),
            v_valor, coalesce(p_componentes::jsonb, '[]'), coalesce(p_documentos::text[], '{}'), left(p_placa, 10),
            v_frete, v_situacao, case when v_situacao = 'D' then btrim(p_observacao) end)
    returning id_cte_frete into v_cte;
    insert into talix_pec.recebimento_cte (id_recebimento_gado, id_cte_frete)
    select distinct x, v_cte from unnest(v_receb) x;

    -- The history shows each receipt's CT-e, and the note that accepted a divergence.
    insert into talix_pec.historico_frete (id_ordem_compra_gado, id_recebimento_gado, codigo_empresa, coluna, valor_novo)
    select r.id_ordem_compra_gado, r.id_recebimento_gado, v_empresa, c.coluna, c.valor
      from talix_pec.recebimento_gado r
     cross join lateral (values ('chave_cte', p_chave),
                                ('observacao_cte', case when v_situacao = 'D' then btrim(p_observacao) end)) c(coluna, valor)
     where r.id_recebimento_gado = any (v_receb) and c.valor is not null;
end $$;

------------------------------------------------------------------ closing
create or replace procedure pkg_ordem_compra_gado.fechar_frete(p_ordem_compra double precision)
language plpgsql security definer set search_path = pg_catalog, pg_temp
as $$
declare
    v_ordem      integer := pkg_ordem_compra_gado.ordem(p_ordem_compra);
    v_fechamento timestamp(0);
    v_sem_aprovacao text;
    v_sem_tabela text;
    v_sem_cte text;
begin
    v_fechamento := pkg_ordem_compra_gado.fechamento_travado(p_ordem_compra);
    if v_fechamento is not null then
        raise exception 'O frete da ordem de compra % já está fechado.', v_ordem;
    end if;
    perform talix.verifica_escrita_ordem(v_ordem);

    -- The order's lock keeps every save of its receipts out until the end; a snapshot taken
    -- before the last of them (repeatable read, serializable) cannot see it, and must fail.
    if current_setting('transaction_isolation') <> 'read committed' then
        begin
            perform 1 from talix_pec.recebimento_gado r where r.id_ordem_compra_gado = v_ordem for share;
        exception
            when serialization_failure then
                raise exception 'Os recebimentos da ordem de compra % foram alterados por outra sessão durante esta transação. Desfaça a transação e feche o frete novamente.',
                    v_ordem
                    using errcode = '40001';
        end;
    end if;

    -- The window checks these too; here they hold for any caller.
    if exists (select 1
                 from talix_pec.recebimento_gado r
                where r.id_ordem_compra_gado = v_ordem
                  and r.valor_adicional_frete > 0)
       and coalesce(pkg_parametros.permite_vlr_adicional_frete(session_user::text), 0) <> 1 then
        raise exception 'Atenção! Foi informado "Valor Adicional" para o frete e o usuário "%" não possui permissão para fechar frete com Valor Adicional! Verifique nos Parâmetros de Originação aba Faturamento/Fechamento Frete',
            session_user;
    end if;
    -- a freight under half a cent is stored as none
    if exists (select 1
                 from talix_pec.recebimento_gado r
                where (r.sequencial_transportadora is null
                       or r.valor_frete in ('NaN', 'Infinity', '-Infinity') or round(r.valor_frete, 2) = 0)
                  and not pkg_ordem_compra_gado.vinculado(r.id_recebimento_gado_principal, r.id_ordem_compra_gado)
                  and r.id_ordem_compra_gado = v_ordem) then
        raise exception 'Existem recebimentos sem transportadora e/ou valor de frete definidos!';
    end if;
    v_sem_tabela := pkg_ordem_compra_gado.transportadora_sem_tabela(v_ordem);
    if v_sem_tabela is not null then
        raise exception '%', v_sem_tabela using errcode = '23514';
    end if;

    -- A company that asks for it closes an order only at the km its manager approved.
    if coalesce((select p.exige_aprovacao_km
                   from talix_pec.ordem_compra_gado oc
                   join talix_pec.parametro_ordem_compra_gado p on p.codigo_empresa = oc.codigo_empresa
                  where oc.id_ordem_compra_gado = v_ordem), 0) = 1 then
        v_sem_aprovacao := pkg_ordem_compra_gado.km_sem_aprovacao(v_ordem);
        if v_sem_aprovacao is not null then
            raise exception 'Atenção! O frete da ordem de compra % só pode ser fechado depois que o Gestor aprovar a alteração do KM Negociado dos recebimentos: %.',
                v_ordem, v_sem_aprovacao
                using errcode = '23514';
        end if;
    end if;

    -- A company that asks for it closes an order only with its outside carriers' CT-es conferring.
    if coalesce((select p.exige_cte
                   from talix_pec.ordem_compra_gado oc
                   join talix_pec.parametro_ordem_compra_gado p on p.codigo_empresa = oc.codigo_empresa
                  where oc.id_ordem_compra_gado = v_ordem), 0) = 1 then
        v_sem_cte := pkg_ordem_compra_gado.recebimentos_sem_cte(v_ordem);
        if v_sem_cte is not null then
            raise exception 'Atenção! O frete da ordem de compra % só pode ser fechado com o CT-e da transportadora lançado e conferido nos recebimentos: %.',
                v_ordem, v_sem_cte
                using errcode = '23514';
        end if;
    end if;

    if exists (select 1 from pkg_inconsistencia_contabil.inconsistencias_ordem(v_ordem)) then
        -- A mark held exclusively by another session must not hold this one up: the closing fails
        -- all the same, only without the record of its inconsistencies.
        if v_ordem not in (select pkg_inconsistencia_contabil.ordens_marcadas()) then
            perform pg_try_advisory_lock_shared(pkg_inconsistencia_contabil.classe_marca(), v_ordem);
        end if;
        raise exception 'CTB_ONLINE: a contabilização on-line do frete da ordem de compra % está inconsistente.', v_ordem;
    end if;

    update talix_pec.ordem_compra_gado
       set data_fechamento_frete = talix.data_servidor()
     where id_ordem_compra_gado = v_ordem;
end $$;

------------------------------------------------------------------ privileges
-- Application users read the CT-es; only the procedure, with its owner's rights, writes them.
grant select on talix_pec.cte_frete, talix_pec.recebimento_cte to talix_user;
revoke execute on function talix.chave_cte_valida(text) from public;
revoke execute on function pkg_ordem_compra_gado.transportadora_terceiro(integer, integer),
    pkg_ordem_compra_gado.recebimentos_sem_cte(integer), pkg_ordem_compra_gado.frete_do_cte(integer) from public;
revoke execute on procedure pkg_ordem_compra_gado.lanca_cte(double precision, text, text, text, text, text, text, text,
    double precision, text, text, text, text, text) from public;
grant execute on procedure pkg_ordem_compra_gado.lanca_cte(double precision, text, text, text, text, text, text, text,
    double precision, text, text, text, text, text) to talix_user;
grant execute on function talix.chave_cte_valida(text), pkg_ordem_compra_gado.transportadora_terceiro(integer, integer),
    pkg_ordem_compra_gado.recebimentos_sem_cte(integer), pkg_ordem_compra_gado.frete_do_cte(integer) to talix_rotinas;
grant select on talix_pec.cte_frete, talix_pec.recebimento_cte to talix_rotinas;
grant insert on talix_pec.cte_frete, talix_pec.recebimento_cte to talix_rotinas;
grant create on schema pkg_ordem_compra_gado to talix_rotinas;
alter procedure pkg_ordem_compra_gado.lanca_cte(double precision, text, text, text, text, text, text, text,
    double precision, text, text, text, text, text) owner to talix_rotinas;
revoke create on schema pkg_ordem_compra_gado from talix_rotinas;

commit;
