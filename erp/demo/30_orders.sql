-- Demonstration plant (3 of 4): production lots, slaughter destinations and lots, production orders
-- running now with their items and hour histories, production parameters of both companies, pallets,
-- boxes already produced today (so that reprint, second copy, reversal and the detail dialog find
-- something), shelves, internal labels, pre-labels and a finished production stop.
--
-- Dates that must be "now" are relative to LOCALTIMESTAMP at load time. Loading again changes nothing
-- (explicit keys, ON CONFLICT DO NOTHING), so a second load keeps the first load's dates.

-- ---------------------------------------------------------------------------------------------------
-- Production lots (orvex_pcp.parametro_lote), one per origin and the 'PR' production operation, and two
-- alternative deboning lots for the lot change (Alt+F9). Lot 101 checks the weight range and the piece
-- limits of the order item; lot 401 the piece limits.
-- Screens: station "Lote" (Label22), Alt+F9 lot change and its F3 lookup, label validation.
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pcp.parametro_lote (id_parametro_lote, codigo_empresa, numero_lote, descricao, origem, operacao,
                                      valida_peso, valida_qtde_peca, sobra_producao, amostra,
                                      retorno_materia_prima) VALUES
    (1, 1, 101, 'DESOSSA BOVINA - PRODUÇÃO',    'P', 'PR', 1, 1, 0, 0, 0),
    (2, 1, 102, 'DESOSSA BOVINA - SOBRAS',      'P', 'PR', 0, 0, 1, 0, 0),
    (3, 1, 103, 'DESOSSA BOVINA - AMOSTRAS',    'P', 'PR', 0, 0, 0, 1, 0),
    (4, 1, 201, 'MIÚDOS - PRODUÇÃO',            'M', 'PR', 0, 0, 0, 0, 0),
    (5, 1, 301, 'TENDAL - PRODUÇÃO',            'T', 'PR', 0, 0, 0, 0, 0),
    (6, 1, 401, 'EMBUTIDOS - PRODUÇÃO',         'E', 'PR', 0, 1, 0, 0, 0),
    (7, 1, 501, 'INDUSTRIALIZADOS - PRODUÇÃO',  'I', 'PR', 0, 0, 0, 0, 0),
    (8, 2, 601, 'DESOSSA SUÍNA - PRODUÇÃO',     'P', 'PR', 1, 0, 0, 0, 0)
ON CONFLICT DO NOTHING;

-- Users allowed per lot. The order items name their lot, which the user must also be allowed to use.
INSERT INTO orvex_pcp.parametro_lote_usuario (id_parametro_lote, usuario) VALUES
    (1, 'supervisor'), (1, 'operador'), (1, 'estorno'),
    (2, 'supervisor'), (2, 'operador'),
    (3, 'supervisor'),
    (4, 'supervisor'), (4, 'operador'),
    (5, 'supervisor'), (5, 'operador'),
    (6, 'supervisor'), (6, 'embutidos'),
    (7, 'supervisor'),
    (8, 'supervisor')
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Slaughter destinations and a sales order. Orders without a sales order take the domestic destination
-- (mercado_interno 1, tipo_destino 'D'): no piece control, slaughter lot printed on the label.
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pec.destino_abate (id_destino_abate, descricao, tipo_destino, mercado_interno,
        modelo_rastreabilidade, classificacao, utiliza_controle_peca, data_producao_data_abate,
        exige_etiqueta_interna, lote_abate_testeira) VALUES
    (1, 'MERCADO INTERNO', 'D', 1, 'N', 'NR', 0, 0, 0, 1),
    (2, 'EXPORTAÇÃO - CHINA', 'E', 0, 'S', 'EX', 0, 0, 1, 1)
ON CONFLICT DO NOTHING;

