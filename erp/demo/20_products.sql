-- Demonstration plant (2 of 4): label layouts, printer graphic packages, packaging, product lines,
-- materials, products with their GTIN-13 codes, material blocks and industrial containers.
--
-- Loading again changes nothing (explicit keys, ON CONFLICT DO NOTHING).

-- ---------------------------------------------------------------------------------------------------
-- Label layouts (orvex_ven.layout_exp), both generations:
--   1 CAIXA PADRÃO        new style: ZPL for 203, 300 and 600 dpi with <<COLUMN>> markers; the label
--                         query finds the box by :NUMERO_CAIXA. Prints the GS1-128 code that the detail
--                         dialog cuts (parametro_codigo_barras) and uses the graphic R:LOGO.GRF.
--   2 CAIXA EXPORTAÇÃO    new style, secondary layout of item 100101 (ACÉM, order 1001): English
--                         description in the label language :ID_IDIOMA and a Chinese description sent
--                         as hex UTF-16 text through the marker <<UNICODE DESCRICAO_CHINES>>.
--   3 CAIXA MIÚDOS        old style: 11 registers (output lines) of constant ZPL text and query columns;
--                         register 5 is fixed-width, numbers and dates use database pictures.
--   4 PALLET HOMOGÊNEO    new style pallet label (query by :ID_PALLET); the company's homogeneous pallet
--                         layout and the pallet layout of item 100102.
--   5 CAIXA EMBUTIDOS     old style with a Unicode field (kind 'U'): the label is built in memory.
--   6 CAIXA INDUSTRIAL.   old style, inactive (ativo 0): the material of CARNE MOÍDA uses it, so printing
--                         that product shows the inactive layout messages.
-- The label queries name their columns in upper case between double quotes, exactly as the markers and
-- the old-style fields write them, and avoid the "::" cast (a literal colon in kept statement texts).
-- Screens: every printed label, second copy (F10), last label (F8), pallet label (F4).
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, sql, ativo,
                                 novo_layout, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi)
