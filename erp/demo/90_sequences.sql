-- Demonstration plant (4 of 4): every sequence the station draws from is set past the keys the
-- demonstration data uses, so that the next value is always new. greatest() with the sequence's own
-- last value leaves a sequence where it was when the data is loaded again (or after the station has
-- drawn numbers), so loading twice gives the same database.

-- Box numbers: the body of the newest demonstration box number (its first 9 digits).
SELECT setval('orvex_pcp.sq_numero_caixa',
              greatest((SELECT max(CAST(left(numero_caixa, 9) AS bigint)) FROM orvex_pcp.lote_entrada
                         WHERE numero_caixa ~ '^[0-9]{9}'),
                       (SELECT last_value FROM orvex_pcp.sq_numero_caixa)));

SELECT setval('orvex_pcp.sq_lote_entrada',
              greatest((SELECT max(id_lote_entrada) FROM orvex_pcp.lote_entrada),
                       (SELECT last_value FROM orvex_pcp.sq_lote_entrada)));

SELECT setval('orvex_pcp.sq_lote_entrada_lote_abate',
              greatest((SELECT max(id_lote_entrada_lote_abate) FROM orvex_pcp.lote_entrada_lote_abate),
                       (SELECT last_value FROM orvex_pcp.sq_lote_entrada_lote_abate)));

SELECT setval('orvex_pcp.sq_pallet',
              greatest((SELECT max(id_pallet) FROM orvex_pcp.pallet),
                       (SELECT last_value FROM orvex_pcp.sq_pallet)));

SELECT setval('orvex_pcp.sq_controle_parada_producao',
              greatest((SELECT max(id_controle_parada_producao) FROM orvex_pcp.controle_parada_producao),
                       (SELECT last_value FROM orvex_pcp.sq_controle_parada_producao)));

SELECT setval('orvex_pcp.sq_producao_automatica',
              greatest((SELECT max(id_producao_automatica) FROM orvex_pcp.producao_automatica),
                       (SELECT last_value FROM orvex_pcp.sq_producao_automatica)));

SELECT setval('orvex_pcp.sq_arquivos_grf_impressao',
              greatest((SELECT max(id_arquivos_grf_impressao) FROM orvex_pcp.arquivos_grf_impressao),
                       (SELECT last_value FROM orvex_pcp.sq_arquivos_grf_impressao)));

-- Generated keys of tables that the demonstration fills with explicit keys (the station and the server
-- routines insert there without a key).
DO $$
DECLARE
  t record;
  seq text;
BEGIN
  FOR t IN SELECT * FROM (VALUES ('orvex_pcp.segunda_via', 'id_segunda_via'),
                                 ('orvex_pcp.estorno_lote_entrada', 'id_estorno_lote_entrada'),
                                 ('orvex_pcp.turno_tabela_pcp', 'id_turno_tabela_pcp')) AS v(tabela, coluna) LOOP
    seq := pg_get_serial_sequence(t.tabela, t.coluna);
    EXECUTE format('SELECT setval(%L, greatest((SELECT max(%I) FROM %s), (SELECT last_value FROM %s)))',
                   seq, t.coluna, t.tabela, seq);
  END LOOP;
END $$;
