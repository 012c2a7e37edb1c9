-- Demonstration plant (1 of 4): companies, configuration, users and their rights, production lines,
-- processes, production places, workstations and their scales.
--
-- Loading again changes nothing: every insert ends with ON CONFLICT DO NOTHING, and the keys are
-- written explicitly (the sequences are set past them in 90_sequences.sql). The user names are the
-- lower-case database roles of erp/demo/users.tsv; erp/load creates the roles after this data.

-- ---------------------------------------------------------------------------------------------------
-- Companies. Company 1 is the main plant (all lines but one), company 2 a branch with one deboning
-- line. The SIF number is printed on the labels.
-- Screens: login (line list by company grant), station title, labels.
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social, sif) VALUES
    (1, 'FRIGORÍFICO SERRA AZUL LTDA', '1234'),
    (2, 'SERRA AZUL ALIMENTOS - FILIAL PARANÁ', '4321')
ON CONFLICT DO NOTHING;

-- Which companies each user may work for (orvex.permissao_empresa): supervisor both, the others only
-- company 1. Screen: login (the branch's line is offered to supervisor only).
INSERT INTO orvex.usuario_empresa (usuario, codigo_empresa) VALUES
    ('supervisor', 1),
    ('supervisor', 2),
    ('operador', 1),
    ('embutidos', 1),
    ('estorno', 1)
ON CONFLICT DO NOTHING;

-- Company-independent switches: no weight file (the scales are read from their ports), no yield checks,
-- the slaughter date may be printed, reversals take effect at once (no approval workflow).
-- Screens: login (arquivo_balanca), reversal closing message.
INSERT INTO orvex.config_orvex (id_config_orvex, arquivo_balanca, permite_data_abate_impres_etq,
                                utiliza_rendimento, utiliza_wf_producao)
VALUES (1, NULL, 1, 0, 0)
ON CONFLICT DO NOTHING;

-- Slaughter module parameters: company 1 is enabled for the European Union, company 2 is not.
INSERT INTO orvex_pec.parametros (codigo_empresa, habilitado_ue) VALUES
    (1, 1),
    (2, 0)
ON CONFLICT DO NOTHING;

-- Customers and a supply contract (shown by the production balance window when an order has them).
INSERT INTO orvex_fin.cliente (codigo_cliente, razao_social) VALUES
    (501, 'SUPERMERCADOS BOM PREÇO S.A.'),
    (502, 'BEIJING MEAT IMPORT CO. LTD.')
ON CONFLICT DO NOTHING;

INSERT INTO orvex_pcp.contrato (id_contrato, descricao, codigo_cliente) VALUES
    (1, 'CONTRATO ANUAL CORTES RESFRIADOS 2026', 501)
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Employees and their rights at the station (columns of orvex_rh.funcionario):
--   supervisor  every right; standard weight; lot change without asking a password
--   operador    deboning, offal and carcass-rail lines; may change the lot but must confirm it with a
--               password; no second copy, no reprint, no print-date change, no standard weight
--   embutidos   sausage lines only; standard weight
--   estorno     deboning lines (so that it can log in); reversal of the last label only (see
--               parametro_usuario_estorno below)
-- Screens: login (lines by right), station (standard weight, print date), F10/F8 (second copy, last
-- label), Alt+F9 (lot change).
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_rh.funcionario (id_funcionario, nome, username,
        imprimir_etiqueta_desossa, imprimir_etiqueta_miudos, imprimir_etiqueta_tendal,
        imprimir_etiqueta_embutidos, imprimir_etiq_industrializado,
        permite_alterar_data_impressa, permite_alterar_lote_imp_eqta, permite_impressao_2_via,
        permite_reimpressao_etiquetas, solicita_senha_altera_lote, utiliza_peso_padrao) VALUES
    (1, 'SUPERVISOR DE PRODUÇÃO',  'supervisor', 1, 1, 1, 1, 1,  1, 1, 1, 1,  0, 1),
    (2, 'OPERADOR DE BALANÇA',     'operador',   1, 1, 1, 0, 0,  0, 1, 0, 0,  1, 0),
    (3, 'OPERADOR DE EMBUTIDOS',   'embutidos',  0, 0, 0, 1, 0,  0, 0, 0, 0,  0, 1),
    (4, 'ENCARREGADO DE ESTORNOS', 'estorno',    1, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0)
ON CONFLICT DO NOTHING;

-- Reversal rights per user and company: 'T' any box (F11) and the last one (Alt+F11), 'U' the last one
-- only; forma_leitura 'A' lets the box be read or typed. operador and embutidos have no row: both
-- reversal buttons stay disabled. Company 2 has a row for supervisor only.
-- Screens: station buttons "<F11>&Estorno" and "<Alt+F11>&Est. Última", detail dialog (reader/manual).
INSERT INTO orvex_pcp.parametro_usuario_estorno (usuario, codigo_empresa, tipo_permissao_estorno,
                                                 forma_leitura) VALUES
    ('supervisor', 1, 'T', 'A'),
    ('supervisor', 2, 'T', 'M'),
    ('estorno',    1, 'U', 'A')
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Stock movement types and stock rooms. Production books movement type 10 (kind 'PRD'); 11 and 12 are
-- the reprocessing and reclassification types of the production parameters.
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, codigo_especie) VALUES
    (10, 'ENTRADA DE PRODUÇÃO', 'PRD'),
    (11, 'REPROCESSAMENTO', 'REP'),
    (12, 'RECLASSIFICAÇÃO', 'RCL')