VALUES
(1, 'CAIXA PADRÃO 100X100 (ZPL)', 'CX', 'ZPL', 'C', 1,
$sql$SELECT le.numero_caixa AS "NUMERO_CAIXA",
       e.razao_social AS "EMPRESA",
       coalesce(le.codigo_sif, e.sif, '') AS "SIF",
       lp.descricao AS "LINHA",
       p.descricao AS "DESCRICAO",
       coalesce(p.descricao_ministerio, '') AS "DESCRICAO_MINISTERIO",
       coalesce(p.registro_rotulo, '') AS "REGISTRO_ROTULO",
       p.codigo_produto AS "CODIGO_PRODUTO",
       coalesce(CAST(pl.numero_lote AS text), '') AS "LOTE",
       coalesce(CAST(le.quantidade AS text), '0') AS "QUANTIDADE",
       to_char(le.data_producao, 'DD/MM/YYYY') AS "DATA_PRODUCAO",
       coalesce(to_char(le.data_validade, 'DD/MM/YYYY'), '') AS "DATA_VALIDADE",
       CASE WHEN p.descricao LIKE '%CONGELAD%' THEN 'CONSERVAR CONGELADO A -18 °C OU MAIS FRIO'
            ELSE 'CONSERVAR RESFRIADO DE 0 °C A 4 °C' END AS "CONSERVACAO",
       replace(to_char(le.peso, 'FM99990.000'), '.', ',') AS "PESO_LIQUIDO",
       replace(to_char(le.peso + coalesce(le.tara_total, 0), 'FM99990.000'), '.', ',') AS "PESO_BRUTO",
       replace(to_char(coalesce(le.tara_total, 0), 'FM99990.000'), '.', ',') AS "TARA",
       CASE WHEN le.segunda_via = 1 THEN '2ª VIA' ELSE '' END AS "SEGUNDA_VIA",
       g.gtin AS "GTIN",
       '(01)0' || g.gtin || '(3103)' || lpad(CAST(round(le.peso * 1000) AS text), 6, '0')
         || '(11)' || to_char(le.data_producao, 'YYMMDD') || '(21)' || le.numero_caixa AS "CODIGO_BARRAS_GS1"
  FROM orvex_pcp.lote_entrada le
  JOIN orvex_ven.produto p ON p.sequencial_produto = le.sequencial_produto
  JOIN orvex_pcp.linha_producao lp ON lp.id_linha_producao = le.id_linha_producao
  JOIN orvex_fis.empresa e ON e.codigo_empresa = lp.codigo_empresa
  LEFT JOIN orvex_pcp.parametro_lote pl ON pl.id_parametro_lote = le.id_parametro_lote
  CROSS JOIN LATERAL (SELECT coalesce(min(pe.codigo_ean), p.codigo_barra, '0000000000000') AS gtin
                        FROM orvex_ven.produto_ean pe
                       WHERE pe.sequencial_produto = p.sequencial_produto
                         AND pe.codigo_empresa = lp.codigo_empresa
                         AND pe.padrao = '13') g
 WHERE le.numero_caixa = :NUMERO_CAIXA$sql$,
1, 1,
$zpl$^XA
^CI28
^PW800
^LL800
^LH0,0
^FO20,20^XGR:LOGO.GRF,1,1^FS
^FO70,20^A0N,28,28^FD<<EMPRESA>>^FS
^FO70,52^A0N,22,22^FDSIF <<SIF>> - <<LINHA>>^FS
^FO20,88^GB760,3,3^FS
^FO20,104^A0N,40,40^FB760,2,0,L^FD<<DESCRICAO>>^FS
^FO20,196^A0N,26,26^FDCód. <<CODIGO_PRODUTO>>   Lote <<LOTE>>   Peças <<QUANTIDADE>>^FS
^FO20,234^A0N,26,26^FDProdução: <<DATA_PRODUCAO>>^FS
^FO420,234^A0N,26,26^FDValidade: <<DATA_VALIDADE>>^FS
^FO20,272^A0N,24,24^FD<<CONSERVACAO>>^FS
^FO20,306^GB760,3,3^FS
^FO20,320^A0N,26,26^FDPeso Líquido^FS
^FO20,352^A0N,72,72^FD<<PESO_LIQUIDO>> kg^FS
^FO450,324^A0N,26,26^FDPeso Bruto: <<PESO_BRUTO>> kg^FS
^FO450,360^A0N,26,26^FDTara: <<TARA>> kg^FS
^FO450,396^A0N,30,30^FD<<SEGUNDA_VIA>>^FS
^FO20,444^A0N,22,22^FDGTIN <<GTIN>>^FS
^FO20,474^BY2,3,100^BCN,100,Y,N,N,D^FD<<CODIGO_BARRAS_GS1>>^FS
^FO20,640^BY2,3,60^BCN,60,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^FO470,650^A0N,30,30^FDCaixa <<NUMERO_CAIXA>>^FS
^FO20,752^A0N,20,20^FDReg. <<REGISTRO_ROTULO>> - <<DESCRICAO_MINISTERIO>>^FS
^PQ1
^XZ$zpl$,
$zpl$^XA
^CI28
^PW1200
^LL1200
^LH0,0
^FO30,30^XGR:LOGO.GRF,1,1^FS
^FO105,30^A0N,42,42^FD<<EMPRESA>>^FS
^FO105,78^A0N,33,33^FDSIF <<SIF>> - <<LINHA>>^FS
^FO30,132^GB1140,4,4^FS
^FO30,156^A0N,60,60^FB1140,2,0,L^FD<<DESCRICAO>>^FS
^FO30,294^A0N,39,39^FDCód. <<CODIGO_PRODUTO>>   Lote <<LOTE>>   Peças <<QUANTIDADE>>^FS
^FO30,351^A0N,39,39^FDProdução: <<DATA_PRODUCAO>>^FS
^FO630,351^A0N,39,39^FDValidade: <<DATA_VALIDADE>>^FS
^FO30,408^A0N,36,36^FD<<CONSERVACAO>>^FS
^FO30,459^GB1140,4,4^FS
^FO30,480^A0N,39,39^FDPeso Líquido^FS
^FO30,528^A0N,108,108^FD<<PESO_LIQUIDO>> kg^FS
^FO675,486^A0N,39,39^FDPeso Bruto: <<PESO_BRUTO>> kg^FS
^FO675,540^A0N,39,39^FDTara: <<TARA>> kg^FS
^FO675,594^A0N,45,45^FD<<SEGUNDA_VIA>>^FS
^FO30,666^A0N,33,33^FDGTIN <<GTIN>>^FS
^FO30,711^BY3,3,150^BCN,150,Y,N,N,D^FD<<CODIGO_BARRAS_GS1>>^FS
^FO30,960^BY3,3,90^BCN,90,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^FO705,975^A0N,45,45^FDCaixa <<NUMERO_CAIXA>>^FS
^FO30,1128^A0N,30,30^FDReg. <<REGISTRO_ROTULO>> - <<DESCRICAO_MINISTERIO>>^FS
^PQ1
^XZ$zpl$,
$zpl$^XA
^CI28
^PW2400
^LL2400
^LH0,0
^FO60,60^XGR:LOGO.GRF,3,3^FS
^FO210,60^A0N,84,84^FD<<EMPRESA>>^FS
^FO210,156^A0N,66,66^FDSIF <<SIF>> - <<LINHA>>^FS
^FO60,264^GB2280,9,9^FS
^FO60,312^A0N,120,120^FB2280,2,0,L^FD<<DESCRICAO>>^FS
^FO60,588^A0N,78,78^FDCód. <<CODIGO_PRODUTO>>   Lote <<LOTE>>   Peças <<QUANTIDADE>>^FS
^FO60,702^A0N,78,78^FDProdução: <<DATA_PRODUCAO>>^FS
^FO1260,702^A0N,78,78^FDValidade: <<DATA_VALIDADE>>^FS
^FO60,816^A0N,72,72^FD<<CONSERVACAO>>^FS
^FO60,918^GB2280,9,9^FS
^FO60,960^A0N,78,78^FDPeso Líquido^FS
^FO60,1056^A0N,216,216^FD<<PESO_LIQUIDO>> kg^FS
^FO1350,972^A0N,78,78^FDPeso Bruto: <<PESO_BRUTO>> kg^FS
^FO1350,1080^A0N,78,78^FDTara: <<TARA>> kg^FS
^FO1350,1188^A0N,90,90^FD<<SEGUNDA_VIA>>^FS
^FO60,1332^A0N,66,66^FDGTIN <<GTIN>>^FS
^FO60,1422^BY6,3,300^BCN,300,Y,N,N,D^FD<<CODIGO_BARRAS_GS1>>^FS
^FO60,1920^BY6,3,180^BCN,180,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^FO1410,1950^A0N,90,90^FDCaixa <<NUMERO_CAIXA>>^FS
^FO60,2256^A0N,60,60^FDReg. <<REGISTRO_ROTULO>> - <<DESCRICAO_MINISTERIO>>^FS
^PQ1
^XZ$zpl$),
(2, 'CAIXA EXPORTAÇÃO CHINA 100X50 (ZPL)', 'EXP', 'ZPL', 'C', 2,
$sql$SELECT le.numero_caixa AS "NUMERO_CAIXA",
       coalesce(le.codigo_sif, e.sif, '') AS "SIF",
       coalesce(en.descricao, p.descricao) AS "DESCRICAO_INGLES",
       (SELECT coalesce(string_agg(upper(lpad(to_hex(ascii(c.ch) % 256), 2, '0')
                                  || lpad(to_hex(ascii(c.ch) / 256), 2, '0')), '' ORDER BY c.n), '')
          FROM regexp_split_to_table(coalesce(zh.descricao, ''), '') WITH ORDINALITY AS c(ch, n)) AS "DESCRICAO_CHINES",
       replace(to_char(le.peso, 'FM99990.000'), '.', ',') AS "PESO_LIQUIDO",
       to_char(le.data_producao, 'DD/MM/YYYY') AS "DATA_PRODUCAO",
       coalesce(to_char(le.data_validade, 'DD/MM/YYYY'), '') AS "DATA_VALIDADE"
  FROM orvex_pcp.lote_entrada le
  JOIN orvex_ven.produto p ON p.sequencial_produto = le.sequencial_produto
  JOIN orvex_pcp.linha_producao lp ON lp.id_linha_producao = le.id_linha_producao
  JOIN orvex_fis.empresa e ON e.codigo_empresa = lp.codigo_empresa
  LEFT JOIN orvex_ven.produto_pcp en ON en.sequencial_produto = p.sequencial_produto
                                    AND en.id_idioma = :ID_IDIOMA
  LEFT JOIN orvex_ven.produto_pcp zh ON zh.sequencial_produto = p.sequencial_produto
                                    AND zh.id_idioma = 3
 WHERE le.numero_caixa = :NUMERO_CAIXA$sql$,
1, 1,
$zpl$^XA
^CI28
^PW800
^LL400
^LH0,0
^FO20,20^A0N,26,26^FDEXPORT - SIF <<SIF>> - PRODUCT OF BRAZIL^FS
^FO20,60^A0N,36,36^FD<<DESCRICAO_INGLES>>^FS
^FO20,110^A@N,40,40,E:ANMDJ.TTF^FD<<UNICODE DESCRICAO_CHINES>>^FS
^FO20,170^A0N,26,26^FDNet weight: <<PESO_LIQUIDO>> kg   Prod.: <<DATA_PRODUCAO>>   Exp.: <<DATA_VALIDADE>>^FS
^FO20,210^BY2,3,100^BCN,100,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^PQ1
^XZ$zpl$,
$zpl$^XA
^CI28
^PW1200
^LL600
^LH0,0
^FO30,30^A0N,39,39^FDEXPORT - SIF <<SIF>> - PRODUCT OF BRAZIL^FS
^FO30,90^A0N,54,54^FD<<DESCRICAO_INGLES>>^FS
^FO30,165^A@N,60,60,E:ANMDJ.TTF^FD<<UNICODE DESCRICAO_CHINES>>^FS
^FO30,255^A0N,39,39^FDNet weight: <<PESO_LIQUIDO>> kg   Prod.: <<DATA_PRODUCAO>>   Exp.: <<DATA_VALIDADE>>^FS
^FO30,315^BY3,3,150^BCN,150,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^PQ1
^XZ$zpl$,
$zpl$^XA
^CI28
^PW2400
^LL1200
^LH0,0
^FO60,60^A0N,78,78^FDEXPORT - SIF <<SIF>> - PRODUCT OF BRAZIL^FS
^FO60,180^A0N,108,108^FD<<DESCRICAO_INGLES>>^FS
^FO60,330^A@N,120,120,E:ANMDJ.TTF^FD<<UNICODE DESCRICAO_CHINES>>^FS
^FO60,510^A0N,78,78^FDNet weight: <<PESO_LIQUIDO>> kg   Prod.: <<DATA_PRODUCAO>>   Exp.: <<DATA_VALIDADE>>^FS
^FO60,630^BY6,3,300^BCN,300,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^PQ1
^XZ$zpl$),
(3, 'CAIXA MIÚDOS 100X75 (REGISTROS)', 'MIU', 'TXT', 'C', 1,
$sql$SELECT le.numero_caixa AS "NUMERO_CAIXA",
       e.razao_social AS "EMPRESA",
       coalesce(le.codigo_sif, e.sif, '') AS "SIF",
       p.codigo_produto AS "CODIGO_PRODUTO",
       p.descricao AS "DESCRICAO",
       pl.numero_lote AS "LOTE",
       le.quantidade AS "QUANTIDADE",
       le.peso AS "PESO",
       coalesce(le.tara_total, 0) AS "TARA",
       le.data_producao AS "DATA_PRODUCAO",
       le.data_validade AS "DATA_VALIDADE"
  FROM orvex_pcp.lote_entrada le
  JOIN orvex_ven.produto p ON p.sequencial_produto = le.sequencial_produto
  JOIN orvex_pcp.linha_producao lp ON lp.id_linha_producao = le.id_linha_producao
  JOIN orvex_fis.empresa e ON e.codigo_empresa = lp.codigo_empresa
  LEFT JOIN orvex_pcp.parametro_lote pl ON pl.id_parametro_lote = le.id_parametro_lote
 WHERE le.numero_caixa = :NUMERO_CAIXA$sql$,
1, 0,
NULL, NULL, NULL),
(4, 'PALLET HOMOGÊNEO 100X125 (ZPL)', 'PLT', 'ZPL', 'P', 1,
$sql$SELECT CAST(pa.id_pallet AS text) AS "ID_PALLET",
       coalesce(e.razao_social, '') AS "EMPRESA",
       coalesce(p.codigo_produto || ' - ' || p.descricao, '') AS "PRODUTO",
       coalesce(CAST(i.id_tabela_pcp AS text), '') AS "ORDEM_PRODUCAO",
       CAST(count(le.id_lote_entrada) AS text) AS "QUANTIDADE_CAIXAS",
       CAST(coalesce(sum(le.quantidade), 0) AS text) AS "QUANTIDADE_PECAS",
       replace(to_char(coalesce(sum(le.peso), 0), 'FM9999990.000'), '.', ',') AS "PESO_LIQUIDO",
       coalesce(to_char(pa.data_abertura, 'DD/MM/YYYY'), '') AS "DATA_ABERTURA",
       CASE pa.situacao WHEN 'C' THEN 'FECHADO' WHEN 'I' THEN 'ABERTO' ELSE coalesce(pa.situacao, '') END AS "SITUACAO",
       coalesce(to_char(min(le.data_producao), 'DD/MM/YYYY'), '') AS "PRIMEIRA_PRODUCAO",
       coalesce(to_char(max(le.data_producao), 'DD/MM/YYYY'), '') AS "ULTIMA_PRODUCAO",
       'PL' || lpad(CAST(pa.id_pallet AS text), 10, '0') AS "CODIGO_BARRAS"
  FROM orvex_pcp.pallet pa
  LEFT JOIN orvex_pcp.item_tabela_pcp i ON i.id_item_tabela_pcp = pa.id_item_tabela_pcp
  LEFT JOIN orvex_ven.produto p ON p.sequencial_produto = pa.sequencial_produto
  LEFT JOIN orvex_pcp.tabela_pcp t ON t.id_tabela_pcp = i.id_tabela_pcp
  LEFT JOIN orvex_pcp.linha_producao lp ON lp.id_linha_producao = t.id_linha_producao
  LEFT JOIN orvex_fis.empresa e ON e.codigo_empresa = lp.codigo_empresa
  LEFT JOIN orvex_pcp.lote_entrada le ON le.id_pallet = pa.id_pallet AND coalesce(le.estorno, 0) = 0
 WHERE pa.id_pallet = :ID_PALLET
 GROUP BY pa.id_pallet, e.razao_social, p.codigo_produto, p.descricao, i.id_tabela_pcp, pa.data_abertura,
          pa.situacao$sql$,
1, 1,
$zpl$^XA
^CI28
^PW800
^LL1000
^LH0,0
^FO20,20^XGR:LOGO.GRF,1,1^FS
^FO70,20^A0N,30,30^FD<<EMPRESA>>^FS
^FO20,80^A0N,60,60^FDPALLET <<ID_PALLET>>^FS
^FO20,150^GB760,3,3^FS
^FO20,170^A0N,36,36^FB760,2,0,L^FD<<PRODUTO>>^FS
^FO20,260^A0N,30,30^FDOrdem de Produção: <<ORDEM_PRODUCAO>>^FS
^FO20,300^A0N,30,30^FDCaixas: <<QUANTIDADE_CAIXAS>>   Peças: <<QUANTIDADE_PECAS>>^FS
^FO20,340^A0N,50,50^FDPeso Líquido: <<PESO_LIQUIDO>> kg^FS
^FO20,400^A0N,30,30^FDAbertura: <<DATA_ABERTURA>>   Situação: <<SITUACAO>>^FS
^FO20,440^A0N,30,30^FDProdução de <<PRIMEIRA_PRODUCAO>> a <<ULTIMA_PRODUCAO>>^FS
^FO80,520^BY3,3,200^BCN,200,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^PQ1
^XZ$zpl$,
$zpl$^XA
^CI28
^PW1200
^LL1500
^LH0,0
^FO30,30^XGR:LOGO.GRF,1,1^FS
^FO105,30^A0N,45,45^FD<<EMPRESA>>^FS
^FO30,120^A0N,90,90^FDPALLET <<ID_PALLET>>^FS
^FO30,225^GB1140,4,4^FS
^FO30,255^A0N,54,54^FB1140,2,0,L^FD<<PRODUTO>>^FS
^FO30,390^A0N,45,45^FDOrdem de Produção: <<ORDEM_PRODUCAO>>^FS
^FO30,450^A0N,45,45^FDCaixas: <<QUANTIDADE_CAIXAS>>   Peças: <<QUANTIDADE_PECAS>>^FS
^FO30,510^A0N,75,75^FDPeso Líquido: <<PESO_LIQUIDO>> kg^FS
^FO30,600^A0N,45,45^FDAbertura: <<DATA_ABERTURA>>   Situação: <<SITUACAO>>^FS
^FO30,660^A0N,45,45^FDProdução de <<PRIMEIRA_PRODUCAO>> a <<ULTIMA_PRODUCAO>>^FS
^FO120,780^BY4,3,300^BCN,300,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^PQ1
^XZ$zpl$,
$zpl$^XA
^CI28
^PW2400
^LL3000
^LH0,0
^FO60,60^XGR:LOGO.GRF,3,3^FS
^FO210,60^A0N,90,90^FD<<EMPRESA>>^FS
^FO60,240^A0N,180,180^FDPALLET <<ID_PALLET>>^FS
^FO60,450^GB2280,9,9^FS
^FO60,510^A0N,108,108^FB2280,2,0,L^FD<<PRODUTO>>^FS
^FO60,780^A0N,90,90^FDOrdem de Produção: <<ORDEM_PRODUCAO>>^FS
^FO60,900^A0N,90,90^FDCaixas: <<QUANTIDADE_CAIXAS>>   Peças: <<QUANTIDADE_PECAS>>^FS
^FO60,1020^A0N,150,150^FDPeso Líquido: <<PESO_LIQUIDO>> kg^FS
^FO60,1200^A0N,90,90^FDAbertura: <<DATA_ABERTURA>>   Situação: <<SITUACAO>>^FS
^FO60,1320^A0N,90,90^FDProdução de <<PRIMEIRA_PRODUCAO>> a <<ULTIMA_PRODUCAO>>^FS
^FO240,1560^BY9,3,600^BCN,600,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^PQ1
^XZ$zpl$),
(5, 'CAIXA EMBUTIDOS 100X75 (REGISTROS, UNICODE)', 'EMB', 'TXT', 'C', 1,
$sql$SELECT le.numero_caixa AS "NUMERO_CAIXA",
       e.razao_social AS "EMPRESA",
       coalesce(le.codigo_sif, e.sif, '') AS "SIF",
       p.codigo_produto AS "CODIGO_PRODUTO",
       p.descricao AS "DESCRICAO",
       (SELECT coalesce(string_agg(upper(lpad(to_hex(ascii(c.ch) % 256), 2, '0')
                                  || lpad(to_hex(ascii(c.ch) / 256), 2, '0')), '' ORDER BY c.n), '')
          FROM regexp_split_to_table(coalesce(p.descricao, ''), '') WITH ORDINALITY AS c(ch, n)) AS "DESCRICAO_UNICODE",
       pl.numero_lote AS "LOTE",
       le.quantidade AS "QUANTIDADE",
       le.peso AS "PESO",
       coalesce(le.tara_total, 0) AS "TARA",
       le.data_producao AS "DATA_PRODUCAO",
       le.data_validade AS "DATA_VALIDADE"
  FROM orvex_pcp.lote_entrada le
  JOIN orvex_ven.produto p ON p.sequencial_produto = le.sequencial_produto
  JOIN orvex_pcp.linha_producao lp ON lp.id_linha_producao = le.id_linha_producao
  JOIN orvex_fis.empresa e ON e.codigo_empresa = lp.codigo_empresa
  LEFT JOIN orvex_pcp.parametro_lote pl ON pl.id_parametro_lote = le.id_parametro_lote
 WHERE le.numero_caixa = :NUMERO_CAIXA$sql$,
1, 0,
NULL, NULL, NULL),
(6, 'CAIXA INDUSTRIALIZADOS (INATIVO)', 'IND', 'TXT', 'C', 1,
$sql$SELECT le.numero_caixa AS "NUMERO_CAIXA",
       e.razao_social AS "EMPRESA",
       coalesce(le.codigo_sif, e.sif, '') AS "SIF",
       p.codigo_produto AS "CODIGO_PRODUTO",
       p.descricao AS "DESCRICAO",
       pl.numero_lote AS "LOTE",
       le.quantidade AS "QUANTIDADE",
       le.peso AS "PESO",
       coalesce(le.tara_total, 0) AS "TARA",
       le.data_producao AS "DATA_PRODUCAO",
       le.data_validade AS "DATA_VALIDADE"
  FROM orvex_pcp.lote_entrada le
  JOIN orvex_ven.produto p ON p.sequencial_produto = le.sequencial_produto
  JOIN orvex_pcp.linha_producao lp ON lp.id_linha_producao = le.id_linha_producao
  JOIN orvex_fis.empresa e ON e.codigo_empresa = lp.codigo_empresa
  LEFT JOIN orvex_pcp.parametro_lote pl ON pl.id_parametro_lote = le.id_parametro_lote
 WHERE le.numero_caixa = :NUMERO_CAIXA$sql$,
0, 0,
NULL, NULL, NULL)
ON CONFLICT DO NOTHING;

