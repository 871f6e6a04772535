-- Deploy talix_fechamento_frete:transportadora_terceiro_recebimento
-- The receipt's save asks whether its carrier is an outside one through the function the closing's
-- CT-e gate asks, so that the rule stands in one place. Nothing else of the save changes: its body
-- as deployed is taken, and only that test (and the registry number it read for it) is replaced.

begin;

do $$
declare
    v_antes  text := pg_get_functiondef('talix_pec.recebimento_gado_antes_alterar()'::regprocedure);
    v_depois text;
begin
    v_depois := regexp_replace(v_antes,
        'and not exists \(select 1\s+from \(select e\.cgc from talix_fis\.empresa e where e\.codigo_empresa = v_empresa'
        '\s+union\s+select emp\.cgc\s+from talix_fis\.empresa emp\s+join talix_fis\.filial f on '
        'f\.codigo_empresa_filial = emp\.codigo_empresa\s+where f\.codigo_empresa = v_empresa and f\.coligada = 0\) tmp'
        '\s+where talix\.so_alfanumerico\(tmp\.cgc\) = talix\.so_alfanumerico\(v_cgc\)\) then',
        'and pkg_ordem_compra_gado.transportadora_terceiro(v_empresa, new.sequencial_transportadora) then');
    v_depois := replace(replace(v_depois, 'select t.id_entidade, t.cgc into v_entidade, v_cgc',
                                'select t.id_entidade into v_entidade'),
                        E'    v_cgc          text;\n', '');
    if v_depois = v_antes or strpos(v_depois, 'v_cgc') > 0 then
        raise exception 'talix_pec.recebimento_gado_antes_alterar() is not the one server_rules_km_gate deployed';
    end if;
    execute v_depois;
end $$;

commit;