ON CONFLICT DO NOTHING;

INSERT INTO orvex_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) VALUES
    (1, 1, 'PRODUÇÃO - SALA DE DESOSSA'),
    (2, 1, 'CÂMARA DE ESTOCAGEM DE RESFRIADOS'),
    (3, 1, 'CÂMARA DE CONGELADOS'),
    (4, 2, 'PRODUÇÃO - FILIAL PARANÁ')
ON CONFLICT DO NOTHING;

-- Materials parameters: a production date may lie at most 3 days ahead (company 1), 1 day (company 2).
INSERT INTO orvex_mat.parametro_materiais (codigo_empresa, dias_futuros_estoque) VALUES
    (1, 3),
    (2, 1)
ON CONFLICT DO NOTHING;

-- A storage address in the cold chamber where full pallets of item 100102 are stored automatically.
-- Screen: pallet closing (F4) with automatic addressing.
INSERT INTO orvex_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, id_camara,
                                             descricao) VALUES
    (1, 2, 1, 'CÂMARA 01 - RUA A - POSIÇÃO 01')
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Production lines, one of each process type, plus the branch's line and an inactive one:
--   1 DESOSSA BOVINA           D  with production stages (processes 1-5), order choice allowed,
--                                 pieces typed, order label field (F7), pre-labels (conveyor)
--   2 MIÚDOS BOVINOS           M  no stages, one order only, pieces fixed to 1
--   3 TENDAL - CARCAÇAS        T  carcass rail
--   4 EMBUTIDOS                E  sausages, pieces typed
--   5 INDUSTRIALIZADOS         I  product identified by GTIN-13 barcode only (barcode mode)
--   6 DESOSSA SUÍNA - FILIAL   D  company 2
--   7 DESOSSA - LINHA ANTIGA   D  inactive (never offered at login)
-- Company 1 appends the factory code 7 to its box numbers (parametro_numero_etiqueta below).
-- Screens: login (line and process lists), station layout (process panels, "Saldo Produção",
-- "Etiqueta O.P(F7)"), product entry (barcode mode), pieces field, print date check box.
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo,
        codigo_almoxarifado_producao, codigo_fabrica, desativar_controle_pc_produz, permite_selecionar_op,
        lote_abate_etiqueta_op_destino, informar_qtde_pecas, possui_etapas_producao,
        localiza_op_said_prod_codbarra, identifica_produto_produzir, permite_alt_dt_impres_sd_prd,
        id_layout_etq_entrada_desossa, utiliza_esteira_automatizada, obriga_ordem_recebimento_op,
        utiliza_pre_etq_quantidade, pre_etiqueta_saida_producao, fornecedor_esteira_automat,
        pre_etiqueta_idalfanumerico) VALUES
    (1, 1, 'DESOSSA BOVINA',         1, 'D', 1, '7', 0, 1, 0, 1, 1, 1, 'D', 1, NULL, 1, 0, 2, 0, NULL, 0),
    (2, 1, 'MIÚDOS BOVINOS',         1, 'M', 3, '7', 0, 0, 0, 0, 0, 0, 'D', 0, NULL, 0, 0, 0, 0, NULL, 0),
    (3, 1, 'TENDAL - CARCAÇAS',      1, 'T', 2, '7', 0, 0, 0, 0, 0, 0, 'D', 1, NULL, 0, 0, 0, 0, NULL, 0),
    (4, 1, 'EMBUTIDOS',              1, 'E', 1, '7', 0, 1, 0, 1, 0, 0, 'D', 0, NULL, 0, 0, 0, 0, NULL, 0),
    (5, 1, 'INDUSTRIALIZADOS',       1, 'I', 3, '7', 0, 0, 0, 0, 0, 0, 'B', 0, NULL, 0, 0, 0, 0, NULL, 0),
    (6, 2, 'DESOSSA SUÍNA - FILIAL', 1, 'D', 4, '9', 0, 0, 0, 1, 0, 0, 'D', 1, NULL, 0, 0, 0, 0, NULL, 0),
    (7, 1, 'DESOSSA - LINHA ANTIGA', 0, 'D', 1, '7', 0, 0, 0, 1, 0, 0, 'D', 0, NULL, 0, 0, 0, 0, NULL, 0)
