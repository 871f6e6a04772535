-- Revert talix_fechamento_frete:transportadora_terceiro_recebimento
-- The receipt's save as server_rules_km_gate left it: the outside carrier's test written in it.

begin;

do $$
declare
    v_antes  text := pg_get_functiondef('talix_pec.recebimento_gado_antes_alterar()'::regprocedure);
    v_depois text;
begin
    v_depois := replace(v_antes,
        'and pkg_ordem_compra_gado.transportadora_terceiro(v_empresa, new.sequencial_transportadora) then',
        $inline$and not exists (select 1
                                 from (select e.cgc from talix_fis.empresa e where e.codigo_empresa = v_empresa
                                       union
                                       select emp.cgc
                                         from talix_fis.empresa emp
                                         join talix_fis.filial f on f.codigo_empresa_filial = emp.codigo_empresa
                                        where f.codigo_empresa = v_empresa and f.coligada = 0) tmp
                                where talix.so_alfanumerico(tmp.cgc) = talix.so_alfanumerico(v_cgc)) then$inline$);
    v_depois := replace(replace(v_depois, 'select t.id_entidade into v_entidade',
                                'select t.id_entidade, t.cgc into v_entidade, v_cgc'),
                        E'    v_entidade     integer;\n', E'    v_entidade     integer;\n    v_cgc          text;\n');
    if v_depois = v_antes then
        raise exception 'talix_pec.recebimento_gado_antes_alterar() does not ask pkg_ordem_compra_gado.transportadora_terceiro';
    end if;
    execute v_depois;
end $$;

commit;