INSERT INTO orvex_ven.ordem_venda (id_ordem_venda, codigo_cliente, id_destino_abate) VALUES
    (9001, 502, 2)
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Production orders (orvex_pcp.tabela_pcp). Every active line has an open order scheduled today with
-- an open hour history, so every line can be logged in to:
--   1001 line 1  priority 1  the main deboning order (processes 1-4), company 1's default order
--   1002 line 1  priority 2  boxes must name their slaughter lots (lote_abate_etiqueta 1); also has
--                            ACÉM, so on line 1 ACÉM can be made for either order (order choice)
--   1003 line 2  offal, shown only inside its shift window (the whole day)
--   1004 line 3  carcass rail
--   1005 line 4  sausages
--   1006 line 5  processed food
--   1007 line 6  company 2, programmed for the company's production day (it starts at 06:00, so
--                before six it is still yesterday's)
--   1008 line 1  yesterday's order, closed: its boxes cannot be reversed any more
-- Screens: login (active order check), station order combo "Ordem Produção", product entry.
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pcp.tabela_pcp (id_tabela_pcp, descricao, id_linha_producao, id_ordem_venda, id_contrato,
        situacao, operacao, origem, prioridade, data_programacao, data_abate, data_encerramento,
        lote_abate_etiqueta) VALUES
    (1001, 'DESOSSA DIANTEIRO E TRASEIRO', 1, NULL, 1, 'A', 'P', 'P', 1,
        date_trunc('day', LOCALTIMESTAMP), date_trunc('day', LOCALTIMESTAMP) - interval '1 day', NULL, 0),
    (1002, 'DESOSSA COM LOTES DE ABATE', 1, NULL, NULL, 'A', 'P', 'P', 2,
        date_trunc('day', LOCALTIMESTAMP), date_trunc('day', LOCALTIMESTAMP) - interval '1 day', NULL, 1),
    (1003, 'MIÚDOS CONGELADOS', 2, NULL, NULL, 'A', 'P', 'M', 1,
        date_trunc('day', LOCALTIMESTAMP), date_trunc('day', LOCALTIMESTAMP) - interval '1 day', NULL, 0),
    (1004, 'CARCAÇAS PARA EXPEDIÇÃO', 3, NULL, NULL, 'A', 'P', 'T', 1,
        date_trunc('day', LOCALTIMESTAMP), date_trunc('day', LOCALTIMESTAMP) - interval '1 day', NULL, 0),
    (1005, 'EMBUTIDOS RESFRIADOS', 4, NULL, NULL, 'A', 'P', 'E', 1,
        date_trunc('day', LOCALTIMESTAMP), NULL, NULL, 0),
    (1006, 'INDUSTRIALIZADOS CONGELADOS', 5, NULL, NULL, 'A', 'P', 'I', 1,
        date_trunc('day', LOCALTIMESTAMP), NULL, NULL, 0),
    (1007, 'DESOSSA SUÍNA', 6, NULL, NULL, 'A', 'P', 'P', 1,
        date_trunc('day', LOCALTIMESTAMP - interval '6 hours'),
        date_trunc('day', LOCALTIMESTAMP - interval '6 hours') - interval '1 day', NULL, 0),
    (1008, 'DESOSSA DE ONTEM (ENCERRADA)', 1, 9001, NULL, 'E', 'P', 'P', 3,
        date_trunc('day', LOCALTIMESTAMP) - interval '1 day', date_trunc('day', LOCALTIMESTAMP) - interval '2 days',
        date_trunc('day', LOCALTIMESTAMP) - interval '6 hours', 0)
ON CONFLICT DO NOTHING;

-- Order 1003 is shown on the stations in one time window covering the whole day (start = end).
INSERT INTO orvex_pcp.turno_tabela_pcp (id_turno_tabela_pcp, id_tabela_pcp, hora_inicio, hora_fim) VALUES
    (1, 1003, '00:00', '00:00')
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Production parameters of the companies (orvex_pcp.parametros).
-- Company 1: movement types 10/11/12; production day starts at midnight; automatic weighing on by
--   default on offal and processed lines; shelf control on offal lines; carcass trolley 1.5 kg and hook
--   rack 2.0 kg; stop control with 10 idle minutes; last-label reversal with motive 1 within 300 s;
--   2 second copies per box; at most 50 multiple labels; production control (orders must be started:
--   open hour history); production by place; print dates up to 2 days away; homogeneous pallet
--   layout 4; sample pre-labels must have been collected.
-- Company 2: the production day starts at 06:00; no stop control, no production control; the product
--   must be entered again after each box; no reversal motive, so "Est. Última" asks for one; no
--   homogeneous pallet layout; second copies not allowed (limit 0).
-- Screens: station start-up and all weighing screens.
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pcp.parametros (id_parametros, codigo_empresa, id_tabela_pcp, producao, reprocessamento,
        reclassificacao, tipo_mov_industrializado, miudos, desossa, hora_inicio_dia, atualiza_tara_embalagem,
        informar_layout_reprocesso, impressao_automatica_producao, impressao_automatica_miudos,
        impressao_automatica_tendal, utiliza_estocagem_producao, utiliza_estocagem_miudos, tara_carretilha,
        tara_gancheira, desmontar_pallet_ler_etq_exp, imprime_lote_abate_testeira, utiliza_controle_paradas,
        tempo_ocioso_ctrl_paradas, id_motivo_estorno, limite_tempo_estorno_etiqueta,
        utiliza_coleta_amostra_lote, quantidade_segunda_via, confirmar_produto_saida_prod,
        quantidade_max_etiq_multipla, utiliza_controle_producao, producao_por_local, dias_limite_producao,
        layout_pallet_homogeneo) VALUES
    (1, 1, 1001, 10, 11, 12, 10, 1, 1, NULL, 0,
        0, 0, 1,
        0, 0, 1, 1.5,
        2.0, 0, 1, 1,
        10, 1, 300,
        1, 2, 0,
        50, 1, 1, 2,
        4),
    (2, 2, NULL, 10, NULL, NULL, 10, 1, 1, TIMESTAMP '1899-12-30 06:00:00', 0,
        0, 0, 0,
        0, 0, 0, 0,
        0, 0, 0, 0,
        NULL, NULL, NULL,
        0, NULL, 1,
        NULL, 0, 0, 1,
        NULL)
