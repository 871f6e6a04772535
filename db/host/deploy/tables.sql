-- Deploy talix_host:tables: the host system's tables that the freight closing reads and writes.
-- Oracle DATE columns are timestamp(0): they carry a time of day.
-- Amounts and kilometres are numeric without a fixed scale: computed values are stored unrounded.
-- Flags are 0/1; enumerated values the system never accepts otherwise are checked.

begin;

------------------------------------------------------------------ postal codes and cities
create table talix_fin.cidade (
    id_cidade   integer primary key,
    descricao   varchar(60) not null,
    uf          char(2) not null
);

create table talix_fin.cep (
    cep            varchar(8) primary key,
    codigo_cidade  integer not null constraint fk_cep_cidade references talix_fin.cidade,
    logradouro     varchar(100)
);

------------------------------------------------------------------ companies and accounting
create table talix_fis.empresa (
    codigo_empresa  integer primary key,
    razao_social    varchar(100) not null,
    fantasia        varchar(60),
    cgc             varchar(20) not null   -- registry number as typed, punctuation included
);

-- Branches of a company; an affiliate (coligada = 1) is a separate firm of the group.
create table talix_fis.filial (
    codigo_empresa         integer not null constraint fk_filial_empresa references talix_fis.empresa,
    codigo_empresa_filial  integer not null constraint fk_filial_empresa_filial references talix_fis.empresa,
    coligada               smallint not null default 0 constraint ck_filial_coligada check (coligada in (0, 1)),
    constraint pk_filial primary key (codigo_empresa, codigo_empresa_filial)
);

------------------------------------------------------------------ entities and carriers
create table talix_ven.entidade (
    id_entidade  integer primary key,
    nome         varchar(100) not null,
    fantasia     varchar(60),
    cgc          varchar(20),
    ativa        smallint not null default 1 constraint ck_entidade_ativa check (ativa in (0, 1))
);

create view talix_ven.v_entidade as
    select id_entidade, nome, fantasia, cgc, ativa from talix_ven.entidade;

create table talix_fro.tipo_frota (
    codigo_tipo           integer primary key,
    descricao             varchar(60) not null,
    capacidade_un         numeric,     -- head of cattle the truck carries
    visibilidade_compras  smallint not null default 1
                          constraint ck_tipo_frota_visibilidade check (visibilidade_compras in (0, 1))
);

create table talix_ven.preco_frete_km (
    id_preco_frete_km  integer primary key,
    descricao          varchar(60) not null,
    ativo              smallint not null default 1 constraint ck_preco_frete_km_ativo check (ativo in (0, 1))
);

-- A kilometre band; its value type is left unchecked: pricing gives 0 for any type but I, U, C.
create table talix_ven.preco_frete_km_item (
    id_preco_frete_km_item  integer primary key,
    id_preco_frete_km       integer not null constraint fk_preco_frete_km_item_tabela references talix_ven.preco_frete_km,
    km_inicial              numeric not null,
    km_final                numeric not null,
    tipo_valor              varchar(1),
    constraint ck_preco_frete_km_item_faixa check (km_inicial <= km_final)
);

-- The fleet code is not a foreign key: a price may outlive its fleet type, and then simply never matches.
create table talix_ven.preco_frete_km_frota (
    id_preco_frete_km_item  integer not null constraint fk_preco_frete_km_frota_item references talix_ven.preco_frete_km_item,
    codigo_tipo_frota       integer not null,
    valor_asfalto           numeric,
    valor_terra             numeric,
    valor_saida             numeric,
    constraint pk_preco_frete_km_frota primary key (id_preco_frete_km_item, codigo_tipo_frota)
);

create table talix_pec.preco_frete_coleta (
    id_preco_frete_coleta  integer primary key,
    descricao              varchar(60) not null,
    ativo                  smallint not null default 1 constraint ck_preco_frete_coleta_ativo check (ativo in (0, 1))
);

create table talix_pec.setor_coleta (
    id_setor_coleta  integer primary key,
    descricao        varchar(60) not null
);

create table talix_pec.setor_coleta_cidade (
    id_setor_coleta  integer not null constraint fk_setor_coleta_cidade_setor references talix_pec.setor_coleta,
    id_cidade        integer not null constraint fk_setor_coleta_cidade_cidade references talix_fin.cidade,
    constraint pk_setor_coleta_cidade primary key (id_setor_coleta, id_cidade)
);

create table talix_pec.preco_frete_coleta_setor (
    id_preco_frete_coleta_setor  integer primary key,
    id_preco_frete_coleta        integer not null constraint fk_preco_frete_coleta_setor_tabela references talix_pec.preco_frete_coleta,
    id_setor_coleta              integer not null constraint fk_preco_frete_coleta_setor_setor references talix_pec.setor_coleta
);