ON CONFLICT DO NOTHING;

-- Processes (production stages). Screen: login and station process combos of line 1.
INSERT INTO orvex_pcp.processo (id_processo, descricao) VALUES
    (1, 'DESOSSA DIANTEIRO'),
    (2, 'DESOSSA TRASEIRO'),
    (3, 'DESOSSA PONTA DE AGULHA'),
    (4, 'REFILE / APARAS'),
    (5, 'EMBALAGEM A VÁCUO')
ON CONFLICT DO NOTHING;

-- The stages of line 1, in line order. Processes 1-4 are weighed by hand at the exit (pesagem_saida
-- 'M', so they are offered); 5 is automatic and never offered. Process 4 prints no labels (the box is
-- recorded without a label). Processes 1 and 2 share the grouping 'QUARTOS' (two sibling processes).
-- Screens: login "Processo", station process panel, products-of-the-process grid.
INSERT INTO orvex_pcp.linha_producao_processo (id_linha_producao_processo, id_linha_producao, id_processo,
        sequencia, pesagem_entrada, pesagem_saida, agrupar, imprimir_etiqueta, codigo_almoxarifado,
        possui_processo_irmao) VALUES
    (11, 1, 1, 1, 'M', 'M', 'QUARTOS', 1, 1, 2),
    (12, 1, 2, 2, 'M', 'M', 'QUARTOS', 1, 1, 2),
    (13, 1, 3, 3, 'M', 'M', 'PONTA',   1, 0, 1),
    (14, 1, 4, 4, 'M', 'M', 'REFILE',  0, 0, 1),
    (15, 1, 5, 5, 'A', 'A', 'VACUO',   1, 0, 1)
ON CONFLICT DO NOTHING;

-- Users allowed on each line. The login shows a line only when the user also has the right of its
-- process type and may work for its company, so some assignments below are filtered out on purpose:
--   supervisor  every line (line 7 is inactive and never shown)  -> sees 1, 2, 3, 4, 5, 6
--   operador    1, 2, 3, 4 and 6  -> sees 1, 2, 3 (no sausage right; no grant for company 2)
--   embutidos   1 and 4           -> sees 4 only (no deboning right)
--   estorno     1                 -> sees 1
INSERT INTO orvex_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES
    (1, 'supervisor'), (2, 'supervisor'), (3, 'supervisor'), (4, 'supervisor'),
    (5, 'supervisor'), (6, 'supervisor'), (7, 'supervisor'),
    (1, 'operador'), (2, 'operador'), (3, 'operador'), (4, 'operador'), (6, 'operador'),
    (1, 'embutidos'), (4, 'embutidos'),
    (1, 'estorno')