ON CONFLICT DO NOTHING;

-- Production places of the users of company 1 (it produces by place): operador has two, the first
-- (SALA DE DESOSSA 1) is recorded on its boxes. Screen: login.
INSERT INTO orvex_pcp.local_producao_usuario (id_parametros, id_local_producao, usuario) VALUES
    (1, 1, 'supervisor'),
    (1, 1, 'operador'),
    (1, 2, 'operador'),
    (1, 3, 'embutidos'),
    (1, 1, 'estorno')
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Order items (orvex_pcp.item_tabela_pcp): id = order * 100 + n. Quantities in kg ('P') or boxes
-- ('U'); piece limits from the product; quantidade_produzida (manual postings) is 0 everywhere, so the
-- station may label them all. Notable items:
--   100101 ACÉM, process 1: weight limits 14-26 kg, label language 2 (English) and the export layout 2
--          as secondary layout (two labels per box)
--   100102 CONTRAFILÉ: pallets of 4 boxes with pallet layout 4, one pallet per workstation, closed
--          pallets stored at address 1
--   100105 PATINHO: 200 boxes, internal labels required
--   100110 APARAS in process 4 (no label printed)
--   100202 ACÉM on order 1002: prints the slaughter date of reprocessing ("Data Abate(Rep.)")
--   100301 FÍGADO: order tare 0.900 kg (replaces the box tare), 365 days validity, frozen 1 day later,
--          weight limits 15-20 kg
--   100302 CORAÇÃO: 10 boxes (10 % tolerance) of which 8 are made: the item closes after 2 more
--   100402 QUARTO TRASEIRO: label date fixed by the order (the print date cannot be changed)
--   100501 LINGUIÇA: pallets of 100 kg with the company's homogeneous pallet layout, shared by all
--          workstations
--   100702 PERNIL (company 2): asks for pallets but company 2 has no pallet layout, so entering 6002
--          shows "Não existe Layout Pallet Homogêneo configurado ..."
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,
        prioridade_producao, id_processo, id_parametro_lote, id_idioma, quantidade_produzir, tolerancia,
        quantidade_produzida, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas, limite_minimo_peso,
        limite_maximo_peso, tara_ordem_producao, dias_validade, dias_congelamento, data_etiqueta, data_abate,
        imprime_validade, imprimir_data_abate_reprocesso, id_layout_exp_secundario, imprime_etiqueta_pallet,
        id_layout_etiqueta_pallet, quantidade_produzida_pallet, unidade_produzida_pallet, pallet_distinto,
        enderecar_automaticamente, id_endereco_almoxarifado, codigo_almoxarifado)