INSERT INTO orvex_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES
    (301, 3, 1, 0),
    (302, 3, 2, 0),
    (303, 3, 3, 0),
    (304, 3, 4, 0),
    (305, 3, 5, 1),
    (306, 3, 6, 0),
    (307, 3, 7, 0),
    (308, 3, 8, 0),
    (309, 3, 9, 0),
    (310, 3, 10, 0),
    (311, 3, 11, 0),
    (501, 5, 1, 0),
    (502, 5, 2, 0),
    (503, 5, 3, 0),
    (504, 5, 4, 0),
    (505, 5, 5, 1),
    (506, 5, 6, 0),
    (507, 5, 7, 0),
    (508, 5, 8, 0),
    (509, 5, 9, 0),
    (510, 5, 10, 0),
    (511, 5, 11, 0),
    (601, 6, 1, 0)
ON CONFLICT DO NOTHING;

INSERT INTO orvex_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo,
                                       conteudo, formato, tamanho, elimina_espaco_vazio) VALUES
    (30101, 301, 1, 'TEXTO 1', 'C', '^XA', NULL, NULL, 0),
    (30201, 302, 1, 'TEXTO 1', 'C', '^CI27^PW800^LL600^LH0,0', NULL, NULL, 0),
    (30301, 303, 1, 'TEXTO 1', 'C', '^FO20,20^A0N,28,28^FD', NULL, NULL, 0),
    (30302, 303, 2, 'EMPRESA', 'V', 'EMPRESA', NULL, NULL, 1),
    (30303, 303, 3, 'TEXTO 3', 'C', ' - SIF ', NULL, NULL, 0),
    (30304, 303, 4, 'SIF', 'V', 'SIF', NULL, NULL, 1),
    (30305, 303, 5, 'TEXTO 5', 'C', '^FS', NULL, NULL, 0),
    (30401, 304, 1, 'TEXTO 1', 'C', '^FO20,60^A0N,40,40^FB760,2,0,L^FD', NULL, NULL, 0),
    (30402, 304, 2, 'DESCRICAO', 'V', 'DESCRICAO', NULL, NULL, 1),
    (30403, 304, 3, 'TEXTO 3', 'C', '^FS', NULL, NULL, 0),
    (30501, 305, 1, 'TEXTO 1', 'C', '^FO20,150^A0N,26,26^FD', NULL, 22, 0),
    (30502, 305, 2, 'TEXTO 2', 'C', 'Cód.', NULL, 5, 0),
    (30503, 305, 3, 'CODIGO_PRODUTO', 'V', 'CODIGO_PRODUTO', NULL, 8, 0),
    (30504, 305, 4, 'TEXTO 4', 'C', 'Lote', NULL, 5, 0),
    (30505, 305, 5, 'LOTE', 'V', 'LOTE', 'FM9999999990', 11, 0),
    (30506, 305, 6, 'TEXTO 6', 'C', 'Peças', NULL, 6, 0),
    (30507, 305, 7, 'QUANTIDADE', 'V', 'QUANTIDADE', 'FM9990', 5, 0),
    (30508, 305, 8, 'TEXTO 8', 'C', '^FS', NULL, 3, 0),
    (30601, 306, 1, 'TEXTO 1', 'C', '^FO20,200^A0N,26,26^FDProdução: ', NULL, NULL, 0),
    (30602, 306, 2, 'DATA_PRODUCAO', 'V', 'DATA_PRODUCAO', 'DD/MM/YYYY', NULL, 0),
    (30603, 306, 3, 'TEXTO 3', 'C', '   Validade: ', NULL, NULL, 0),
    (30604, 306, 4, 'DATA_VALIDADE', 'V', 'DATA_VALIDADE', 'DD/MM/YYYY', NULL, 0),
    (30605, 306, 5, 'TEXTO 5', 'C', '^FS', NULL, NULL, 0),
    (30701, 307, 1, 'TEXTO 1', 'C', '^FO20,250^A0N,60,60^FD', NULL, NULL, 0),
    (30702, 307, 2, 'PESO', 'V', 'PESO', 'FM99990D000', NULL, 1),
    (30703, 307, 3, 'TEXTO 3', 'C', ' kg^FS', NULL, NULL, 0),
    (30801, 308, 1, 'TEXTO 1', 'C', '^FO450,265^A0N,26,26^FDTara: ', NULL, NULL, 0),
    (30802, 308, 2, 'TARA', 'V', 'TARA', 'FM99990D000', NULL, 1),
    (30803, 308, 3, 'TEXTO 3', 'C', ' kg^FS', NULL, NULL, 0),
    (30901, 309, 1, 'TEXTO 1', 'C', '^FO20,340^BY2,3,80^BCN,80,Y,N,N^FD', NULL, NULL, 0),
    (30902, 309, 2, 'NUMERO_CAIXA', 'V', 'NUMERO_CAIXA', NULL, NULL, 1),
    (30903, 309, 3, 'TEXTO 3', 'C', '^FS', NULL, NULL, 0),
    (31001, 310, 1, 'TEXTO 1', 'C', '^PQ1', NULL, NULL, 0),
    (31101, 311, 1, 'TEXTO 1', 'C', '^XZ', NULL, NULL, 0),
    (50101, 501, 1, 'TEXTO 1', 'C', '^XA', NULL, NULL, 0),
    (50201, 502, 1, 'TEXTO 1', 'C', '^CI28^PW800^LL600^LH0,0', NULL, NULL, 0),
    (50301, 503, 1, 'TEXTO 1', 'C', '^FO20,20^A0N,28,28^FD', NULL, NULL, 0),
    (50302, 503, 2, 'EMPRESA', 'V', 'EMPRESA', NULL, NULL, 1),
    (50303, 503, 3, 'TEXTO 3', 'C', ' - SIF ', NULL, NULL, 0),
    (50304, 503, 4, 'SIF', 'V', 'SIF', NULL, NULL, 1),
    (50305, 503, 5, 'TEXTO 5', 'C', '^FS', NULL, NULL, 0),
    (50401, 504, 1, 'TEXTO 1', 'C', '^FO20,60^A0N,40,40^FB760,2,0,L^FD', NULL, NULL, 0),
    (50402, 504, 2, 'DESCRICAO_UNICODE', 'U', 'DESCRICAO_UNICODE', NULL, NULL, 0),
    (50403, 504, 3, 'TEXTO 3', 'C', '^FS', NULL, NULL, 0),
    (50501, 505, 1, 'TEXTO 1', 'C', '^FO20,150^A0N,26,26^FD', NULL, 22, 0),
    (50502, 505, 2, 'TEXTO 2', 'C', 'Cód.', NULL, 5, 0),
    (50503, 505, 3, 'CODIGO_PRODUTO', 'V', 'CODIGO_PRODUTO', NULL, 8, 0),
    (50504, 505, 4, 'TEXTO 4', 'C', 'Lote', NULL, 5, 0),
    (50505, 505, 5, 'LOTE', 'V', 'LOTE', 'FM9999999990', 11, 0),
    (50506, 505, 6, 'TEXTO 6', 'C', 'Peças', NULL, 6, 0),
    (50507, 505, 7, 'QUANTIDADE', 'V', 'QUANTIDADE', 'FM9990', 5, 0),
    (50508, 505, 8, 'TEXTO 8', 'C', '^FS', NULL, 3, 0),
    (50601, 506, 1, 'TEXTO 1', 'C', '^FO20,200^A0N,26,26^FDProdução: ', NULL, NULL, 0),
    (50602, 506, 2, 'DATA_PRODUCAO', 'V', 'DATA_PRODUCAO', 'DD/MM/YYYY', NULL, 0),
    (50603, 506, 3, 'TEXTO 3', 'C', '   Validade: ', NULL, NULL, 0),
    (50604, 506, 4, 'DATA_VALIDADE', 'V', 'DATA_VALIDADE', 'DD/MM/YYYY', NULL, 0),
    (50605, 506, 5, 'TEXTO 5', 'C', '^FS', NULL, NULL, 0),
    (50701, 507, 1, 'TEXTO 1', 'C', '^FO20,250^A0N,60,60^FD', NULL, NULL, 0),
    (50702, 507, 2, 'PESO', 'V', 'PESO', 'FM99990D000', NULL, 1),
    (50703, 507, 3, 'TEXTO 3', 'C', ' kg^FS', NULL, NULL, 0),
    (50801, 508, 1, 'TEXTO 1', 'C', '^FO450,265^A0N,26,26^FDTara: ', NULL, NULL, 0),
    (50802, 508, 2, 'TARA', 'V', 'TARA', 'FM99990D000', NULL, 1),
    (50803, 508, 3, 'TEXTO 3', 'C', ' kg^FS', NULL, NULL, 0),
    (50901, 509, 1, 'TEXTO 1', 'C', '^FO20,340^BY2,3,80^BCN,80,Y,N,N^FD', NULL, NULL, 0),
    (50902, 509, 2, 'NUMERO_CAIXA', 'V', 'NUMERO_CAIXA', NULL, NULL, 1),
    (50903, 509, 3, 'TEXTO 3', 'C', '^FS', NULL, NULL, 0),
    (51001, 510, 1, 'TEXTO 1', 'C', '^PQ1', NULL, NULL, 0),
    (51101, 511, 1, 'TEXTO 1', 'C', '^XZ', NULL, NULL, 0),
    (60101, 601, 1, 'TEXTO 1', 'C', '^XA^FO20,20^A0N,30,30^FDLAYOUT INATIVO^FS^XZ', NULL, NULL, 0)
