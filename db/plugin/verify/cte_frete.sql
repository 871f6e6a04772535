-- Verify talix_fechamento_frete:cte_frete
-- The CT-e table and its links, the procedure, the key check, the permission and the settings.

begin;

select id_cte_frete, codigo_empresa, chave, serie, numero, data_emissao, cnpj_emitente, nome_emitente, cnpj_tomador,
       valor_prestacao, componentes, documentos, placa, valor_frete_recebimentos, situacao, observacao, usuario,
       data_lancamento
  from talix_pec.cte_frete where false;
select id_recebimento_gado, id_cte_frete from talix_pec.recebimento_cte where false;
select permite_cte_divergente from talix_rh.funcionario where false;
select exige_cte, tolerancia_cte from talix_pec.parametro_ordem_compra_gado where false;
select 1 / count(*) where talix.chave_cte_valida('52060433009911002506550120000007800267301615')
                      and not talix.chave_cte_valida('52060433009911002506550120000007800267301614');
select 1 / count(*) from pg_catalog.pg_proc
 where oid = 'pkg_ordem_compra_gado.lanca_cte(double precision, text, text, text, text, text, text, text, double precision, text, text, text, text, text)'::regprocedure
   and prosecdef and proowner = 'talix_rotinas'::regrole;
select 'pkg_ordem_compra_gado.recebimentos_sem_cte(integer)'::regprocedure;
select 1 / count(*) from pg_catalog.pg_proc
 where oid = 'pkg_ordem_compra_gado.fechar_frete(double precision)'::regprocedure
   and prosrc like '%recebimentos_sem_cte%';

rollback;
