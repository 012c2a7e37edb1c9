-- Sequences the station draws its numbers from. They are not column defaults: the station reads the next
-- value itself (SELECT nextval(...)) and writes it, so uniqueness holds across every station of the plant.

-- Body of box numbers (printed on the labels).
CREATE SEQUENCE IF NOT EXISTS orvex_pcp.sq_numero_caixa;
-- Keys of orvex_pcp.lote_entrada (box records).
CREATE SEQUENCE IF NOT EXISTS orvex_pcp.sq_lote_entrada;
-- Keys of orvex_pcp.lote_entrada_lote_abate (box to slaughter-lot links).
CREATE SEQUENCE IF NOT EXISTS orvex_pcp.sq_lote_entrada_lote_abate;
-- Keys of orvex_pcp.pallet.
CREATE SEQUENCE IF NOT EXISTS orvex_pcp.sq_pallet;
-- Keys of orvex_pcp.controle_parada_producao (production stops).
CREATE SEQUENCE IF NOT EXISTS orvex_pcp.sq_controle_parada_producao;
-- Keys of orvex_pcp.producao_automatica (pre-label uses).
CREATE SEQUENCE IF NOT EXISTS orvex_pcp.sq_producao_automatica;
-- Keys of orvex_pcp.arquivos_grf_impressao (graphic file send log).
CREATE SEQUENCE IF NOT EXISTS orvex_pcp.sq_arquivos_grf_impressao;