-- tipo_frota is not a foreign key: a price for a fleet type that no longer exists finds no row.
create table talix_pec.preco_frete_coleta_frota (
    id_preco_frete_coleta_setor  integer not null constraint fk_preco_frete_coleta_frota_setor references talix_pec.preco_frete_coleta_setor,
    tipo_frota                   integer not null,
    valor                        numeric not null,
    valor_pedagio                numeric,
    constraint pk_preco_frete_coleta_frota primary key (id_preco_frete_coleta_setor, tipo_frota)
);

-- How a carrier's freight for purchases is priced: combined (typed), per-km table (kind 0) or collection sector.
create table talix_ven.calculo_frete (
    id_calculo_frete        integer primary key,
    descricao               varchar(60) not null,
    combinado               smallint not null default 0 constraint ck_calculo_frete_combinado check (combinado in (0, 1)),
    tipo_tabela_preco_gado  smallint default 0,
    id_preco_frete_km       integer constraint fk_calculo_frete_preco_km references talix_ven.preco_frete_km,
    id_preco_frete_coleta   integer constraint fk_calculo_frete_preco_coleta references talix_pec.preco_frete_coleta
);

create table talix_ven.transportadora (
    sequencial_transportadora  integer primary key,
    id_entidade                integer constraint fk_transportadora_entidade references talix_ven.entidade,
    razao_social               varchar(100) not null,
    cgc                        varchar(20),
    id_calculo_frete_compra    integer constraint fk_transportadora_calculo_frete references talix_ven.calculo_frete,
    gera_ctrc                  smallint not null default 0 constraint ck_transportadora_gera_ctrc check (gera_ctrc in (0, 1)),
    serie                      varchar(5)
);

-- The payable account of a carrier in a company; the on-line accounting of a freight needs it.
create table talix_fis.conta_transportadora (
    codigo_empresa             integer not null constraint fk_conta_transportadora_empresa references talix_fis.empresa,
    sequencial_transportadora  integer not null constraint fk_conta_transportadora_transportadora references talix_ven.transportadora,
    conta_contabil             varchar(20) not null,
    constraint pk_conta_transportadora primary key (codigo_empresa, sequencial_transportadora)
);

------------------------------------------------------------------ farms
create table talix_pec.propriedade_rural (
    id_propriedade_rural     integer primary key,
    descricao                varchar(100) not null,
    cep                      varchar(8) constraint fk_propriedade_rural_cep references talix_fin.cep,
    id_entidade_proprietario integer constraint fk_propriedade_rural_proprietario references talix_ven.entidade
);

-- Distance of a farm to a company by road kind: A asphalt, T dirt road.
create table talix_pec.propriedade_rural_distancia (
    id_propriedade_rural  integer not null constraint fk_propriedade_rural_distancia_propriedade references talix_pec.propriedade_rural,
    codigo_empresa        integer not null constraint fk_propriedade_rural_distancia_empresa references talix_fis.empresa,
    tipo_estrada          char(1) not null constraint ck_propriedade_rural_distancia_tipo check (tipo_estrada in ('A', 'T')),
    distancia             numeric not null constraint ck_propriedade_rural_distancia_positiva check (distancia >= 0),
    constraint pk_propriedade_rural_distancia primary key (id_propriedade_rural, codigo_empresa, tipo_estrada)
);

------------------------------------------------------------------ purchase orders and receipts
-- Purchase-order parameters of a company.
create table talix_pec.parametro_ordem_compra_gado (
    codigo_empresa                 integer primary key constraint fk_parametro_ordem_compra_gado_empresa references talix_fis.empresa,
    exibicao_assessor_recebimento  char(1) not null default 'F'
                                   constraint ck_parametro_exibicao_assessor check (exibicao_assessor_recebimento in ('R', 'F'))
);

create table talix_pec.ordem_compra_gado (
    id_ordem_compra_gado      integer primary key,
    codigo_empresa            integer not null constraint fk_ordem_compra_gado_empresa references talix_fis.empresa,
    id_entidade_proprietario  integer not null constraint fk_ordem_compra_gado_proprietario references talix_ven.entidade,
    id_entidade_acessor       integer constraint fk_ordem_compra_gado_assessor references talix_ven.entidade,
    tipo_frete                char(1) not null,   -- C: the buyer pays the freight
    data_compra               timestamp(0),
    data_abate                timestamp(0) not null,
    data_fechamento_frete     timestamp(0)
);

create table talix_pec.pesagem_gado (
    id_pesagem_gado       integer primary key,
    id_ordem_compra_gado  integer not null constraint fk_pesagem_gado_ordem references talix_pec.ordem_compra_gado,
    placa_caminhao        varchar(10),
    balanceiro            varchar(60),
    peso_bruto            numeric,
    tara                  numeric,
    peso_liquido          numeric,
    quantidade_bovino     numeric,
    km_rodado             numeric,
    data_embarque         timestamp(0),
    data_chegada          timestamp(0)
);