ON CONFLICT DO NOTHING;

-- Each layout declares the code page it is sent in (^CI27 Windows-1252, ^CI28 UTF-8): old-style layout 3,
-- without Unicode fields, goes through a print file in Windows-1252; layout 5, with a Unicode field, and
-- the new-style layouts go as UTF-8. Plants loaded when layout 3 still declared UTF-8 are set right.
UPDATE orvex_ven.layout_exp_campo SET conteudo = '^CI27^PW800^LL600^LH0,0'
 WHERE id_layout_exp_campo = 30201 AND conteudo = '^CI28^PW800^LL600^LH0,0';

-- ---------------------------------------------------------------------------------------------------
-- Printer graphic packages (GRF files stored in the database) and their links to layouts. The files are
-- tiny 16 x 16 dot graphics in the printer's ~DG download format. Layouts 1, 3 and 4 use package 1,
-- layout 2 package 2; layout 5 keeps a link to package 99, which does not exist (ignored).
-- Screen: "&Carregar GRF" on the station when the order's layouts have packages (orders 1001, 1003).
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pcp.pacote_grf (id_pacote_grf, descricao) VALUES
    (1, 'LOGOTIPOS SERRA AZUL'),
    (2, 'SELOS DE EXPORTAÇÃO')
ON CONFLICT DO NOTHING;

