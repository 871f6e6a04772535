-- The freight history of the closed orders, as the server's triggers would have written it: who
-- priced, closed and reopened them, and who approved the reopening. A database of the first
-- release, which keeps no history yet, gets none.
do $$
begin
    if to_regclass('talix_pec.historico_frete') is null then
        return;
    end if;
    insert into talix_pec.historico_frete
           (id_ordem_compra_gado, id_recebimento_gado, codigo_empresa, coluna, valor_anterior, valor_novo,
            usuario, usuario_autorizador, data_alteracao, sessao) values
        -- 1004: priced with its exit value and closed this morning
        (1004, 7008, 1, 'valor_saida',           null,      '120.00',  'ANA', null, current_date + time '07:31:12', 'demo'),
        (1004, 7008, 1, 'valor_frete',           '800.00',  '920.00',  'ANA', null, current_date + time '07:31:12', 'demo'),
        (1004, null, 1, 'data_fechamento_frete', null, to_char(current_date + time '07:45', 'YYYY-MM-DD"T"HH24:MI:SS'),
         'ANA', null, current_date + time '07:45:00', 'demo'),
        -- 1006: the document typed, an additional value agreed by the supervisor, then closed
        (1006, 7010, 1, 'ctrc',                  null,      '000098',  'ANA', null, current_date - 3 + time '10:05:40', 'demo'),
        (1006, 7010, 1, 'serie',                 null,      '1',       'ANA', null, current_date - 3 + time '10:05:40', 'demo'),
        (1006, 7010, 1, 'valor_adicional_frete', '0',       '50.00',   'CARLOS', null, current_date - 3 + time '15:40:02', 'demo'),
        (1006, 7010, 1, 'valor_frete',           '1311.00', '1361.00', 'CARLOS', null, current_date - 3 + time '15:40:02', 'demo'),
        (1006, null, 1, 'data_fechamento_frete', null, to_char(current_date - 2 + time '16:10', 'YYYY-MM-DD"T"HH24:MI:SS'),
         'CARLOS', null, current_date - 2 + time '16:10:00', 'demo'),
        -- 1012: closed with the wrong freight document, reopened with the supervisor's approval, closed again
        (1012, null, 1, 'data_fechamento_frete', null, to_char(current_date - 13 + time '09:02', 'YYYY-MM-DD"T"HH24:MI:SS'),
         'ANA', null, current_date - 13 + time '09:02:00', 'demo'),
        (1012, null, 1, 'data_fechamento_frete', to_char(current_date - 13 + time '09:02', 'YYYY-MM-DD"T"HH24:MI:SS'), null,
         'ANA', 'CARLOS', current_date - 13 + time '10:48:31', 'demo'),
        (1012, 7017, 1, 'ctrc',                  '000054',  '000045',  'ANA', null, current_date - 13 + time '10:55:09', 'demo'),
        (1012, null, 1, 'data_fechamento_frete', null, to_char(current_date - 13 + time '11:20', 'YYYY-MM-DD"T"HH24:MI:SS'),
         'ANA', null, current_date - 13 + time '11:20:00', 'demo');
end $$;
