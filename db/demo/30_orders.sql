-- Demo: purchase orders slaughtered today and in the last weeks, with weighings, receipts, items,
-- pen lots, GTAs and farmer invoices. Dates follow the current date, so "today" always has orders.

insert into talix_pec.ordem_compra_gado
       (id_ordem_compra_gado, codigo_empresa, id_entidade_proprietario, id_entidade_acessor, tipo_frete,
        data_compra, data_abate, data_fechamento_frete) values
    (1001, 1, 101, 201,  'C', current_date - 3,  current_date,      null),                      -- a truck split in two receipts
    (1002, 1, 102, null, 'C', current_date - 2,  current_date,      null),                      -- collection sectors, no adviser
    (1003, 1, 103, 202,  'C', current_date - 2,  current_date,      null),                      -- combined freight, two GTAs, a linked receipt
    (1004, 1, 104, 201,  'C', current_date - 4,  current_date,      current_date + time '07:45'), -- closed today, own fleet
    (1005, 1, 101, 201,  'C', current_date - 5,  current_date - 1,  null),                      -- carrier without payable account
    (1006, 1, 102, 202,  'C', current_date - 6,  current_date - 3,  current_date - 2 + time '16:10'),
    (1007, 1, 102, null, 'F', current_date - 1,  current_date,      null),                      -- freight paid by the farmer
    (1008, 1, 101, null, 'C', current_date - 1,  current_date,      null),                      -- no receipt yet
    (1009, 2, 103, 201,  'C', current_date - 2,  current_date,      null),                      -- branch in Dourados
    (1010, 1, 101, null, 'C', current_date - 10, current_date - 7,  null),                      -- inactive carrier, carrier without calculation
    (1011, 1, 102, 201,  'C', current_date - 2,  current_date,      null),                      -- outside carrier without document
    (1012, 1, 103, 202,  'C', current_date - 16, current_date - 14, current_date - 13 + time '11:20'),
    (1013, 1, 104, null, 'C', current_date - 23, current_date - 21, null),                      -- combined carrier without price table
    (1014, 3, 101, null, 'C', current_date - 1,  current_date,      null);                      -- the affiliated firm