SELECT v.id, v.id / 100, v.seq, v.situacao,
       v.prioridade, v.processo, v.lote, v.idioma, v.quantidade, v.tolerancia,
       0, v.unidade, p.qtde_min_pecas, p.qtde_max_pecas, v.peso_min,
       v.peso_max, v.tara_ordem, v.dias_validade, v.dias_congelamento,
       CASE WHEN v.data_etiqueta_hoje = 1 THEN date_trunc('day', LOCALTIMESTAMP) END,
       CASE WHEN v.abate_rep = 1 THEN date_trunc('day', LOCALTIMESTAMP) - interval '1 day' END,
       1, v.abate_rep, v.secundario, v.pallet,
       v.layout_pallet, v.qtd_pallet, v.unidade_pallet, v.pallet_distinto,
       v.enderecar, v.endereco, v.almox_pallet
  FROM (VALUES
    (100101, 101, 'A', 1, 1, 1, 2, 5000, 0, 'P', 14.0, 26.0, NULL, NULL, NULL, 0, 0, 2, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100102, 102, 'A', 2, 1, 1, 1, 3000, 0, 'P', NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 1, 4, 4, 'C', 1, 1, 1, 2),
    (100103, 103, 'A', 1, 2, 1, 1, 2000, 0, 'P', NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100104, 104, 'A', 2, 2, 1, 1, 1000, 0, 'P', NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100105, 105, 'A', 3, 2, 1, 1,  200, 0, 'U', NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100106, 101, 'A', 1, 3, 1, 1,  800, 0, 'P', NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100107, 120, 'A', 2, 3, 1, 1, 1500, 0, 'P', NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100108, 107, 'A', 3, 1, 1, 1,  500, 0, 'P', NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100109, 108, 'A', 4, 1, 1, 1,  500, 0, 'P', NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100110, 121, 'A', 1, 4, 1, 1,  300, 0, 'P', NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100201, 106, 'A', 1, 1, 1, 1, 1200, 0, 'P', NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100202, 101, 'A', 2, 1, 1, 1, 1000, 0, 'P', NULL, NULL, NULL, NULL, NULL, 0, 1, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100301, 109, 'A', 1, NULL, 4, 1, 2500, 0, 'P', 15.0, 20.0, 0.900, 365, 1, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100302, 110, 'A', 2, NULL, 4, 1,   10, 10, 'U', NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100303, 111, 'A', 3, NULL, 4, 1,  800, 0, 'P', NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100401, 112, 'A', 1, NULL, 5, 1,  300, 0, 'U', NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100402, 113, 'A', 2, NULL, 5, 1, 6000, 0, 'P', NULL, NULL, NULL, NULL, NULL, 1, 0, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100501, 114, 'A', 1, NULL, 6, 1, 1500, 0, 'P', NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 1, NULL, 100, 'K', 0, 0, NULL, 2),
    (100502, 115, 'A', 2, NULL, 6, 1, 1200, 0, 'P', NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100601, 116, 'A', 1, NULL, 7, 1,  400, 0, 'U', NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100602, 117, 'A', 2, NULL, 7, 1,  600, 0, 'P', NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100701, 118, 'A', 1, NULL, 8, 1, 4000, 0, 'P', 15.0, 25.0, NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100702, 119, 'A', 2, NULL, 8, 1, 3500, 0, 'P', NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 1, NULL, 10, 'C', 0, 0, NULL, 4),
    (100801, 101, 'C', 1, 1, 1, 1,   40, 0, 'P', NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL),
    (100802, 103, 'C', 2, 2, 1, 1,   40, 0, 'P', NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, 0, NULL, NULL)
  ) AS v(id, seq, situacao, prioridade, processo, lote, idioma, quantidade, tolerancia, unidade, peso_min,
         peso_max, tara_ordem, dias_validade, dias_congelamento, data_etiqueta_hoje, abate_rep, secundario,
         pallet, layout_pallet, qtd_pallet, unidade_pallet, pallet_distinto, enderecar, endereco,
         almox_pallet)
  JOIN orvex_ven.produto p ON p.sequencial_produto = v.seq
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Hour histories: the running state of each order ('A' or 'S' with no end = running). Order 1001 ran,
-- paused for a quarter of an hour ('P') and runs again; 1003 runs in state 'S'; 1008 ended yesterday.
-- Screens: login ("Não existe Ordem de Produção ativa ..." for lines without one), order search with
-- production control (company 1), products-of-the-process grid.
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp, situacao,
                                                  data_inicio, data_fim) VALUES
    (1, 1001, 'A', LOCALTIMESTAMP - interval '5 hours', LOCALTIMESTAMP - interval '4 hours'),
    (2, 1001, 'P', LOCALTIMESTAMP - interval '4 hours', LOCALTIMESTAMP - interval '225 minutes'),
    (3, 1001, 'A', LOCALTIMESTAMP - interval '225 minutes', NULL),
    (4, 1002, 'A', LOCALTIMESTAMP - interval '4 hours', NULL),
    (5, 1003, 'S', LOCALTIMESTAMP - interval '4 hours', NULL),
    (6, 1004, 'A', LOCALTIMESTAMP - interval '4 hours', NULL),
    (7, 1005, 'A', LOCALTIMESTAMP - interval '4 hours', NULL),
    (8, 1006, 'A', LOCALTIMESTAMP - interval '4 hours', NULL),
    (9, 1007, 'A', LOCALTIMESTAMP - interval '4 hours', NULL),
    (10, 1008, 'A', date_trunc('day', LOCALTIMESTAMP) - interval '18 hours',
                    date_trunc('day', LOCALTIMESTAMP) - interval '6 hours')
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Slaughter lots of yesterday's cattle purchase. Order 1002 received lots of sequence 1 and 2 (through
-- its input order 1); sequence 3 belongs to order 1001, so typing 3 on order 1002 shows "Lote de
-- Abate 3 não informado na Matéria-Prima da OP!". Screen: "Lote Abate (F3)" grid on order 1002
-- (product 1006, MÚSCULO).
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate) VALUES
    (1, 1, date_trunc('day', LOCALTIMESTAMP) - interval '1 day')
ON CONFLICT DO NOTHING;

INSERT INTO orvex_pec.lote_abate (id_lote_abate, numero_lote, sequencia, id_ordem_compra_gado) VALUES
    (1, 1501, 1, 1),
    (2, 1502, 2, 1),
    (3, 1503, 3, 1)
ON CONFLICT DO NOTHING;

INSERT INTO orvex_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_linha_producao, id_recepcao_produto,
                                      id_recepcao_item_rastreado) VALUES
    (1, 1002, 1, NULL, NULL),
    (2, 1001, 1, NULL, NULL)
