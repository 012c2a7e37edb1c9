-- What the server keeps true whatever a client sends: who recorded a row and when, and the privacy and
-- clean-up of the session-private rows. Loading the file again changes nothing.

------------------------------------------------------------------------------------------------------
-- Authors and times of records
------------------------------------------------------------------------------------------------------

-- Columns that name who recorded a row, and when, are the server's: a client's value is replaced by
-- the login (session_user, which taking on a role does not change) and the server's clock, and an
-- update keeps what was recorded. The ERP's owner (whoever may act as the table's owner: the loader,
-- corrections, and the routines that run with the owner's rights and name the login themselves) writes
-- them as given.
--
-- Trigger arguments: pairs of a column and what it holds, 'usuario' (the login) or 'data' (the server
-- time); a column marked 'usuario_a_cada_gravacao' is the login of the latest change instead, as the
-- operator column of a stop that the next operator takes over.
CREATE OR REPLACE FUNCTION orvex.tg_autor_do_registro()
RETURNS trigger LANGUAGE plpgsql
AS $$
DECLARE
  valores jsonb := '{}';
  coluna text;
  conteudo text;
  i integer := 0;
BEGIN
  IF EXISTS (SELECT 1 FROM pg_catalog.pg_class c
              WHERE c.oid = TG_RELID AND pg_catalog.pg_has_role(current_user, c.relowner, 'USAGE')) THEN
    RETURN NEW;
  END IF;
  WHILE i < TG_NARGS LOOP
    coluna := TG_ARGV[i];
    conteudo := TG_ARGV[i + 1];
    i := i + 2;
    IF conteudo = 'usuario_a_cada_gravacao' THEN
      valores := valores || jsonb_build_object(coluna, session_user::text);
    ELSIF TG_OP = 'UPDATE' THEN
      valores := valores || jsonb_build_object(coluna, to_jsonb(OLD) -> coluna);
    ELSIF conteudo = 'usuario' THEN
      valores := valores || jsonb_build_object(coluna, session_user::text);
    ELSE
      valores := valores || jsonb_build_object(coluna, LOCALTIMESTAMP);
    END IF;
  END LOOP;
  NEW := jsonb_populate_record(NEW, valores);
  RETURN NEW;
END $$;

-- Who and when of a change made by the login itself: the second-copy user of a slaughter registration
-- is the login whenever the column changes.
CREATE OR REPLACE FUNCTION orvex.tg_autor_da_alteracao()
RETURNS trigger LANGUAGE plpgsql
AS $$
DECLARE
  coluna text := TG_ARGV[0];
BEGIN
  IF EXISTS (SELECT 1 FROM pg_catalog.pg_class c
              WHERE c.oid = TG_RELID AND pg_catalog.pg_has_role(current_user, c.relowner, 'USAGE')) THEN
    RETURN NEW;
  END IF;
  IF (to_jsonb(NEW) -> coluna) IS DISTINCT FROM (to_jsonb(OLD) -> coluna) THEN
    NEW := jsonb_populate_record(NEW, jsonb_build_object(coluna, session_user::text));
  END IF;
  RETURN NEW;
END $$;

DROP TRIGGER IF EXISTS lote_entrada_autor ON orvex_pcp.lote_entrada;
CREATE TRIGGER lote_entrada_autor
  BEFORE INSERT OR UPDATE ON orvex_pcp.lote_entrada
  FOR EACH ROW EXECUTE FUNCTION orvex.tg_autor_do_registro('usuario_criacao', 'usuario', 'data_etiqueta', 'data');

DROP TRIGGER IF EXISTS producao_automatica_autor ON orvex_pcp.producao_automatica;
CREATE TRIGGER producao_automatica_autor
  BEFORE INSERT OR UPDATE ON orvex_pcp.producao_automatica
  FOR EACH ROW EXECUTE FUNCTION orvex.tg_autor_do_registro('usuario_criacao', 'usuario', 'data_criacao', 'data');

DROP TRIGGER IF EXISTS pallet_autor ON orvex_pcp.pallet;
CREATE TRIGGER pallet_autor
  BEFORE INSERT OR UPDATE ON orvex_pcp.pallet
  FOR EACH ROW EXECUTE FUNCTION orvex.tg_autor_do_registro('usuario_abertura', 'usuario', 'data_abertura', 'data',
                                                           'usuario_alocacao', 'usuario', 'data_alocacao', 'data');

DROP TRIGGER IF EXISTS arquivos_grf_impressao_autor ON orvex_pcp.arquivos_grf_impressao;
CREATE TRIGGER arquivos_grf_impressao_autor
  BEFORE INSERT OR UPDATE ON orvex_pcp.arquivos_grf_impressao
  FOR EACH ROW EXECUTE FUNCTION orvex.tg_autor_do_registro('usuario_impressao', 'usuario', 'data_impressao', 'data');

DROP TRIGGER IF EXISTS controle_parada_producao_autor ON orvex_pcp.controle_parada_producao;
CREATE TRIGGER controle_parada_producao_autor
  BEFORE INSERT OR UPDATE ON orvex_pcp.controle_parada_producao
  FOR EACH ROW EXECUTE FUNCTION orvex.tg_autor_do_registro('operador', 'usuario_a_cada_gravacao');

DROP TRIGGER IF EXISTS conta_corrente_lote_autor ON orvex_pcp.conta_corrente_lote;
CREATE TRIGGER conta_corrente_lote_autor
  BEFORE INSERT OR UPDATE ON orvex_pcp.conta_corrente_lote
  FOR EACH ROW EXECUTE FUNCTION orvex.tg_autor_do_registro('usuario_criacao', 'usuario', 'data_criacao', 'data');