insert into talix_pec.pesagem_gado
       (id_pesagem_gado, id_ordem_compra_gado, placa_caminhao, balanceiro, peso_bruto, tara, peso_liquido,
        quantidade_bovino, km_rodado, data_embarque, data_chegada) values
    (5001, 1001, 'KLM 5678', 'João Pereira',   25400, 15800, 9600,    18, 135,   current_date - 1 + time '18:00', current_date + time '06:30'),
    (5002, 1001, 'KLM5678',  'João Pereira',   22100, 15800, 6300,    12, 135,   current_date - 1 + time '18:00', current_date + time '06:40'),
    (5003, 1001, 'HTX 1020', 'João Pereira',   31000, 17500, 13500,   25, 150,   current_date - 1 + time '20:00', current_date + time '07:15'),
    (5004, 1002, 'NRQ 4411', 'Marcos Lima',    33900, 17600, 16300,   30, 220,   current_date - 1 + time '15:00', current_date + time '05:50'),
    (5005, 1002, 'NRQ 4412', 'Marcos Lima',    25100, 15700, 9400,    18, 130,   current_date - 1 + time '16:30', current_date + time '06:05'),
    (5006, 1003, 'MSB 2B31', 'Marcos Lima',    41300, 16900, 24400,   45, 200.5, current_date - 1 + time '14:00', current_date + time '04:30'),
    (5007, 1003, 'MSB 2B31', 'Marcos Lima',    19600, 16900, 2700,     5, 200.5, current_date - 1 + time '14:00', current_date + time '04:35'),
    (5008, 1004, 'QAZ 1234', 'João Pereira',   24300, 15600, 8700,    16, 80,    current_date - 1 + time '19:00', current_date + time '01:10'),
    (5009, 1005, 'BRT 7F90', 'João Pereira',   33100, 17200, 15900,   30, 372,   current_date - 2 + time '12:00', current_date - 1 + time '03:20'),
    (5010, 1006, 'GHJ 3344', 'Marcos Lima',    25000, 15900, 9100,    18, 240,   current_date - 4 + time '13:00', current_date - 3 + time '02:00'),
    (5011, 1007, 'FOB 1000', 'Marcos Lima',    24800, 15900, 8900,    18, 240,   current_date - 1 + time '13:00', current_date + time '02:00'),
    (5012, 1009, 'DDS 5050', 'Ana Beatriz',    24900, 15800, 9100,    18, 30,    current_date - 1 + time '22:00', current_date + time '03:00'),
    (5013, 1010, 'INA 0001', 'João Pereira',   25200, 15800, 9400,    18, 135,   current_date - 8 + time '18:00', current_date - 7 + time '06:00'),
    (5014, 1010, 'SEM 0002', 'João Pereira',   22000, 15700, 6300,    12, 135,   current_date - 8 + time '18:30', current_date - 7 + time '06:20'),
    (5015, 1011, 'OUT 9090', 'Marcos Lima',    25300, 15900, 9400,    18, 240,   current_date - 1 + time '12:00', current_date + time '01:00'),
    (5016, 1011, null,       'Marcos Lima',    21200, 15900, 5300,    10, 55,    current_date - 1 + time '17:00', current_date + time '00:40'),
    (5017, 1012, 'CLS 1212', 'Ana Beatriz',    41000, 16900, 24100,   45, 200.5, current_date - 15 + time '14:00', current_date - 14 + time '04:00'),
    (5018, 1013, 'AVU 3030', 'Ana Beatriz',    24100, 15600, 8500,    16, 80,    current_date - 22 + time '19:00', current_date - 21 + time '01:00'),
    (5019, 1014, 'PAN 1414', 'Ana Beatriz',    25000, 15800, 9200,    18, 135,   current_date - 1 + time '18:00', current_date + time '06:00');