ON CONFLICT DO NOTHING;

INSERT INTO orvex_pcp.ordem_producao_lote (id_ordem_producao, id_lote_abate) VALUES
    (1, 1),
    (1, 2),
    (2, 3)
ON CONFLICT DO NOTHING;

-- Slaughter registrations of two animals by badge (marked when a classification label is printed).
INSERT INTO orvex_pec.registro_abate (id_registro_abate, codigo_empresa, cracha, data_abate, imprimiu,
                                      segunda_via, usuario_segunda_via) VALUES
    (1, 1, '12340001', date_trunc('day', LOCALTIMESTAMP) - interval '1 day', 0, 0, NULL),
    (2, 1, '56780002', date_trunc('day', LOCALTIMESTAMP) - interval '1 day', 1, 0, NULL)
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Pallets of item 100102 (CONTRAFILÉ) at ESTACAO-DEMO: pallet 1 is closed (4 boxes, stored at address 1),
-- pallet 2 is open with 1 box of 4. Screens: pallet panel (F4 "Encerrar", F6 "Reabrir"), reversal of a
-- box of a closed pallet (asks before printing a new pallet label).
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pcp.pallet (id_pallet, sequencial_produto, id_item_tabela_pcp, situacao, tipo, origem,
        nome_terminal, data_abertura, usuario_abertura, codigo_almoxarifado, id_camara, desmontar_automatico,
        tara_pallet, tara_rack, tara_strech, tara_cantoneira, id_endereco_almoxarifado, data_alocacao,
        usuario_alocacao) VALUES
    (1, 102, 100102, 'C', 'N', 'P', 'ESTACAO-DEMO', LOCALTIMESTAMP - interval '150 minutes', 'supervisor', 2, 1, 0,
        0, 0, 0, 0, 1, LOCALTIMESTAMP - interval '120 minutes', 'supervisor'),
    (2, 102, 100102, 'I', 'N', 'P', 'ESTACAO-DEMO', LOCALTIMESTAMP - interval '120 minutes', 'supervisor', 2, NULL, 0,
        0, 0, 0, 0, NULL, NULL, NULL)
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Boxes already produced (orvex_pcp.lote_entrada), keys 5001.. and box numbers 1..32 of the box number
-- sequence, written as the company numbers them (company 1: 9 digits + factory code 007; company 2:
-- 9 digits). Tares follow the product's packaging (box + pieces x individual packaging). Notable boxes:
--   000000002007 shipped            000000003007 reversed          000000004007 one second copy
--   000000005007..8007 on closed pallet 1, 000000009007 on open pallet 2
--   000000010007 variable standard weight (weighed 20.350, recorded 20.000)
--   000000011007 made from pre-label 503     000000012007 holds internal labels 1 and 2
--   000000013007 attached to a sales-order lot (the detail dialog does not find it)
--   000000014007 slaughter lots 1501 (2 pieces) and 1502 (2 pieces)
--   000000023007 on shelf A-1, position 1
--   000000029007, 000000030007 yesterday, closed order 1008
--   000000031007 made at ESTACAO-2         000000032007 the newest box of ESTACAO-DEMO on order 1001
--   000000028    company 2
-- Screens: production summary grid, F8 last label, F10 second copy, F11/Alt+F11 reversal, detail
-- dialog (type or scan a number), "Saldo Produção", products-of-the-process progress.
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, id_linha_producao,
        id_tabela_pcp, id_item_tabela_pcp, id_parametro_lote, id_idioma, id_processo, id_local_producao,
        id_pallet, id_item_pedido_lote, nome_terminal, data_producao, data_impressa, data_validade,
        data_etiqueta, usuario_criacao, peso, peso_padrao_real, tara_total, tara_embalagem, tara_caixa,
        qtde_vara, tara_total_vara, peso_recipiente, quantidade, tipo_embalagem, tipo_movimento,
        especie_movimento, codigo_sif, agruparprocesso, utiliza_processo_producao, producao, reimpressao,
        reprocessamento, cancelado, segunda_via, expedido, estorno)