create table talix_pec.recebimento_gado (
    id_recebimento_gado            integer primary key,
    id_ordem_compra_gado           integer not null constraint fk_recebimento_gado_ordem references talix_pec.ordem_compra_gado,
    id_recebimento_gado_principal  integer constraint fk_recebimento_gado_principal references talix_pec.recebimento_gado
                                   constraint ck_recebimento_gado_principal check (id_recebimento_gado_principal <> id_recebimento_gado),
    id_entidade_proprietario       integer not null constraint fk_recebimento_gado_proprietario references talix_ven.entidade,
    id_pesagem_gado                integer constraint fk_recebimento_gado_pesagem references talix_pec.pesagem_gado,
    id_propriedade_rural           integer constraint fk_recebimento_gado_propriedade references talix_pec.propriedade_rural,
    sequencial_transportadora      integer constraint fk_recebimento_gado_transportadora references talix_ven.transportadora,
    codigo_tipo_frota              integer constraint fk_recebimento_gado_tipo_frota references talix_fro.tipo_frota,
    data_embarque                  timestamp(0),
    data_chegada                   timestamp(0),
    km_recebimento                 numeric,
    km_negociado                   numeric,
    km_negociado_terra             numeric,
    cabecas_negociada              numeric,
    valor_frete                    numeric,
    valor_frete_asfalto            numeric,
    valor_frete_terra              numeric,
    valor_saida                    numeric,
    valor_pedagio                  numeric,
    valor_adicional_frete          numeric,
    valor_desconto_frete           numeric,
    ctrc                           varchar(20),
    serie                          varchar(5),
    data_emissao_ctrc              timestamp(0),
    data_entrada_ctrc              timestamp(0),
    data_vencimento_titulo         timestamp(0),
    observacao2                    varchar(200),
    justificativa_km_negociado     varchar(100),
    usuario_alteracao_km           varchar(63),
    data_alteracao_km              timestamp(0)
);

create table talix_pec.item_recebimento_gado (
    id_item_recebimento_gado  integer primary key,
    id_recebimento_gado       integer not null constraint fk_item_recebimento_gado_recebimento references talix_pec.recebimento_gado,
    categoria                 varchar(30),
    quantidade                numeric not null
);

-- Slaughter-pen lot of a receipt item; situation C counts as penned.
create table talix_pec.lote_abate_curral (
    id_lote_abate_curral      integer primary key,
    id_item_recebimento_gado  integer not null constraint fk_lote_abate_curral_item references talix_pec.item_recebimento_gado,
    numero_curral             integer,
    quantidade                numeric,
    situacao                  char(1) not null default 'C'
);

create table talix_pec.nota_fiscal_produtor (
    id_nota_fiscal_produtor      integer primary key,
    numero_nota_fiscal_produtor  varchar(20) not null,
    serie                        varchar(5),
    data_emissao                 timestamp(0),
    id_entidade_produtor         integer constraint fk_nota_fiscal_produtor_entidade references talix_ven.entidade
);

-- Animal transit document; a receipt may carry several.
create table talix_pec.gta (
    id_gta                   integer primary key,
    id_recebimento_gado      integer not null constraint fk_gta_recebimento references talix_pec.recebimento_gado,
    numero_gta               varchar(20) not null,
    serie                    varchar(5),
    id_nota_fiscal_produtor  integer constraint fk_gta_nota_fiscal_produtor references talix_pec.nota_fiscal_produtor
);

------------------------------------------------------------------ users, employees, parameters
-- Employees, matched to the login role by username (upper case).
create table talix_rh.funcionario (
    id_funcionario                integer primary key,
    nome                          varchar(100) not null,
    username                      varchar(63) constraint uk_funcionario_username unique,
    permite_alterar_km_negociado  smallint,
    permite_desfazer_frete_gado   smallint
);

-- Per-user parameters of the freight closing ("Parâmetros de Originação", tab Faturamento/Fechamento Frete).
create table talix_pec.parametro_usuario_frete (
    username                     varchar(63) primary key,
    permite_vlr_adicional_frete  smallint not null default 0
                                 constraint ck_parametro_usuario_frete_adicional check (permite_vlr_adicional_frete in (0, 1))
);

-- Companies a login role may see.
create table talix.usuario_empresa (
    username        varchar(63) not null,
    codigo_empresa  integer not null constraint fk_usuario_empresa_empresa references talix_fis.empresa,
    constraint pk_usuario_empresa primary key (username, codigo_empresa)
);

-- What a login role may not do in the editing windows; 1 restricts, anything else does not.
create table talix.usuario_restricao (
    username   varchar(63) primary key,
    no_insert  smallint,
    no_update  smallint,
    no_delete  smallint
);


------------------------------------------------------------------ session rows
-- Parameters the host hands to the library; rows named "*BDE*..." belong to the library. No password is written here.
create table talix.talix_session (
    name     varchar(100) not null,
    c_value  varchar(400),
    n_value  numeric
);

-- Inconsistencies recorded after a failed on-line accounting, shown to the user and then removed.
create table talix_fis.inconsistencia_contabilizacao (
    codigo_empresa  integer,
    data            timestamp(0),
    chave           numeric,
    especie         varchar(40),
    documento       varchar(60),
    descricao_erro  text
);

commit;
