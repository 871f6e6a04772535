-- Demo: the per-km pricing cases the receipts of order 1011 add to the story, carrier 1 on table 10,
-- and a combined carrier without per-km rows. Values as the freight item editor prices them (dirt part
-- priced in the band of the total distance; a part is scaled by penned head / weighed head when the two differ).

-- A combined carrier whose calculation names no per-km table (carrier 12 has the same calculation but
-- no entity, so the editor refuses it as inactive).
insert into talix_ven.entidade (id_entidade, nome, fantasia, cgc, ativa) values
    (312, 'Transportes Acordo Firme Ltda.', 'Acordo Firme', '35.791.357/0001-02', 1);
insert into talix_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, cgc, id_calculo_frete_compra, gera_ctrc, serie) values
    (14, 312, 'Transportes Acordo Firme Ltda.', '35.791.357/0001-02', 4, 0, null);
insert into talix_fis.conta_transportadora (codigo_empresa, sequencial_transportadora, conta_contabil)
select codigo_empresa, 14, '2.1.1.03.0014' from talix_fis.empresa;

insert into talix_pec.pesagem_gado
       (id_pesagem_gado, id_ordem_compra_gado, placa_caminhao, balanceiro, peso_bruto, tara, peso_liquido,
        quantidade_bovino, km_rodado, data_embarque, data_chegada) values
    (5020, 1011, 'LIM 1000', 'Marcos Lima',   25200, 15800, 9400,  18, 100, current_date - 1 + time '16:00', current_date + time '02:10'),
    (5021, 1011, 'LON 6500', 'Marcos Lima',   25600, 15800, 9800,  18, 650, current_date - 2 + time '20:00', current_date + time '02:40'),
    (5022, 1011, 'TRI 3030', 'Marcos Lima',   37800, 17000, 20800, 40,  55, current_date - 1 + time '21:00', current_date + time '03:00'),
    (5023, 1011, 'CUR 2018', 'Ana Beatriz',   28400, 17200, 11200, 20, 240, current_date - 1 + time '14:00', current_date + time '03:20'),
    (5024, 1011, 'CUR 2000', 'Ana Beatriz',   28100, 17200, 10900, 20, 240, current_date - 1 + time '14:30', current_date + time '03:50'),
    (5026, 1011, 'CMB 1400', 'Ana Beatriz',   24600, 15700, 8900,  16,  80, current_date - 1 + time '19:30', current_date + time '01:30');

insert into talix_pec.recebimento_gado
       (id_recebimento_gado, id_ordem_compra_gado, id_recebimento_gado_principal, id_entidade_proprietario,
        id_pesagem_gado, id_propriedade_rural, sequencial_transportadora, codigo_tipo_frota,
        km_recebimento, km_negociado, km_negociado_terra, cabecas_negociada,
        valor_frete_asfalto, valor_frete_terra, valor_saida, valor_pedagio, valor_adicional_frete, valor_desconto_frete,
        valor_frete, ctrc, serie, data_emissao_ctrc, data_entrada_ctrc, data_vencimento_titulo, observacao2) values
    -- total exactly 100 km, where bands 0-100 "I" and 100-300 "U" meet: the lower band prices (800 + 950 + exit 120)
    (7020, 1011, null, 102, 5020, 4, 1, 1, null, 80,  20, 18, 800.00, 950.00, 120.00, 0, 0, 0, 1870.00, '000130', '1',
        current_date, current_date, current_date + 30, 'Limite de faixa: 100 km'),
    -- 650 km lies in band 600-9999 of type "X", which the system does not know: parts 0, exit 300
    (7021, 1011, null, 102, 5021, 3, 1, 1, 650,  650, 0,  18, 0, 0, 300.00, 0, 0, 0, 300.00, '000131', '1',
        current_date, current_date, current_date + 30, 'Tipo de valor desconhecido'),
    -- the double-deck trailer has no price in band 0-100: the editor shows the per-km message; its exit is 0
    (7022, 1011, null, 102, 5022, 6, 1, 3, null, 50,  5,  40, null, null, null, 0, 0, 0, 0, null, null,
        null, null, null, 'Frota sem preço na faixa'),
    -- weighed 20, penned 18: 240 km in band "U", each part x 18/20 (1281 -> 1152,90; 252 -> 226,80), exit 220
    (7023, 1011, null, 102, 5023, 2, 1, 2, null, 210, 30, 20, 1152.90, 226.80, 220.00, 0, 0, 0, 1599.70, '000132', '1',
        current_date, current_date, current_date + 30, 'Pesadas 20, curral 18'),
    -- weighed 20 and no pen lot yet: both parts 0 until the cattle are penned, exit 220
    (7024, 1011, null, 102, 5024, 2, 1, 2, null, 210, 30, 20, 0, 0, 220.00, 0, 0, 0, 220.00, '000133', '1',
        current_date, current_date, current_date + 30, 'Pesadas 20, sem curral'),
    -- not weighed: no scaling; 372 km in band "C", 20 head negotiated for 18 transported
    -- (330 x 4,20 x 20/18 = 1540,00; 42 x 5,90 x 20/18 = 275,333...; exit 200)
    (7025, 1011, null, 102, null, 5, 1, 1, null, 330, 42, 20, 1540.00, 275.333333333333, 200.00, 0, 0, 0, 2015.333333333333,
        '000134', '1', current_date, current_date, current_date + 30, 'Sem pesagem'),
    -- combined freight agreed at 1.100,00 with a carrier whose calculation has no per-km table: parts 0, no message
    (7026, 1011, null, 102, 5026, 4, 14, 1, null, 80, null, 16, 0, 0, 0, 0, 0, 0, 1100.00, 'AF-220', '1',
        current_date, current_date, current_date + 20, 'Frete combinado sem tabela');

insert into talix_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, categoria, quantidade) values
    (9021, 7020, 'Boi gordo', 18),
    (9022, 7021, 'Boi gordo', 18),
    (9023, 7022, 'Boi gordo', 40),
    (9024, 7023, 'Boi gordo', 12), (9025, 7023, 'Vaca gorda', 8),
    (9026, 7024, 'Boi gordo', 20),
    (9027, 7025, 'Novilha', 18),
    (9028, 7026, 'Boi gordo', 16);

-- 7023: two of its cows are still in an open lot; 7024 has no lot.
insert into talix_pec.lote_abate_curral (id_lote_abate_curral, id_item_recebimento_gado, numero_curral, quantidade, situacao) values
    (9521, 9021, 30, 18, 'C'),
    (9522, 9022, 31, 18, 'C'),
    (9523, 9023, 32, 40, 'C'),
    (9524, 9024, 33, 12, 'C'), (9525, 9025, 33, 6, 'C'), (9526, 9025, 34, 2, 'A'),
    (9527, 9027, 35, 18, 'C'),
    (9528, 9028, 36, 16, 'C');