-- Receipts. Freight values were priced from the tables of 20_freight_prices.sql
-- (7001: 135 km in band 100-300 "U", 120 x 4,50 + 15 x 6,20 + exit 180,00 = 813,00).
insert into talix_pec.recebimento_gado
       (id_recebimento_gado, id_ordem_compra_gado, id_recebimento_gado_principal, id_entidade_proprietario,
        id_pesagem_gado, id_propriedade_rural, sequencial_transportadora, codigo_tipo_frota,
        km_recebimento, km_negociado, km_negociado_terra, cabecas_negociada,
        valor_frete_asfalto, valor_frete_terra, valor_saida, valor_pedagio, valor_adicional_frete, valor_desconto_frete,
        valor_frete, ctrc, serie, data_emissao_ctrc, data_entrada_ctrc, data_vencimento_titulo, observacao2) values
    -- 1001: one truck (plate written with and without a blank) delivered as two receipts, and a second truck
    (7001, 1001, null, 101, 5001, 1, 1,    1,    null, 120,  15,   18,   540.00, 93.00, 180.00, 0, 0, 0, 813.00, '000123', '1',
        current_date, current_date, current_date + 30, null),
    (7002, 1001, null, 101, 5002, 1, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null,
        null, null, null, null),
    (7003, 1001, null, 101, 5003, 1, 1,    2,    140,  null, null, null, null, null, null, null, null, null, null, null, null,
        null, null, null, 'Km informado pelo motorista'),
    -- 1002: collection-sector carrier; Dourados (sector 2, toll not in the table) and Campo Grande (two sectors)
    (7004, 1002, null, 102, 5004, 2, 2,    2,    null, 0,    0,    0,    0, 0, 0, 48.50, 0, 0, 2648.50, 'CT-8890', 'U',
        current_date, current_date, current_date + 28, null),
    (7005, 1002, null, 102, 5005, 1, 2,    1,    null, 0,    0,    0,    0, 0, 0, 35.00, 0, 0, 1535.00, 'CT-8891', 'U',
        current_date, current_date, current_date + 28, null),
    -- 1003: combined freight typed by the user; the second compartment is linked to the principal receipt
    (7006, 1003, null, 103, 5006, 3, 3,    3,    null, 140,  60.5, 45,   1120.00, 665.50, 0, 0, 0, 0, 3500.00, null, null,
        null, null, current_date + 15, 'Frete combinado com o motorista'),
    (7007, 1003, 7006, 103, 5007, 3, 3,    3,    null, 140,  60.5, 5,    0, 0, 0, 0, 0, 0, 0, null, null,
        null, null, null, null),
    -- 1004: closed, own fleet (80 km in band 0-100 "I": 800,00 + exit 120,00)
    (7008, 1004, null, 104, 5008, 4, 4,    1,    null, 80,   null, 16,   800.00, null, 120.00, 0, 0, 0, 920.00, null, null,
        null, null, current_date + 30, null),
    -- 1005: carrier without payable account in company 1 (372 km in band 300-600 "C", 28 of 30 head penned:
    -- 1914,00 and 336,00 x 28/30, exit 250,00)
    (7009, 1005, null, 101, 5009, 5, 11,   2,    null, 330,  42,   30,   1786.40, 313.60, 250.00, 0, 0, 0, 2350.00, '4471', '1',
        current_date - 1, current_date - 1, current_date + 29, null),
    -- 1006: closed three days ago, with an additional value
    (7010, 1006, null, 102, 5010, 2, 1,    1,    null, 210,  30,   18,   945.00, 186.00, 180.00, 0, 50.00, 0, 1361.00, '000098', '1',
        current_date - 3, current_date - 3, current_date + 27, null),
    -- 1007: freight paid by the farmer
    (7011, 1007, null, 102, 5011, 2, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null,
        null, null, null, null),
    -- 1009: Serrano sector table without toll: the toll was typed
    (7012, 1009, null, 103, 5012, 2, 6,    1,    null, 0,    0,    0,    0, 0, 0, 30.00, 0, 0, 1780.00, 'S-0451', '2',
        current_date, current_date, current_date + 30, null),
    -- 1010: an inactive carrier, and a carrier without freight calculation
    (7013, 1010, null, 101, 5013, 1, 5,    1,    null, 120,  15,   18,   540.00, 93.00, 180.00, 0, 0, 0, 813.00, '7788', '1',
        current_date - 7, current_date - 7, current_date + 23, null),
    (7014, 1010, null, 101, 5014, 1, 7,    1,    null, 120,  15,   12,   0, 0, 0, 0, 0, 0, 0, null, null,
        null, null, null, null),
    -- 1011: the affiliated firm carries (an outside carrier) without document; a sector carrier without collection table
    (7015, 1011, null, 102, 5015, 2, 9,    1,    null, 210,  30,   18,   945.00, 186.00, 180.00, 0, 0, 0, 1311.00, null, null,
        null, null, null, null),
    (7016, 1011, null, 102, 5016, 6, 8,    1,    null, 0,    0,    0,    0, 0, 0, 0, 0, 0, 0, null, null,
        null, null, null, null),
    -- 1012: closed two weeks ago (200,5 km in band 100-300, truck without exit value)
    (7017, 1012, null, 103, 5017, 3, 1,    3,    null, 140,  60.5, 45,   1120.00, 665.50, 0, 0, 0, 0, 1785.50, '000045', '1',
        current_date - 14, current_date - 14, current_date + 16, null),
    -- 1013: combined carrier without price table and without entity
    (7018, 1013, null, 104, 5018, 4, 12,   5,    null, 80,   null, 16,   0, null, 0, 0, 0, 0, 1200.00, null, null,
        null, null, current_date + 9, 'Carreteiro avulso'),
    -- 1014: the affiliated firm's order; its farm has no distance registered for company 3
    (7019, 1014, null, 101, 5019, 1, 1,    1,    null, null, null, null, null, null, null, null, null, null, null, null, null,
        null, null, null, null);