SELECT v.id,
       lpad(CAST(v.n AS text), 9, '0')
         || CASE WHEN pne.imprime_empresa = 1 THEN lpad(lp.codigo_fabrica, 3, '0') ELSE '' END,
       i.sequencial_produto, t.id_linha_producao,
       t.id_tabela_pcp, i.id_item_tabela_pcp, i.id_parametro_lote, i.id_idioma, i.id_processo,
       CASE WHEN lp.codigo_empresa = 1 THEN 1 END,
       v.pallet, v.pedido_lote, v.terminal,
       date_trunc('day', LOCALTIMESTAMP) - make_interval(days => v.dias),
       date_trunc('day', LOCALTIMESTAMP) - make_interval(days => v.dias),
       date_trunc('day', LOCALTIMESTAMP) - make_interval(days => v.dias)
         + make_interval(days => coalesce(i.dias_validade, p.dias_validade)),
       LOCALTIMESTAMP - make_interval(mins => v.minutos), v.usuario,
       v.peso, v.peso_real,
       coalesce(nullif(i.tara_ordem_producao, 0), e.peso, 0) + v.pecas * coalesce(p.embalagem_individual, 0),
       0, coalesce(nullif(i.tara_ordem_producao, 0), e.peso, 0),
       0, 0, 0, v.pecas, 1, 10,
       'PRD', emp.sif, lpp.agrupar, CASE WHEN coalesce(lpp.possui_processo_irmao, 0) > 1 THEN 1 ELSE 0 END,
       v.producao, 0,
       0, v.estorno, v.segunda_via, v.expedido, v.estorno
  FROM (VALUES
    (5001,  1, 100101, 19.850, NULL::numeric, 4, 180, 'ESTACAO-DEMO', NULL::bigint, NULL::bigint, 'supervisor', 0, 1, 0, 0, 0),
    (5002,  2, 100101, 20.120, NULL, 4, 170, 'ESTACAO-DEMO', NULL, NULL, 'supervisor', 0, 1, 0, 0, 1),
    (5003,  3, 100101, 18.730, NULL, 4, 160, 'ESTACAO-DEMO', NULL, NULL, 'supervisor', 0, 0, 1, 0, 0),
    (5004,  4, 100101, 20.440, NULL, 5, 150, 'ESTACAO-DEMO', NULL, NULL, 'operador',   0, 1, 0, 1, 0),
    (5005,  5, 100102, 18.000, NULL, 3, 140, 'ESTACAO-DEMO', 1, NULL, 'supervisor', 0, 1, 0, 0, 0),
    (5006,  6, 100102, 18.000, NULL, 3, 135, 'ESTACAO-DEMO', 1, NULL, 'supervisor', 0, 1, 0, 0, 0),
    (5007,  7, 100102, 18.000, NULL, 3, 130, 'ESTACAO-DEMO', 1, NULL, 'supervisor', 0, 1, 0, 0, 0),
    (5008,  8, 100102, 18.000, NULL, 3, 125, 'ESTACAO-DEMO', 1, NULL, 'supervisor', 0, 1, 0, 0, 0),
    (5009,  9, 100102, 18.000, NULL, 3,  60, 'ESTACAO-DEMO', 2, NULL, 'supervisor', 0, 1, 0, 0, 0),
    (5010, 10, 100103, 20.000, 20.350, 12, 110, 'ESTACAO-DEMO', NULL, NULL, 'supervisor', 0, 1, 0, 0, 0),
    (5011, 11, 100104, 10.050, NULL, 8, 100, 'ESTACAO-DEMO', NULL, NULL, 'supervisor', 0, 1, 0, 0, 0),
    (5012, 12, 100105, 19.600, NULL, 2,  90, 'ESTACAO-DEMO', NULL, NULL, 'supervisor', 0, 1, 0, 0, 0),
    (5013, 13, 100101, 19.990, NULL, 4,  80, 'ESTACAO-DEMO', NULL, 7001, 'supervisor', 0, 1, 0, 0, 0),
    (5014, 14, 100201, 20.300, NULL, 4,  70, 'ESTACAO-DEMO', NULL, NULL, 'supervisor', 0, 1, 0, 0, 0),
    (5015, 15, 100302, 12.100, NULL, 1, 200, 'ESTACAO-DEMO', NULL, NULL, 'operador', 0, 1, 0, 0, 0),
    (5016, 16, 100302, 12.050, NULL, 1, 195, 'ESTACAO-DEMO', NULL, NULL, 'operador', 0, 1, 0, 0, 0),
    (5017, 17, 100302, 11.980, NULL, 1, 190, 'ESTACAO-DEMO', NULL, NULL, 'operador', 0, 1, 0, 0, 0),
    (5018, 18, 100302, 12.200, NULL, 1, 185, 'ESTACAO-DEMO', NULL, NULL, 'operador', 0, 1, 0, 0, 0),
    (5019, 19, 100302, 12.120, NULL, 1, 180, 'ESTACAO-DEMO', NULL, NULL, 'operador', 0, 1, 0, 0, 0),
    (5020, 20, 100302, 11.900, NULL, 1, 175, 'ESTACAO-DEMO', NULL, NULL, 'operador', 0, 1, 0, 0, 0),
    (5021, 21, 100302, 12.010, NULL, 1, 170, 'ESTACAO-DEMO', NULL, NULL, 'operador', 0, 1, 0, 0, 0),
    (5022, 22, 100302, 12.080, NULL, 1, 165, 'ESTACAO-DEMO', NULL, NULL, 'operador', 0, 1, 0, 0, 0),
    (5023, 23, 100303, 12.250, NULL, 1,  50, 'ESTACAO-DEMO', NULL, NULL, 'operador', 0, 1, 0, 0, 0),
    (5024, 24, 100301, 17.900, NULL, 1,  45, 'ESTACAO-DEMO', NULL, NULL, 'operador', 0, 1, 0, 0, 0),
    (5025, 25, 100401, 128.400, NULL, 1, 40, 'ESTACAO-DEMO', NULL, NULL, 'supervisor', 0, 1, 0, 0, 0),
    (5026, 26, 100501, 10.000, NULL, 20, 35, 'ESTACAO-DEMO', NULL, NULL, 'embutidos', 0, 1, 0, 0, 0),
    (5027, 27, 100601, 6.000, NULL, 1,  30, 'ESTACAO-DEMO', NULL, NULL, 'supervisor', 0, 1, 0, 0, 0),
    (5028, 28, 100701, 19.870, NULL, 6,  25, 'ESTACAO-DEMO', NULL, NULL, 'supervisor', 0, 1, 0, 0, 0),
    (5029, 29, 100801, 20.010, NULL, 4, 1260, 'ESTACAO-DEMO', NULL, NULL, 'supervisor', 1, 1, 0, 0, 0),
    (5030, 30, 100802, 20.000, 19.880, 12, 1250, 'ESTACAO-DEMO', NULL, NULL, 'supervisor', 1, 1, 0, 0, 0),
    (5031, 31, 100101, 20.250, NULL, 4,  20, 'ESTACAO-2', NULL, NULL, 'operador', 0, 1, 0, 0, 0),
    (5032, 32, 100101, 19.760, NULL, 4,   5, 'ESTACAO-DEMO', NULL, NULL, 'supervisor', 0, 1, 0, 0, 0)
  ) AS v(id, n, item, peso, peso_real, pecas, minutos, terminal, pallet, pedido_lote, usuario, dias, producao,
         estorno, segunda_via, expedido)
  JOIN orvex_pcp.item_tabela_pcp i ON i.id_item_tabela_pcp = v.item
  JOIN orvex_pcp.tabela_pcp t ON t.id_tabela_pcp = i.id_tabela_pcp
  JOIN orvex_pcp.linha_producao lp ON lp.id_linha_producao = t.id_linha_producao
  JOIN orvex_fis.empresa emp ON emp.codigo_empresa = lp.codigo_empresa
  JOIN orvex_pcp.parametro_numero_etiqueta pne ON pne.codigo_empresa = lp.codigo_empresa
  JOIN orvex_ven.produto p ON p.sequencial_produto = i.sequencial_produto
  LEFT JOIN orvex_ven.embalagem e ON e.id_embalagem = p.id_embalagem
  LEFT JOIN orvex_pcp.linha_producao_processo lpp ON lpp.id_linha_producao = t.id_linha_producao
                                                AND lpp.id_processo = i.id_processo
