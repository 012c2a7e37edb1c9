-- Pallets shared by stations. Several stations may fill the same order item at once; the database, not
-- the stations, keeps their pallets whole:
--
-- * One open pallet per order item, or per order item and workstation when the item keeps its pallets
--   apart (pallet_distinto = 1): the unique index pallet_aberto_por_item. Two stations that open a pallet
--   at once meet there: the second insert waits for the first and then finds the conflict, and the
--   station takes the pallet the other opened (its insert says ON CONFLICT DO NOTHING).
-- * A box joins only an open pallet: the box's insert (or a move onto a pallet) takes the pallet row
--   FOR SHARE and is refused when the pallet is not open. Closing, reopening and discarding update the
--   row, which waits for the boxes being recorded on it and makes later boxes wait until it is done;
--   a box that waited then sees the pallet closed and is refused, so no box lands on a closed pallet.

-- The workstation part of the open-pallet key: the workstation for an item with a pallet per
-- workstation, '' for an item whose stations share one. Set when the pallet is opened, from the item.
ALTER TABLE orvex_pcp.pallet ADD COLUMN IF NOT EXISTS terminal_pallet_aberto text;

CREATE OR REPLACE FUNCTION orvex_pcp.tg_pallet_terminal_aberto() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  SELECT CASE WHEN i.pallet_distinto = 1 THEN coalesce(NEW.nome_terminal, '') ELSE '' END
    INTO NEW.terminal_pallet_aberto
    FROM orvex_pcp.item_tabela_pcp i
   WHERE i.id_item_tabela_pcp = NEW.id_item_tabela_pcp;
  NEW.terminal_pallet_aberto := coalesce(NEW.terminal_pallet_aberto, '');
  RETURN NEW;
END $$;

DROP TRIGGER IF EXISTS pallet_terminal_aberto ON orvex_pcp.pallet;
CREATE TRIGGER pallet_terminal_aberto
  BEFORE INSERT ON orvex_pcp.pallet
  FOR EACH ROW EXECUTE FUNCTION orvex_pcp.tg_pallet_terminal_aberto();

CREATE UNIQUE INDEX IF NOT EXISTS pallet_aberto_por_item
    ON orvex_pcp.pallet (id_item_tabela_pcp, terminal_pallet_aberto)
 WHERE situacao = 'I' AND origem = 'P';

-- A box recorded on a pallet, or moved onto one, holds the pallet FOR SHARE until its transaction ends
-- and is refused unless the pallet is open. The ERP's owner loading its history (boxes of pallets
-- closed long ago) is not a station and is let through.
CREATE OR REPLACE FUNCTION orvex_pcp.tg_lote_entrada_pallet_aberto() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  situacao_pallet varchar(1);
BEGIN
  IF NEW.id_pallet IS NULL OR (TG_OP = 'UPDATE' AND NEW.id_pallet IS NOT DISTINCT FROM OLD.id_pallet) THEN
    RETURN NEW;
  END IF;
  IF EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = session_user AND r.rolsuper)
     OR session_user = (SELECT pg_get_userbyid(c.relowner) FROM pg_class c
                         WHERE c.oid = CAST('orvex_pcp.pallet' AS regclass)) THEN
    RETURN NEW;
  END IF;
  SELECT p.situacao INTO situacao_pallet
    FROM orvex_pcp.pallet p
   WHERE p.id_pallet = NEW.id_pallet
     FOR SHARE;
  IF FOUND AND situacao_pallet IS DISTINCT FROM 'I' THEN
    RAISE EXCEPTION 'O Pallet % não está aberto! A caixa não pode ser incluída nele.', NEW.id_pallet
      USING ERRCODE = 'check_violation';
  END IF;
  RETURN NEW;
END $$;

DROP TRIGGER IF EXISTS lote_entrada_pallet_aberto ON orvex_pcp.lote_entrada;
CREATE TRIGGER lote_entrada_pallet_aberto
  BEFORE INSERT OR UPDATE OF id_pallet ON orvex_pcp.lote_entrada
  FOR EACH ROW EXECUTE FUNCTION orvex_pcp.tg_lote_entrada_pallet_aberto();