ON CONFLICT DO NOTHING;

-- Production places. Company 1 produces by place (parametros.producao_por_local = 1, 30_orders.sql),
-- so every user of company 1 has a place there; the boxes record the user's first place.
-- Screen: login (production place check), box records.
INSERT INTO orvex_pcp.local_producao (id_local_producao, descricao) VALUES
    (1, 'SALA DE DESOSSA 1'),
    (2, 'SALA DE MIÚDOS'),
    (3, 'SALA DE EMBUTIDOS')
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Scale models. 'G' = the generic parameter-driven decoder; the four brands have their own readers
-- (chosen by the model name), marked with rotina 'M'. PRIX 4 UNO is a generic scale that answers only
-- when asked (its workstation item is request-driven).
-- Screen: station scale selector "Balança".
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, forma_envio_peso,
                               posicao_inicio_seq_pesagem, tamanho_seq_pesagem) VALUES
    (1, 'GENERICA', 'G', 0, NULL, NULL),
    (2, 'LIDER',    'M', 0, NULL, NULL),
    (3, 'TOLEDO',   'M', 0, NULL, NULL),
    (4, 'LIBRATEK', 'M', 0, NULL, NULL),
    (5, 'DIGITRON', 'M', 0, NULL, NULL),
    (6, 'PRIX 4 UNO', 'G', 0, NULL, NULL)
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Workstations (orvex_pcp.parametro_balanca, one row per workstation and company).
--
-- ESTACAO-DEMO is the workstation the demonstration runs as. Its station row holds the defaults of the
-- generic serial scale; its items override them. Generic frame on the serial port (as the packet
-- framer delivers it, start and stop characters included):
--     STX, stability character ('E' stable, 'I' oscillating), weight in 7 characters with a decimal
--     point ("020.350"), ETX                                   e.g. \x02E020.350\x03 = 20.350 kg
-- so inicio_string 2, fim_string 3, posicoes_estab 2, posicoes_peso 3, tamanho_string 7,
-- numero_decimais 3 (the point is removed and the digits divided by 1000), caracter_estab 'E',
-- stability from the scale's flag (utiliza_estabilizacao_balanca 1).
-- Printer ports: 127.0.0.1:9100 (the printer sink) and LPT1. Barcode reader 1 is a keyboard-type
-- reader ('L'); its serial settings are kept for when it is switched to 'S'. 203 dpi printer.
-- Screens: login (printer port), station (scale, reader), label layout resolution, stop control
-- (workstation description nome_alias).
--
-- ESTACAO-DEMO also has a row for company 2, so that the branch's line finds its scales.
-- ESTACAO-2 is a second workstation of company 1 without serial devices (terminal_sem_porta_serial 1)
-- and without scale items: logging in there shows "ATENÇÃO! Não existem balanças parametrizadas.".
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, nome_alias, balanca,
        porta, sleep, caracter_estab, caracter_zerada, mascara_string_peso,
        utiliza_estabilizacao_balanca, utiliza_estabilizacao_balancao, tamanho_string, numero_decimais,
        inicio_string, fim_string, posicoes_peso, posicoes_estab, quantidade_verificacao_peso,
        variacao_verificacao_peso, casas_decimais_arredonda_peso,
        bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo, intervalo_peso, armazena_buffer,
        porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor, bits_segundos_leitor,
        bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor,
        enviar_feedback_leitor_serial, ativa_leitor_2, utiliza_leitor_ph, equip_clas_utiliza,
        equip_clas_confirmacao_auto, usa_spool_impressao_etiqueta, terminal_sem_porta_serial, utiliza_rfid,
        trocar_prod_balanca_zerada, porta_impressora_1, porta_impressora_2, terminal_dif,
        resolucao_impressora_zebra) VALUES
    (1, 1, 'ESTACAO-DEMO', 'ESTAÇÃO DE DEMONSTRAÇÃO - DESOSSA', 'GENERICA',
        'COM1', 0, 'E', 'I', '###0.000',
        1, 1, 7, 3,
        2, 3, 3, 2, 3,
        0, 3,
        9600, 8, 1, 'NENHUM', 'NENHUM', 0, 0,
        'COM7', 'L', '', E'\r\n', 9600,
        8, 1, 'NENHUM', 'NENHUM',
        0, 0, 0, 0,
        0, 0, 0, 0,
        1, '127.0.0.1:9100', 'LPT1', 0,
        '1'),
    (2, 2, 'ESTACAO-DEMO', 'ESTAÇÃO DE DEMONSTRAÇÃO - FILIAL', 'GENERICA',
        'COM1', 0, 'E', 'I', '###0.000',
        1, 1, 7, 3,
        2, 3, 3, 2, 3,
        0, 3,
        9600, 8, 1, 'NENHUM', 'NENHUM', 0, 0,
        'COM7', 'L', '', E'\r\n', 9600,
        8, 1, 'NENHUM', 'NENHUM',
        0, 0, 0, 0,
        0, 0, 0, 0,
        1, '127.0.0.1:9100', 'LPT1', 0,
        '1'),
    (3, 1, 'ESTACAO-2', 'ESTAÇÃO 2 - SEM BALANÇA', NULL,
        NULL, 0, NULL, NULL, NULL,
        1, 1, NULL, NULL,
        0, 0, NULL, NULL, NULL,
        NULL, NULL,
        NULL, NULL, NULL, 'NENHUM', 'NENHUM', NULL, 0,
        NULL, 'L', '', E'\r\n', NULL,
        NULL, NULL, 'NENHUM', 'NENHUM',
        0, 0, 0, 0,
        0, 0, 1, 0,
        0, '127.0.0.1:9100', 'LPT1', 0,
        '2')