ON CONFLICT DO NOTHING;

-- The reversal of box 000000003007 (motive 1), the second copy of box 000000004007 (motive 2), the
-- slaughter-lot links of box 000000014007 and the pre-label use of box 000000011007.
INSERT INTO orvex_pcp.estorno_lote_entrada (id_estorno_lote_entrada, id_lote_entrada, id_motivo_estorno, usuario,
                                            data, id_pallet, producao_anterior) VALUES
    (1, 5003, 1, 'supervisor', LOCALTIMESTAMP - interval '155 minutes', NULL, 1)
ON CONFLICT DO NOTHING;

INSERT INTO orvex_pcp.segunda_via (id_segunda_via, id_lote_entrada, id_motivo_segunda_via, estacao) VALUES
    (1, 5004, 2, 'ESTACAO-DEMO')
ON CONFLICT DO NOTHING;

INSERT INTO orvex_pcp.lote_entrada_lote_abate (id_lote_entrada_lote_abate, id_lote_entrada, id_lote_abate,
                                               quantidade_peca) VALUES
    (1, 5014, 1, 2),
    (2, 5014, 2, 2)
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Shelves for offal (company 1 stores offal on shelves): two shelves of LÍNGUA (2003) in aisle A and a
-- loose shelf in aisle B, 4 and 3 positions on level 1. Box 000000023007 takes the first position.
-- Screen: printing product 2003 on line 2 places the box on the next free position.
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pcp.prateleira (id_prateleira, sequencial_produto, corredor, numero_prateleira) VALUES
    (1, 111, 'A', 1),
    (2, 111, 'A', 2),
    (3, NULL, 'B', 1)
ON CONFLICT DO NOTHING;