INSERT INTO orvex_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, nome_arquivo, arquivo) VALUES
    (1, 1, 'LOGO.GRF',
     '~DGR:LOGO.GRF,32,2,FFFF8001800180018001800180018001800180018001800180018001FFFF' || E'\r\n'),
    (2, 1, 'SELO_SIF.GRF',
     '~DGR:SIF.GRF,32,2,018003C007E00FF01FF83FFC7FFEFFFFFFFF7FFE3FFC1FF80FF007E003C00180' || E'\r\n'),
    (3, 2, 'SELO_CHINA.GRF',
     '~DGR:CHINA.GRF,32,2,07E01FF83FFC7FFE7FFEFFFFFFFFFFFFFFFFFFFFFFFF7FFE7FFE3FFC1FF807E0' || E'\r\n')
ON CONFLICT DO NOTHING;

INSERT INTO orvex_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) VALUES
    (1, 1),
    (2, 2),
    (3, 1),
    (4, 1),
    (5, 99)
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Packaging. Packaging 4 uses a plastic inner bag: the station's tare then holds the bag instead of the
-- outer box, and the gross weight shown adds the box back (MÚSCULO BOVINO).
-- Screen: station "Taras" group (Embalagem, Plástico, Individual, Coletiva).
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_ven.embalagem (id_embalagem, descricao, peso, utiliza_embalagem_plastica,
                                 peso_embalagem_plastica) VALUES
    (1, 'CAIXA DE PAPELÃO 20 KG', 0.600, 0, 0),
    (2, 'CAIXA DE PAPELÃO 10 KG', 0.400, 0, 0),
    (3, 'CAIXA PLÁSTICA DE MIÚDOS', 0.800, 0, 0),
    (4, 'CAIXA DE PAPELÃO 20 KG COM SACO PLÁSTICO', 0.600, 1, 0.050),
    (5, 'CAIXA DE HAMBÚRGUER 6 KG', 0.350, 0, 0)