ON CONFLICT DO NOTHING;

-- The scales of the workstations. Null settings fall back to the station row above.
--   11 COM1, generic, default scale (padrao 1). The demonstration maps COM1 to the scale simulator.
--   12 TCP 127.0.0.1:4001, generic. Over TCP the frame is cut from the stream after the start
--      character STX: 9 characters = stability character, 7 weight characters, ETX
--      (tamanho_buffer 9, posicoes_estab 1, posicoes_peso 2).
--   13 TOLEDO on COM2: STX, one character, stability character ('E' stable, 'I' oscillating), one
--      character, 6 weight digits (3 implied decimals), ETX      e.g. \x02AE 020350\x03
--   14 LIDER on COM3: STX, weight with decimal point, status character ('I' oscillating), ETX
--                                                                e.g. \x02020.350E\x03
--   15 LIBRATEK on COM4: STX, 25 characters whose 19th to 25th are the weight with decimal point
--      and which contain 'E' when stable, ETX            e.g. \x02E BRUTO(KG)       020.350\x03
--   16 DIGITRON on COM5: STX, stability character at position 2, 6 weight digits from position 3
--      (3 implied decimals), ETX                                 e.g. \x02E020350\x03
--   17 PRIX 4 UNO on COM6: generic frame, answers only when sent the character 5 (ENQ)
--      (protocolo_captura_peso 1, comando_leitura_balanca 5).
--   21, 22 the same as 11 and 12 for company 2.
-- Screens: station scale selector, scale lamp, weights.
INSERT INTO orvex_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca,
        descricao_balanca, padrao, comunicacao, ip, ip_porta, detectar_porta_serial,
        comando_leitura_balanca, protocolo_captura_peso, tamanho_buffer, porta,
        caracter_estab, caracter_zerada, inicio_string, fim_string, posicoes_estab, posicoes_peso,
        tamanho_string, numero_decimais, utiliza_estabilizacao_balanca, quantidade_verificacao_peso,
        bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo) VALUES
    (11, 1, 1, 'BALANÇA 1 - COM1 (GENÉRICA)',        1, 'S', NULL, NULL, 0, NULL, 0, 0, 'COM1',
        NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 9600, 8, 1, 'NENHUM', 'NENHUM'),
    (12, 1, 1, 'BALANÇA 2 - TCP 127.0.0.1:4001',     0, 'I', '127.0.0.1', 4001, 0, NULL, 0, 9, NULL,
        NULL, NULL, 2, 3, 1, 2, 7, 3, 1, NULL, NULL, NULL, NULL, NULL, NULL),
    (13, 1, 3, 'BALANÇA 3 - COM2 (TOLEDO)',          0, 'S', NULL, NULL, 0, NULL, 0, 0, 'COM2',
        'E', 'I', 2, 3, NULL, NULL, 6, 3, 1, NULL, 9600, 8, 1, 'NENHUM', 'NENHUM'),
    (14, 1, 2, 'BALANÇA 4 - COM3 (LIDER)',           0, 'S', NULL, NULL, 0, NULL, 0, 0, 'COM3',
        'E', 'I', 2, 3, NULL, NULL, NULL, 3, 1, NULL, 9600, 8, 1, 'NENHUM', 'NENHUM'),
    (15, 1, 4, 'BALANÇA 5 - COM4 (LIBRATEK)',        0, 'S', NULL, NULL, 0, NULL, 0, 0, 'COM4',
        'E', 'I', 2, 3, NULL, NULL, NULL, NULL, 1, NULL, 9600, 8, 1, 'NENHUM', 'NENHUM'),
    (16, 1, 5, 'BALANÇA 6 - COM5 (DIGITRON)',        0, 'S', NULL, NULL, 0, NULL, 0, 0, 'COM5',
        'E', 'I', 2, 3, 2, 3, 6, 3, 1, NULL, 4800, 8, 1, 'NENHUM', 'NENHUM'),
    (17, 1, 6, 'BALANÇA 7 - COM6 (PRIX, SOB DEMANDA)', 0, 'S', NULL, NULL, 0, 5, 1, 0, 'COM6',
        NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 9600, 8, 1, 'NENHUM', 'NENHUM'),
    (21, 2, 1, 'BALANÇA 1 - COM1 (GENÉRICA)',        1, 'S', NULL, NULL, 0, NULL, 0, 0, 'COM1',
        NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 9600, 8, 1, 'NENHUM', 'NENHUM'),
    (22, 2, 1, 'BALANÇA 2 - TCP 127.0.0.1:4001',     0, 'I', '127.0.0.1', 4001, 0, NULL, 0, 9, NULL,
        NULL, NULL, 2, 3, 1, 2, 7, 3, 1, NULL, NULL, NULL, NULL, NULL, NULL)