INSERT INTO orvex_pcp.item_prateleira (id_item_prateleira, id_prateleira, nivel, ordem, id_lote_entrada) VALUES
    (101, 1, 1, 1, 5023), (102, 1, 1, 2, NULL), (103, 1, 1, 3, NULL), (104, 1, 1, 4, NULL),
    (201, 2, 1, 1, NULL), (202, 2, 1, 2, NULL), (203, 2, 1, 3, NULL), (204, 2, 1, 4, NULL),
    (301, 3, 1, 1, NULL), (302, 3, 1, 2, NULL), (303, 3, 1, 3, NULL)
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Internal labels: 22 digits = order item (10) + product code (8) + label number (4). Labels 1-8 are
-- for item 100105 (PATINHO, product 1005); 1 and 2 are already in box 000000012007; 9 belongs to item
-- 100101 (ACÉM) and is refused when reading PATINHO's labels.
-- Screen: F3 "Etiquetas Lidas" on product 1005 (order 1001, line 1), or typing a label into "Produto".
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pcp.etiqueta_interna (id_etiqueta_interna, codigo_barra, id_lote_entrada)
SELECT n, '0000100105' || '00001005' || lpad(CAST(n AS text), 4, '0'), CASE WHEN n <= 2 THEN 5012 END
  FROM generate_series(1, 8) AS n
ON CONFLICT DO NOTHING;

INSERT INTO orvex_pcp.etiqueta_interna (id_etiqueta_interna, codigo_barra, id_lote_entrada) VALUES
    (9, '0000100101' || '00001001' || '0001', NULL)
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Pre-labels of FRALDINHA (1004) packed on line 1's conveyor. Read as 19 characters: product code in 9
-- digits + pre-label number in 10 digits, e.g. 0000010040000000501.
--   501 free, order 1001, 8 pieces           502 sample not yet collected (refused)
--   503 already turned into box 000000011007 ("ERROR_0005")
--   504 belongs to order 1002 (refused on order 1001)
--   505 no order (accepted on any), sample collected    506 also has the alphanumeric id PE00506
-- Screen: F9 "Leitura de Pré-Etiqueta" on line 1 with product 1004.
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, sequencial_produto, id_linha_producao, id_tabela_pcp,
                                    pecas, amostra, data_coleta_amostra) VALUES
    (501, NULL,      104, 1, 1001, 8, 'N', NULL),
    (502, NULL,      104, 1, 1001, 8, 'S', NULL),
    (503, NULL,      104, 1, 1001, 8, 'N', NULL),
    (504, NULL,      104, 1, 1002, 8, 'N', NULL),
    (505, NULL,      104, 1, 0,    6, 'S', LOCALTIMESTAMP - interval '1 hour'),
    (506, 'PE00506', 104, 1, 1001, 7, 'N', NULL)
ON CONFLICT DO NOTHING;

INSERT INTO orvex_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta,
        id_lote_entrada, id_tabela_pcp, data_producao, data_criacao, usuario_criacao, string_plc, mensagem_erro,
        origem_automatica) VALUES
    (1, 1, 503, 5011, 1001, date_trunc('day', LOCALTIMESTAMP), LOCALTIMESTAMP - interval '100 minutes',
        'supervisor', '0000010040000000503%08%10050g', 'Gerado Lote Entrada (Saída de Produção)', 0)
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- A production stop of ESTACAO-DEMO earlier today, already finished (waiting for carcasses). No stop is
-- left open, so the stop form does not appear at start-up.
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pcp.controle_parada_producao (id_controle_parada_producao, id_linha_producao, id_tabela_pcp,
        estacao_trabalho, data_hora_inicio, operador, origem_parada, data_hora_final,
        id_categoria_parada_motivo) VALUES
    (1, 1, 1001, 'ESTACAO-DEMO', LOCALTIMESTAMP - interval '150 minutes', 'operador', 1,
        LOCALTIMESTAMP - interval '140 minutes', 22)
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Order labels ("Etiqueta O.P(F7)" on line 1). A plain order number (1001) selects that order and the
-- first product of the login's process. The label OP0000010011003 (order 1001, product 1003) follows
-- its item 100103 to the deboning weighing below, which put PICANHA into order 1002 (input order 1); the
-- technical sheet of MÚSCULO (1006) uses PICANHA's material, so the label selects order 1002.
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto, peso,
        data_movimento, nome_terminal, id_lote_entrada, pesagem_gerada_processo_autom) VALUES
    (1, 1, 103, 20.150, LOCALTIMESTAMP - interval '3 hours', 'ESTACAO-DEMO', NULL, 0)
ON CONFLICT DO NOTHING;

INSERT INTO orvex_pcp.saida_producao_processos (id_saida_producao_processos, id_item_tabela_pcp_origem,
                                                id_pesagem_desossa) VALUES
    (1, 100103, 1)
ON CONFLICT DO NOTHING;

INSERT INTO orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, sequencial_produto, especie, codigo_material) VALUES
    (1, 106, 'M', 7103)
ON CONFLICT DO NOTHING;