DROP TRIGGER IF EXISTS estorno_lote_entrada_autor ON orvex_pcp.estorno_lote_entrada;
CREATE TRIGGER estorno_lote_entrada_autor
  BEFORE INSERT OR UPDATE ON orvex_pcp.estorno_lote_entrada
  FOR EACH ROW EXECUTE FUNCTION orvex.tg_autor_do_registro('usuario', 'usuario', 'data', 'data');

DROP TRIGGER IF EXISTS cancelamento_impressao_autor ON orvex_pcp.cancelamento_impressao;
CREATE TRIGGER cancelamento_impressao_autor
  BEFORE INSERT OR UPDATE ON orvex_pcp.cancelamento_impressao
  FOR EACH ROW EXECUTE FUNCTION orvex.tg_autor_do_registro('usuario', 'usuario', 'data', 'data');

DROP TRIGGER IF EXISTS registro_abate_autor ON orvex_pec.registro_abate;
CREATE TRIGGER registro_abate_autor
  BEFORE UPDATE ON orvex_pec.registro_abate
  FOR EACH ROW EXECUTE FUNCTION orvex.tg_autor_da_alteracao('usuario_segunda_via');

-- Defaults name the login too, for rows the owner writes without naming anyone.
ALTER TABLE orvex_pcp.lote_entrada ALTER COLUMN usuario_criacao SET DEFAULT session_user;
ALTER TABLE orvex_pcp.cancelamento_impressao ALTER COLUMN usuario SET DEFAULT session_user;
ALTER TABLE orvex_pcp.estorno_lote_entrada ALTER COLUMN usuario SET DEFAULT session_user;

------------------------------------------------------------------------------------------------------
-- Session-private rows
------------------------------------------------------------------------------------------------------

-- Whether the session that wrote rows under the key (orvex.id_sessao(): "pid@start") still runs: a
-- backend with that pid runs and, where the server shows the owner of this routine when that backend
-- started, it started at that moment. A pid that the server reused for a new session keeps a dead
-- session's rows until that one ends too, which errs on the side of keeping.
CREATE OR REPLACE FUNCTION orvex.sessao_ativa(p_sessao text)
RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  SELECT EXISTS (
    SELECT 1
      FROM pg_stat_get_activity(CASE WHEN p_sessao ~ '^[0-9]{1,9}@' THEN split_part(p_sessao, '@', 1)::integer ELSE 0 END) a
     WHERE a.pid IS NOT NULL
       AND (a.backend_start IS NULL
            OR a.pid::text || '@' || (EXTRACT(epoch FROM a.backend_start) * 1000000)::bigint::text = p_sessao))
$$;

-- Removes the session-private rows (lists, host parameters, accounting inconsistencies, pending or
-- recorded) of sessions that no longer run. One session purges at a time; the others skip it, since
-- the one running removes the same rows.
CREATE OR REPLACE FUNCTION orvex.purga_sessoes_encerradas()
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF NOT pg_try_advisory_xact_lock(hashtext('orvex.purga_sessoes_encerradas')) THEN
    RETURN;
  END IF;
  DELETE FROM orvex.clausula_in_dados d WHERE NOT orvex.sessao_ativa(d.sessao);
  DELETE FROM orvex.orvex_session_dados d WHERE NOT orvex.sessao_ativa(d.sessao);
  DELETE FROM orvex_fis.inconsistencia_contabilizacao_dados d WHERE NOT orvex.sessao_ativa(d.sessao);
  DELETE FROM orvex_fis.inconsistencia_contabil_pendente d WHERE NOT orvex.sessao_ativa(d.id_sessao);
END $$;

-- The first time a session writes a session-private row, the rows of ended sessions go. The setting
-- holds the key of the session that purged, so a pooled connection reused by a new backend purges too.
CREATE OR REPLACE FUNCTION orvex.tg_purga_na_primeira_gravacao()
RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF current_setting('orvex.sessao_purgada', true) IS DISTINCT FROM orvex.id_sessao() THEN
    PERFORM orvex.purga_sessoes_encerradas();
    PERFORM set_config('orvex.sessao_purgada', orvex.id_sessao(), false);
  END IF;
  RETURN NULL;
END $$;

DROP TRIGGER IF EXISTS clausula_in_dados_purga ON orvex.clausula_in_dados;
CREATE TRIGGER clausula_in_dados_purga
  BEFORE INSERT ON orvex.clausula_in_dados
  FOR EACH STATEMENT EXECUTE FUNCTION orvex.tg_purga_na_primeira_gravacao();

DROP TRIGGER IF EXISTS orvex_session_dados_purga ON orvex.orvex_session_dados;
CREATE TRIGGER orvex_session_dados_purga
  BEFORE INSERT ON orvex.orvex_session_dados
  FOR EACH STATEMENT EXECUTE FUNCTION orvex.tg_purga_na_primeira_gravacao();

DROP TRIGGER IF EXISTS inconsistencia_contabil_pendente_purga ON orvex_fis.inconsistencia_contabil_pendente;
CREATE TRIGGER inconsistencia_contabil_pendente_purga
  BEFORE INSERT ON orvex_fis.inconsistencia_contabil_pendente
  FOR EACH STATEMENT EXECUTE FUNCTION orvex.tg_purga_na_primeira_gravacao();

DROP TRIGGER IF EXISTS inconsistencia_contabilizacao_dados_purga ON orvex_fis.inconsistencia_contabilizacao_dados;
CREATE TRIGGER inconsistencia_contabilizacao_dados_purga
  BEFORE INSERT ON orvex_fis.inconsistencia_contabilizacao_dados
  FOR EACH STATEMENT EXECUTE FUNCTION orvex.tg_purga_na_primeira_gravacao();

-- Loading the ERP purges too, so that a plant's database sheds what stations left behind before.
SELECT orvex.purga_sessoes_encerradas();