insert into talix_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, categoria, quantidade) values
    (9001, 7001, 'Boi gordo', 10), (9002, 7001, 'Vaca gorda', 8),
    (9003, 7002, 'Boi gordo', 12),
    (9004, 7003, 'Boi gordo', 25),
    (9005, 7004, 'Boi gordo', 20), (9006, 7004, 'Novilha', 10),
    (9007, 7005, 'Vaca gorda', 18),
    (9008, 7006, 'Boi gordo', 45),
    (9009, 7007, 'Boi gordo', 5),
    (9010, 7008, 'Boi gordo', 16),
    (9011, 7009, 'Boi gordo', 30),
    (9012, 7010, 'Vaca gorda', 18),
    (9013, 7012, 'Boi gordo', 18),
    (9014, 7013, 'Boi gordo', 18),
    (9015, 7014, 'Novilha', 12),
    (9016, 7015, 'Boi gordo', 18),
    (9017, 7016, 'Vaca gorda', 10),
    (9018, 7017, 'Boi gordo', 45),
    (9019, 7018, 'Boi gordo', 16),
    (9020, 7019, 'Boi gordo', 18);
    -- receipt 7011 (freight paid by the farmer) has no item

-- Pen lots: situation C counts; receipt 7009 has two head in an open lot, so 28 of 30 reached the pens;
-- receipt 7016 has no lot at all.
insert into talix_pec.lote_abate_curral (id_lote_abate_curral, id_item_recebimento_gado, numero_curral, quantidade, situacao) values
    (9501, 9001, 12, 10, 'C'), (9502, 9002, 12, 8, 'C'),
    (9503, 9003, 13, 12, 'C'),
    (9504, 9004, 14, 25, 'C'),
    (9505, 9005, 15, 20, 'C'), (9506, 9006, 16, 10, 'C'),
    (9507, 9007, 17, 18, 'C'),
    (9508, 9008, 18, 45, 'C'),
    (9509, 9009, 18, 5, 'C'),
    (9510, 9010, 19, 16, 'C'),
    (9511, 9011, 20, 28, 'C'), (9512, 9011, 21, 2, 'A'),
    (9513, 9012, 22, 18, 'C'),
    (9514, 9013, 23, 18, 'C'),
    (9515, 9014, 24, 18, 'C'),
    (9516, 9015, 24, 12, 'C'),
    (9517, 9016, 25, 18, 'C'),
    (9518, 9018, 26, 45, 'C'),
    (9519, 9019, 27, 16, 'C'),
    (9520, 9020, 28, 18, 'C');

insert into talix_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, numero_nota_fiscal_produtor, serie, data_emissao, id_entidade_produtor) values
    (8501, '000.112', '1', current_date - 1, 101),
    (8502, '000.113', '1', current_date - 1, 101),
    (8503, '4.501',   '2', current_date - 1, 102),
    (8504, '4.502',   '2', current_date - 1, 102),
    (8505, '77',      '1', current_date - 1, 103),
    (8506, '78',      '1', current_date - 1, 103),
    (8507, '1.020',   '1', current_date - 1, 104),
    (8508, '000.098', '1', current_date - 2, 101),
    (8509, '4.420',   '2', current_date - 4, 102);

-- GTAs; receipt 7006 travelled with two, so the receipt record shows it twice. Some GTAs have no invoice.
insert into talix_pec.gta (id_gta, id_recebimento_gado, numero_gta, serie, id_nota_fiscal_produtor) values
    (8001, 7001, '123456', 'A', 8501),
    (8002, 7002, '123457', 'A', 8502),
    (8003, 7004, '223344', 'B', 8503),
    (8004, 7005, '223345', 'B', 8504),
    (8005, 7006, '334401', 'A', 8505),
    (8006, 7006, '334402', 'A', 8506),
    (8007, 7008, '445566', 'A', 8507),
    (8008, 7009, '556677', 'A', 8508),
    (8009, 7010, '667788', 'B', 8509),
    (8010, 7012, '778899', 'A', null),
    (8011, 7015, '889900', 'A', null);