ON CONFLICT DO NOTHING;

-- Product lines (commercial groups); the origin letter is the station's origin code of the area that
-- produces them ('P' deboning, 'M' offal, 'T' carcass rail, 'E' sausage, 'I' processed food).
INSERT INTO orvex_ven.linha (sequencial_linha, descricao, origem) VALUES
    (1, 'CORTES BOVINOS', 'P'),
    (2, 'MIÚDOS BOVINOS', 'M'),
    (3, 'CARCAÇAS BOVINAS', 'T'),
    (4, 'EMBUTIDOS', 'E'),
    (5, 'INDUSTRIALIZADOS', 'I'),
    (6, 'CORTES SUÍNOS', 'P')
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Materials: one per product (codigo_material = 7000 + product key), with its stock room and default
-- box label layout (offal: old-style layout 3; sausages: old-style Unicode layout 5; CARNE MOÍDA: the
-- inactive layout 6; everything else: layout 1).
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_mat.material (codigo_material, descricao, codigo_almoxarifado, id_layout_exp) VALUES
    (7101, 'ACÉM BOVINO', 2, 1),
    (7102, 'CONTRAFILÉ BOVINO', 2, 1),
    (7103, 'PICANHA BOVINA', 2, 1),
    (7104, 'FRALDINHA BOVINA', 2, 1),
    (7105, 'PATINHO BOVINO', 2, 1),
    (7106, 'MÚSCULO BOVINO', 2, 1),
    (7107, 'COSTELA BOVINA', 2, 1),
    (7108, 'CUPIM BOVINO', 2, 1),
    (7109, 'FÍGADO BOVINO', 3, 3),
    (7110, 'CORAÇÃO BOVINO', 3, 3),
    (7111, 'LÍNGUA BOVINA', 3, 3),
    (7112, 'MEIA CARCAÇA BOVINA', 2, 1),
    (7113, 'QUARTO TRASEIRO BOVINO', 2, 1),
    (7114, 'LINGUIÇA TOSCANA', 2, 5),
    (7115, 'SALSICHA HOT DOG', 2, 5),
    (7116, 'HAMBÚRGUER BOVINO', 3, 1),
    (7117, 'CARNE MOÍDA', 3, 6),
    (7118, 'LOMBO SUÍNO', 4, 1),
    (7119, 'PERNIL SUÍNO', 4, 1),
    (7120, 'ALCATRA BOVINA', 2, 1),
    (7121, 'APARAS BOVINAS', 1, 1)
ON CONFLICT DO NOTHING;

-- Material blocks: the newest entry decides. COSTELA (7107) is blocked ('B'): entering product 1007
-- shows "O Produto informado está bloqueado. Verifique!" and the product search leaves it out.
-- CORAÇÃO (7110) was blocked and released again ('L'): it may be produced.
INSERT INTO orvex_mat.historico_bloqueio_material (id_historico_bloqueio_material, codigo_material, tipo, data)
VALUES
    (1, 7110, 'B', date_trunc('day', LOCALTIMESTAMP) - interval '2 days'),
    (2, 7110, 'L', date_trunc('day', LOCALTIMESTAMP) - interval '1 day'),
    (3, 7107, 'B', date_trunc('day', LOCALTIMESTAMP) - interval '1 day')
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Products. Key (sequencial_produto) 101..121, product code (codigo_produto) as typed at the station:
--   1001 ACÉM              plain product: 4 pieces (3 to 6), 20 kg
--   1002 CONTRAFILÉ        automatic standard weight ('A', 18 kg); pallets of 4 boxes (item 100102)
--   1003 PICANHA           variable standard weight ('V': 20 kg, accepted from 19.5 to 21.0 kg)
--   1004 FRALDINHA         pre-weighing: a pre-label must be read (F9) before the box is printed
--   1005 PATINHO           internal labels must be read (F3) before weighing
--   1006 MÚSCULO           plastic inner bag; on order 1002 the box names its slaughter lots
--   1007 COSTELA           material blocked
--   1008 CUPIM             no GTIN registered: "É necessário configurar o código EAN ..."
--   1010 ALCATRA           weighed in an industrial container with hanging rods (0.250 kg each)
--   1011 APARAS            made in process 4, which prints no labels
--   2001 FÍGADO, 2002 CORAÇÃO, 2003 LÍNGUA (shelf control), offal
--   3001 MEIA CARCAÇA      carcass ('CCO'): trolley tare of the parameters (1.5) plus hook rack (2.0)
--   3002 QUARTO TRASEIRO   carcass with its own trolley tare 1.2, no hook rack
--   4001 LINGUIÇA (standard weight 'A', 10 kg), 4002 SALSICHA, sausages
--   5001 HAMBÚRGUER, 5002 CARNE MOÍDA (inactive layout), processed food
--   6001 LOMBO SUÍNO, 6002 PERNIL SUÍNO, company 2
-- codigo_barra holds the product's GTIN-13 (prefix 789 Brazil, company prefix 1234 or 9876, the product
-- code in 5 digits, check digit).
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_ministerio,
        registro_rotulo, codigo_barra, codigo_unidade_medida, codigo_material, sequencial_linha,
        id_embalagem, codigo_almoxarifado, dias_validade, peso_bruto, peso_liquido,
        percentual_variacao_embalagem, embalagem_individual, embalagem_coletiva, quantidade_embalagem,
        qtde_min_pecas, qtde_max_pecas, tara_carretilha, tara_gancheira, tara_vara, tipo_classificacao,
        tipo_peso_padrao, permite_peso_padrao, valida_producao_peso_padrao, variacao_peso_padrao_minimo,
        variacao_peso_padrao_maximo, utiliza_gancheira, utiliza_pre_pesagem, utiliza_recipiente_industrial,
        exige_etiqueta_interna, imprimir_etiqueta_producao, lote_abate_etiqueta, retorno_mp_etiqueta_por_peca,
        exclui_estoque)