ON CONFLICT DO NOTHING;

-- ESTACAO-DEMO is the exit workstation of process 1 of line 1 and produces ACÉM and CONTRAFILÉ there:
-- the station's products grid starts on "Minha Estação" and lists those two.
INSERT INTO orvex_pcp.linha_producao_proc_terminal (id_linha_producao_proc_term, id_linha_producao_processo,
                                                    id_parametro_balanca, tipo) VALUES
    (1, 11, 1, 'S')
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Box label barcodes, for the label detail dialog (F10, F11): the layout is chosen by the total length
-- of the code read. The box label carries a GS1-128 code (01) GTIN-14, (3103) net weight in grams,
-- (11) production date, (21) box number, read as 48 digits for company 1 (9-digit number + factory
-- code 007), and a Code 128 of the box number alone (12 characters). Company 2 numbers have 9 digits
-- (8 on the second and later labels of one job), hence the 45/44 and 9/8 layouts.
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pcp.parametro_codigo_barras (id_parametro_codigo_barras, descricao, campo_chave) VALUES
    (1, 'GS1-128 DA CAIXA - NÚMERO COM CÓDIGO DE FÁBRICA', 48),
    (2, 'GS1-128 DA CAIXA - NÚMERO DE 9 DÍGITOS', 45),
    (3, 'GS1-128 DA CAIXA - NÚMERO DE 8 DÍGITOS', 44),
    (4, 'NÚMERO DA CAIXA COM CÓDIGO DE FÁBRICA', 12),
    (5, 'NÚMERO DA CAIXA DE 9 DÍGITOS', 9),
    (6, 'NÚMERO DA CAIXA DE 8 DÍGITOS', 8)