SELECT v.seq, v.codigo, v.descricao, v.ministerio, v.registro, v.gtin, v.unidade, 7000 + v.seq, v.linha,
       v.embalagem, m.codigo_almoxarifado, v.dias, v.bruto, v.liquido,
       10, v.individual, 0, v.pecas,
       v.pecas_min, v.pecas_max, v.carretilha, v.gancheira, v.vara, v.classificacao,
       v.tipo_pp, v.permite_pp, 0, v.var_min,
       v.var_max, v.usa_gancheira, v.pre_pesagem, v.recipiente,
       v.interna, 1, v.lote_abate, 0,
       0
  FROM (VALUES
    (101, '1001', 'ACÉM BOVINO RESFRIADO', 'ACÉM DE BOVINO RESFRIADO', 'SIF/DIPOA 0001/1234', '7891234010018', 'KG', 1, 1, 90, 20.5, 20.0, 0.020, 4, 3, 6, 0.0, 0.0, 0.0, NULL, NULL, 0, NULL, NULL, 0, 0, 0, 0, 0),
    (102, '1002', 'CONTRAFILÉ BOVINO RESFRIADO', 'CONTRAFILÉ DE BOVINO RESFRIADO', 'SIF/DIPOA 0002/1234', '7891234010025', 'KG', 1, 1, 90, 18.5, 18.0, 0.020, 3, 2, 4, 0.0, 0.0, 0.0, NULL, 'A', 1, NULL, NULL, 0, 0, 0, 0, 0),
    (103, '1003', 'PICANHA BOVINA RESFRIADA', 'PICANHA DE BOVINO RESFRIADA', 'SIF/DIPOA 0003/1234', '7891234010032', 'KG', 1, 2, 60, 20.5, 20.0, 0.010, 12, 10, 14, 0.0, 0.0, 0.0, NULL, 'V', 1, 0.5, 1.0, 0, 0, 0, 0, 0),
    (104, '1004', 'FRALDINHA BOVINA RESFRIADA', 'FRALDINHA DE BOVINO RESFRIADA', 'SIF/DIPOA 0004/1234', '7891234010049', 'KG', 1, 2, 60, 10.3, 10.0, 0.010, 8, 6, 10, 0.0, 0.0, 0.0, NULL, NULL, 0, NULL, NULL, 0, 1, 0, 0, 0),
    (105, '1005', 'PATINHO BOVINO RESFRIADO', 'PATINHO DE BOVINO RESFRIADO', 'SIF/DIPOA 0005/1234', '7891234010056', 'KG', 1, 1, 90, 20.5, 20.0, 0.020, 4, 1, 6, 0.0, 0.0, 0.0, NULL, NULL, 0, NULL, NULL, 0, 0, 0, 1, 0),
    (106, '1006', 'MÚSCULO BOVINO RESFRIADO', 'MÚSCULO DE BOVINO RESFRIADO', 'SIF/DIPOA 0006/1234', '7891234010063', 'KG', 1, 4, 90, 20.5, 20.0, 0.020, 6, 4, 8, 0.0, 0.0, 0.0, NULL, NULL, 0, NULL, NULL, 0, 0, 0, 0, 1),
    (107, '1007', 'COSTELA BOVINA RESFRIADA', 'COSTELA DE BOVINO RESFRIADA', 'SIF/DIPOA 0007/1234', '7891234010070', 'KG', 1, 1, 60, 20.5, 20.0, 0.020, 2, 1, 3, 0.0, 0.0, 0.0, NULL, NULL, 0, NULL, NULL, 0, 0, 0, 0, 0),
    (108, '1008', 'CUPIM BOVINO RESFRIADO', 'CUPIM DE BOVINO RESFRIADO', 'SIF/DIPOA 0008/1234', NULL, 'KG', 1, 1, 60, 20.5, 20.0, 0.020, 3, 2, 4, 0.0, 0.0, 0.0, NULL, NULL, 0, NULL, NULL, 0, 0, 0, 0, 0),
    (109, '2001', 'FÍGADO BOVINO CONGELADO', 'FÍGADO DE BOVINO CONGELADO', 'SIF/DIPOA 0101/1234', '7891234020017', 'KG', 2, 3, 365, 18.8, 18.0, 0.000, 3, 1, 5, 0.0, 0.0, 0.0, NULL, NULL, 0, NULL, NULL, 0, 0, 0, 0, 0),
    (110, '2002', 'CORAÇÃO BOVINO CONGELADO', 'CORAÇÃO DE BOVINO CONGELADO', 'SIF/DIPOA 0102/1234', '7891234020024', 'KG', 2, 3, 365, 12.8, 12.0, 0.000, 6, 4, 8, 0.0, 0.0, 0.0, NULL, NULL, 0, NULL, NULL, 0, 0, 0, 0, 0),
    (111, '2003', 'LÍNGUA BOVINA CONGELADA', 'LÍNGUA DE BOVINO CONGELADA', 'SIF/DIPOA 0103/1234', '7891234020031', 'KG', 2, 3, 365, 12.8, 12.0, 0.000, 8, 6, 10, 0.0, 0.0, 0.0, NULL, NULL, 0, NULL, NULL, 0, 0, 0, 0, 0),
    (112, '3001', 'MEIA CARCAÇA BOVINA RESFRIADA', 'MEIA CARCAÇA DE BOVINO RESFRIADA', 'SIF/DIPOA 0201/1234', '7891234030016', 'KG', 3, NULL, 7, 130.0, 130.0, 0.000, 1, 1, 1, 0.0, 0.0, 0.0, 'CCO', NULL, 0, NULL, NULL, 1, 0, 0, 0, 0),
    (113, '3002', 'QUARTO TRASEIRO BOVINO RESFRIADO', 'QUARTO TRASEIRO DE BOVINO RESFRIADO', 'SIF/DIPOA 0202/1234', '7891234030023', 'KG', 3, NULL, 7, 65.0, 65.0, 0.000, 1, 1, 1, 1.2, 0.0, 0.0, 'CCO', NULL, 0, NULL, NULL, 0, 0, 0, 0, 0),
    (114, '4001', 'LINGUIÇA TOSCANA CX 10 KG', 'LINGUIÇA TOSCANA RESFRIADA', 'SIF/DIPOA 0301/1234', '7891234040015', 'KG', 4, 2, 60, 10.4, 10.0, 0.000, 20, 18, 22, 0.0, 0.0, 0.0, NULL, 'A', 1, NULL, NULL, 0, 0, 0, 0, 0),
    (115, '4002', 'SALSICHA HOT DOG CX 12 KG', 'SALSICHA TIPO HOT DOG RESFRIADA', 'SIF/DIPOA 0302/1234', '7891234040022', 'KG', 4, 2, 60, 12.4, 12.0, 0.000, 24, 20, 28, 0.0, 0.0, 0.0, NULL, NULL, 0, NULL, NULL, 0, 0, 0, 0, 0),
    (116, '5001', 'HAMBÚRGUER BOVINO CONGELADO CX 6 KG', 'HAMBÚRGUER DE CARNE BOVINA CONGELADO', 'SIF/DIPOA 0401/1234', '7891234050014', 'KG', 5, 5, 180, 6.35, 6.0, 0.000, 48, 48, 48, 0.0, 0.0, 0.0, NULL, NULL, 0, NULL, NULL, 0, 0, 0, 0, 0),
    (117, '5002', 'CARNE MOÍDA CONGELADA CX 10 KG', 'CARNE BOVINA MOÍDA CONGELADA', 'SIF/DIPOA 0402/1234', '7891234050021', 'KG', 5, 2, 180, 10.4, 10.0, 0.000, 10, 10, 10, 0.0, 0.0, 0.0, NULL, NULL, 0, NULL, NULL, 0, 0, 0, 0, 0),
    (118, '6001', 'LOMBO SUÍNO RESFRIADO', 'LOMBO DE SUÍNO RESFRIADO', 'SIF/DIPOA 0001/4321', '7899876060019', 'KG', 6, 1, 60, 20.5, 20.0, 0.020, 6, 4, 8, 0.0, 0.0, 0.0, NULL, NULL, 0, NULL, NULL, 0, 0, 0, 0, 0),
    (119, '6002', 'PERNIL SUÍNO RESFRIADO', 'PERNIL DE SUÍNO RESFRIADO', 'SIF/DIPOA 0002/4321', '7899876060026', 'KG', 6, 1, 60, 25.5, 25.0, 0.020, 2, 1, 3, 0.0, 0.0, 0.0, NULL, NULL, 0, NULL, NULL, 0, 0, 0, 0, 0),
    (120, '1010', 'ALCATRA BOVINA RESFRIADA', 'ALCATRA DE BOVINO RESFRIADA', 'SIF/DIPOA 0010/1234', '7891234010100', 'KG', 1, 1, 90, 20.5, 20.0, 0.020, 4, 2, 6, 0.0, 0.0, 0.250, NULL, NULL, 0, NULL, NULL, 0, 0, 1, 0, 0),
    (121, '1011', 'APARAS BOVINAS RESFRIADAS', 'APARAS DE BOVINO RESFRIADAS', 'SIF/DIPOA 0011/1234', '7891234010117', 'KG', 1, 1, 30, 20.5, 20.0, 0.000, 1, 1, 1, 0.0, 0.0, 0.0, NULL, NULL, 0, NULL, NULL, 0, 0, 0, 0, 0)
  ) AS v(seq, codigo, descricao, ministerio, registro, gtin, unidade, linha, embalagem, dias, bruto, liquido,
         individual, pecas, pecas_min, pecas_max, carretilha, gancheira, vara, classificacao, tipo_pp, permite_pp,
         var_min, var_max, usa_gancheira, pre_pesagem, recipiente, interna, lote_abate)
  JOIN orvex_mat.material m ON m.codigo_material = 7000 + v.seq
ON CONFLICT DO NOTHING;

-- GTINs per company ('13' = GTIN-13; the station looks GTIN-13 codes up only for the line's company).
-- CUPIM (1008) has none. ACÉM also has a GTIN-14 of its master carton ('14'), which the GTIN-13 lookup
-- does not find. Screens: product entry by barcode (line 5 INDUSTRIALIZADOS reads only GTIN-13 codes),
-- product search.
INSERT INTO orvex_ven.produto_ean (sequencial_produto, codigo_empresa, codigo_ean, padrao)
SELECT p.sequencial_produto, CASE WHEN p.sequencial_linha = 6 THEN 2 ELSE 1 END, p.codigo_barra, '13'
  FROM orvex_ven.produto p
 WHERE p.codigo_barra IS NOT NULL AND p.sequencial_produto BETWEEN 101 AND 121
ON CONFLICT DO NOTHING;

INSERT INTO orvex_ven.produto_ean (sequencial_produto, codigo_empresa, codigo_ean, padrao) VALUES
    (101, 1, '17891234010015', '14')
ON CONFLICT DO NOTHING;

-- Descriptions per label language: 1 Portuguese, 2 English, 3 Chinese (the export layout 2 prints the
-- language of the box and the Chinese text).
INSERT INTO orvex_ven.produto_pcp (sequencial_produto, id_idioma, descricao) VALUES
    (101, 1, 'ACÉM BOVINO RESFRIADO'),
    (101, 2, 'CHILLED BONELESS BEEF CHUCK'),
    (101, 3, '冷鲜牛肩肉'),
    (102, 1, 'CONTRAFILÉ BOVINO RESFRIADO'),
    (102, 2, 'CHILLED BONELESS BEEF STRIPLOIN'),
    (102, 3, '冷鲜牛外脊'),
    (103, 1, 'PICANHA BOVINA RESFRIADA'),
    (103, 2, 'CHILLED BEEF RUMP CAP')
ON CONFLICT DO NOTHING;

-- ---------------------------------------------------------------------------------------------------
-- Industrial containers weighed together with the box (ALCATRA, product 1010).
-- Screen: station "Recipiente" selector and "Vara" field (B_Tara, Alt+F6).
-- ---------------------------------------------------------------------------------------------------
INSERT INTO orvex_pcp.recipiente_industrial (id_recipiente_industrial, codigo, descricao, peso) VALUES
    (1, '01', 'CAIXA PLÁSTICA VAZADA', 3.000),
    (2, '02', 'CARRINHO DE INOX', 25.000),
    (3, '03', 'BANDEJA DE INOX', 1.200)
ON CONFLICT DO NOTHING;

-- What ESTACAO-DEMO produces at the exit of process 1 of line 1 (its products grid starts on "Minha
-- Estação"): ACÉM and CONTRAFILÉ.
INSERT INTO orvex_pcp.linha_proc_terminal_produto (id_linha_producao_proc_term, sequencial_produto) VALUES
    (1, 101), (1, 102)
ON CONFLICT DO NOTHING;