ON CONFLICT DO NOTHING;

INSERT INTO orvex_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, id_parametro_codigo_barras,
                                                   coluna_relacionada, posicao, qtd_digitos) VALUES
    (11, 1, 'GTIN',           3, 14),
    (12, 1, 'PESO',          21,  6),
    (13, 1, 'DATA_PRODUCAO', 29,  6),
    (14, 1, 'NUMERO_CAIXA',  37,  9),
    (15, 1, 'CODIGO_FABRICA', 46, 3),
    (21, 2, 'GTIN',           3, 14),
    (22, 2, 'NUMERO_CAIXA',  37,  9),
    (31, 3, 'GTIN',           3, 14),
    (32, 3, 'NUMERO_CAIXA',  37,  8),
    (41, 4, 'NUMERO_CAIXA',   1,  9),
    (42, 4, 'CODIGO_FABRICA', 10, 3),
    (51, 5, 'NUMERO_CAIXA',   1,  9),
    (61, 6, 'NUMERO_CAIXA',   1,  8)
ON CONFLICT DO NOTHING;

-- Box numbering: company 1 writes 9 digits and appends the line's factory code (3 digits), so its
-- boxes are numbered 000000057007 and the like; company 2 uses the default picture and no factory code.
-- Screens: station start-up (factory code check), every printed label, detail dialog barcode cut.
INSERT INTO orvex_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa) VALUES
    (1, '000000000', 1),
    (2, NULL, 0)
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Motives. Reversal motive 1 is the one the last-label reversal (Alt+F11) uses in company 1.
-- Screens: detail dialog motive fields and their F3 lookups.
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pcp.motivo_estorno_producao (id_motivo_estorno, descricao) VALUES
    (1, 'ERRO DE PESAGEM'),
    (2, 'PRODUTO INFORMADO ERRADO'),
    (3, 'ETIQUETA DANIFICADA NA LINHA'),
    (4, 'CAIXA ENVIADA PARA REPROCESSO')
ON CONFLICT DO NOTHING;

INSERT INTO orvex_pcp.motivo_segunda_via (id_motivo_segunda_via, descricao) VALUES
    (1, 'ETIQUETA DANIFICADA'),
    (2, 'ETIQUETA ILEGÍVEL'),
    (3, 'FALHA NA IMPRESSORA'),
    (4, 'TROCA DE EMBALAGEM')
ON CONFLICT DO NOTHING;

-- Production stop categories and their motives. Screen: stop control (F12 and idle stops), which shows
-- up to 5 categories and 15 motives per category.
INSERT INTO orvex_pcp.categoria_parada (id_categoria_parada, descricao) VALUES
    (1, 'MANUTENÇÃO'),
    (2, 'FALTA DE MATÉRIA-PRIMA'),
    (3, 'LIMPEZA E HIGIENIZAÇÃO'),
    (4, 'INTERVALO'),
    (5, 'QUALIDADE')
ON CONFLICT DO NOTHING;

INSERT INTO orvex_pcp.categoria_parada_motivo (id_categoria_parada_motivo, id_categoria_parada, descricao) VALUES
    (11, 1, 'QUEBRA DA SERRA FITA'),
    (12, 1, 'FALHA NA ESTEIRA'),
    (13, 1, 'BALANÇA COM DEFEITO'),
    (14, 1, 'IMPRESSORA SEM ETIQUETA OU RIBBON'),
    (21, 2, 'ATRASO DA CÂMARA DE RESFRIAMENTO'),
    (22, 2, 'AGUARDANDO CARCAÇAS'),
    (31, 3, 'HIGIENIZAÇÃO PROGRAMADA'),
    (32, 3, 'CONTAMINAÇÃO NA MESA'),
    (41, 4, 'REFEIÇÃO'),
    (42, 4, 'GINÁSTICA LABORAL'),
    (51, 5, 'INSPEÇÃO DO SIF'),
    (52, 5, 'TEMPERATURA FORA DO PADRÃO')
ON CONFLICT DO NOTHING;
