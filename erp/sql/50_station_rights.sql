-- What a station user may change, row by row. The grants (90_grants.sql) say which tables and columns a
-- station user writes; the triggers here say for which rows: only those of the companies the login works
-- for (orvex.usuario_empresa), and only in the ways the station's own statements change them. A station
-- user reaches the database from any client with the same login, so the server keeps these whatever the
-- client sends.
--
-- The ERP's owner (whoever may act as the table's owner: the loader, corrections, and the routines that
-- run with the owner's rights and check the login themselves) is not held by these triggers.
-- Refusals are raised in the station's words: SQLSTATE 42501 (insufficient privilege) for a row of
-- another company or a change the station never makes, 22023 for a value the station never writes,
-- 23505 for a box number another box holds.
-- Loading the file again changes nothing.

------------------------------------------------------------------------------------------------------
-- Helpers
------------------------------------------------------------------------------------------------------

-- Whether the role running the statement acts as the table's owner (runs with the invoker's rights on
-- purpose: inside an owner's routine current_user is the owner).
CREATE OR REPLACE FUNCTION orvex.age_como_dono(p_tabela oid)
RETURNS boolean LANGUAGE sql STABLE
AS $$
  SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_class c
                  WHERE c.oid = p_tabela AND pg_catalog.pg_has_role(current_user, c.relowner, 'USAGE'))
$$;

-- Whether the login (session_user, which taking on a role does not change) works for the company: a
-- login without rows in orvex.usuario_empresa works for every company, one with rows for those listed,
-- as orvex.permissao_empresa answers the station's screens. No company: no.
CREATE OR REPLACE FUNCTION orvex.empresa_do_login(p_codigo_empresa numeric)
RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  SELECT p_codigo_empresa IS NOT NULL
         AND (NOT EXISTS (SELECT 1 FROM orvex.usuario_empresa u WHERE lower(u.usuario) = lower(session_user))
              OR EXISTS (SELECT 1 FROM orvex.usuario_empresa u
                          WHERE lower(u.usuario) = lower(session_user)
                            AND u.codigo_empresa = p_codigo_empresa))
$$;

-- Refuses, in the station's words, a change of a row (p_registro, e.g. 'a Etiqueta 000000123') of a
-- company the login does not work for.
CREATE OR REPLACE FUNCTION orvex.exige_empresa_do_login(p_codigo_empresa numeric, p_registro text)
RETURNS void LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF NOT orvex.empresa_do_login(p_codigo_empresa) THEN
    RAISE EXCEPTION 'Operação não permitida! O usuário % não tem permissão na empresa % para gravar %.',
                    session_user, coalesce(p_codigo_empresa::text, '(não informada)'), p_registro
      USING ERRCODE = 'insufficient_privilege';
  END IF;
END $$;

-- Refuses a change the station never makes.
CREATE OR REPLACE FUNCTION orvex.recusa_alteracao(p_o_que text)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  RAISE EXCEPTION 'Operação não permitida! %', p_o_que
    USING ERRCODE = 'insufficient_privilege';
END $$;

-- The company of a production line, of a production order (its line's) and of a box (its line's).
CREATE OR REPLACE FUNCTION orvex_pcp.empresa_da_linha(p_id_linha_producao numeric)
RETURNS bigint LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  SELECT l.codigo_empresa FROM orvex_pcp.linha_producao l WHERE l.id_linha_producao = p_id_linha_producao
$$;

CREATE OR REPLACE FUNCTION orvex_pcp.empresa_da_ordem(p_id_tabela_pcp numeric)
RETURNS bigint LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  SELECT l.codigo_empresa
    FROM orvex_pcp.tabela_pcp t JOIN orvex_pcp.linha_producao l ON l.id_linha_producao = t.id_linha_producao
   WHERE t.id_tabela_pcp = p_id_tabela_pcp
$$;

CREATE OR REPLACE FUNCTION orvex_pcp.empresa_da_caixa(p_id_lote_entrada numeric)
RETURNS bigint LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  SELECT l.codigo_empresa
    FROM orvex_pcp.lote_entrada le JOIN orvex_pcp.linha_producao l ON l.id_linha_producao = le.id_linha_producao
   WHERE le.id_lote_entrada = p_id_lote_entrada
$$;

-- The company of a pallet: that of its order item's line, else that of its stock room (as
-- orvex_pcp_pkg_pallet.alocar_pallet reads it).
CREATE OR REPLACE FUNCTION orvex_pcp.empresa_do_pallet(p_id_item_tabela_pcp numeric, p_codigo_almoxarifado numeric)
RETURNS bigint LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  SELECT coalesce((SELECT orvex_pcp.empresa_da_ordem(i.id_tabela_pcp)
                     FROM orvex_pcp.item_tabela_pcp i WHERE i.id_item_tabela_pcp = p_id_item_tabela_pcp),
                  (SELECT a.codigo_empresa FROM orvex_mat.almoxarifado a
                    WHERE a.codigo_almoxarifado = p_codigo_almoxarifado))
$$;

-- The last box id the sequence handed out (null before the first).
CREATE OR REPLACE FUNCTION orvex_pcp.ultimo_id_lote_entrada()
RETURNS bigint LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  SELECT CASE WHEN s.is_called THEN s.last_value END FROM orvex_pcp.sq_lote_entrada s
$$;

------------------------------------------------------------------------------------------------------
-- Boxes
------------------------------------------------------------------------------------------------------

-- A box recorded by a station user: on a line of the login's companies, under an id the box sequence
-- handed out, with a box number that no other box holds. The number is the drawn number written with
-- the company's picture, which may copy other characters than digits, so only a blank one is refused;
-- "ISENTO" (any case) is the number of every label of a job that draws none, and is no box's own. Two stations recording the same
-- number wait for each other on the number's lock until the first commits, so the check holds. Who
-- recorded it and when are the server's (40_server_rules.sql), and the columns a station does not
-- write (shipped, reversed, cancelled, second copy) keep their defaults, since the grants leave them
-- out. Boxes the ERP's owner loads, old duplicates of the plant's history among them, are not checked.
--
-- A change by a station user: a box of the login's companies; its second-copy mark; and the reprocessing
-- pair, both set (the box was replaced by a reprocessed one) or both cleared again (the new box was
-- undone), on a box neither reversed nor shipped. Cancelling a box any other way is the reversal's
-- (orvex_pcp_pkg_lote_entrada.estorna_lote_entrada).
CREATE OR REPLACE FUNCTION orvex_pcp.tg_lote_entrada_direitos()
RETURNS trigger LANGUAGE plpgsql
AS $$
DECLARE
  caixa text;
BEGIN
  IF orvex.age_como_dono(TG_RELID) THEN
    RETURN NEW;
  END IF;

  IF TG_OP = 'INSERT' THEN
    caixa := 'a Etiqueta ' || coalesce(NEW.numero_caixa, '');
    PERFORM orvex.exige_empresa_do_login(orvex_pcp.empresa_da_linha(NEW.id_linha_producao), caixa);
    IF NEW.id_lote_entrada IS NULL OR NEW.id_lote_entrada < 1
       OR NEW.id_lote_entrada > coalesce(orvex_pcp.ultimo_id_lote_entrada(), 0) THEN
      RAISE EXCEPTION 'Operação não permitida! O lote de entrada % não foi gerado pela sequência das caixas.',
                      coalesce(NEW.id_lote_entrada::text, '')
        USING ERRCODE = 'invalid_parameter_value';
    END IF;
    IF coalesce(btrim(NEW.numero_caixa), '') = '' THEN
      RAISE EXCEPTION 'Número de Etiqueta não informado! A caixa não pode ser registrada sem número.'
        USING ERRCODE = 'invalid_parameter_value';
    END IF;
    IF upper(btrim(NEW.numero_caixa)) = 'ISENTO' THEN
      RETURN NEW;
    END IF;
    PERFORM pg_advisory_xact_lock(hashtext('orvex_pcp.lote_entrada.numero_caixa'), hashtext(NEW.numero_caixa));
    IF EXISTS (SELECT 1 FROM orvex_pcp.lote_entrada le WHERE le.numero_caixa = NEW.numero_caixa) THEN
      RAISE EXCEPTION 'A Etiqueta % já existe! Outra caixa foi registrada com este número.', NEW.numero_caixa
        USING ERRCODE = 'unique_violation';
    END IF;
    RETURN NEW;
  END IF;

  caixa := 'a Etiqueta ' || coalesce(OLD.numero_caixa, '');
  PERFORM orvex.exige_empresa_do_login(orvex_pcp.empresa_da_linha(OLD.id_linha_producao), caixa);
  IF NEW.reprocessamento IS DISTINCT FROM OLD.reprocessamento OR NEW.cancelado IS DISTINCT FROM OLD.cancelado THEN
    IF coalesce(OLD.estorno, 0) <> 0 THEN
      RAISE EXCEPTION 'A Etiqueta % já passou pelo Estorno!', OLD.numero_caixa
        USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF coalesce(OLD.expedido, 0) <> 0 THEN
      RAISE EXCEPTION 'A Etiqueta % já foi Expedida!', OLD.numero_caixa
        USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF NOT ((NEW.reprocessamento = 1 AND NEW.cancelado = 1)
            OR (NEW.reprocessamento = 0 AND NEW.cancelado = 0
                AND OLD.reprocessamento = 1 AND OLD.cancelado = 1)) THEN
      PERFORM orvex.recusa_alteracao(format(
        'A Etiqueta %s só é cancelada pelo reprocessamento ou pelo Estorno.', OLD.numero_caixa));
    END IF;
  END IF;
  RETURN NEW;
END $$;

DROP TRIGGER IF EXISTS lote_entrada_direitos ON orvex_pcp.lote_entrada;
CREATE TRIGGER lote_entrada_direitos
  BEFORE INSERT OR UPDATE ON orvex_pcp.lote_entrada
  FOR EACH ROW EXECUTE FUNCTION orvex_pcp.tg_lote_entrada_direitos();

-- Rows that belong to a box: its second-copy log, its slaughter-lot links, its internal labels and its
-- shelf position are written by a station user only for boxes of the login's companies. A label or a
-- position taken from a box is checked for the box it leaves as well. A shelf position goes from free to
-- a box or from a box to free, never from one box to another.
CREATE OR REPLACE FUNCTION orvex_pcp.tg_registro_da_caixa_direitos()
RETURNS trigger LANGUAGE plpgsql
AS $$
DECLARE
  nova bigint;
  antiga bigint;
BEGIN
  IF orvex.age_como_dono(TG_RELID) THEN
    RETURN NEW;
  END IF;
  nova := nullif((to_jsonb(NEW) ->> 'id_lote_entrada')::numeric, 0);
  IF TG_OP = 'UPDATE' THEN
    antiga := nullif((to_jsonb(OLD) ->> 'id_lote_entrada')::numeric, 0);
  END IF;
  IF antiga IS NOT NULL THEN
    PERFORM orvex.exige_empresa_do_login(orvex_pcp.empresa_da_caixa(antiga), 'a caixa ' || antiga);
  END IF;
  IF nova IS NOT NULL AND nova IS DISTINCT FROM antiga THEN
    PERFORM orvex.exige_empresa_do_login(orvex_pcp.empresa_da_caixa(nova), 'a caixa ' || nova);
  ELSIF nova IS NULL AND TG_OP = 'INSERT' THEN
    PERFORM orvex.exige_empresa_do_login(NULL, 'um registro sem caixa');
  END IF;
  IF TG_TABLE_NAME = 'item_prateleira' AND antiga IS NOT NULL AND nova IS NOT NULL AND nova <> antiga THEN
    PERFORM orvex.recusa_alteracao(format('A posição da prateleira está ocupada pela caixa %s.', antiga));
  END IF;
  RETURN NEW;
END $$;

DROP TRIGGER IF EXISTS segunda_via_direitos ON orvex_pcp.segunda_via;
CREATE TRIGGER segunda_via_direitos
  BEFORE INSERT OR UPDATE ON orvex_pcp.segunda_via
  FOR EACH ROW EXECUTE FUNCTION orvex_pcp.tg_registro_da_caixa_direitos();

DROP TRIGGER IF EXISTS lote_entrada_lote_abate_direitos ON orvex_pcp.lote_entrada_lote_abate;
CREATE TRIGGER lote_entrada_lote_abate_direitos
  BEFORE INSERT OR UPDATE ON orvex_pcp.lote_entrada_lote_abate
  FOR EACH ROW EXECUTE FUNCTION orvex_pcp.tg_registro_da_caixa_direitos();

DROP TRIGGER IF EXISTS etiqueta_interna_direitos ON orvex_pcp.etiqueta_interna;
CREATE TRIGGER etiqueta_interna_direitos
  BEFORE INSERT OR UPDATE ON orvex_pcp.etiqueta_interna
  FOR EACH ROW EXECUTE FUNCTION orvex_pcp.tg_registro_da_caixa_direitos();

DROP TRIGGER IF EXISTS item_prateleira_direitos ON orvex_pcp.item_prateleira;
CREATE TRIGGER item_prateleira_direitos
  BEFORE INSERT OR UPDATE ON orvex_pcp.item_prateleira
  FOR EACH ROW EXECUTE FUNCTION orvex_pcp.tg_registro_da_caixa_direitos();

-- Pre-label entries: of a line of the login's companies, and linked to or released from boxes of them.
CREATE OR REPLACE FUNCTION orvex_pcp.tg_producao_automatica_direitos()
RETURNS trigger LANGUAGE plpgsql
AS $$
BEGIN
  IF orvex.age_como_dono(TG_RELID) THEN
    RETURN NEW;
  END IF;
  IF TG_OP = 'UPDATE' THEN
    PERFORM orvex.exige_empresa_do_login(
      coalesce(orvex_pcp.empresa_da_linha(OLD.id_linha_producao), orvex_pcp.empresa_da_caixa(OLD.id_lote_entrada)),
      'a pré-etiqueta ' || coalesce(OLD.id_pre_etiqueta::text, OLD.id_producao_automatica::text));
  ELSIF NEW.id_linha_producao IS NOT NULL OR NEW.id_lote_entrada IS NULL THEN
    PERFORM orvex.exige_empresa_do_login(orvex_pcp.empresa_da_linha(NEW.id_linha_producao),
                                         'a pré-etiqueta ' || coalesce(NEW.id_pre_etiqueta::text, ''));
  END IF;
  IF NEW.id_lote_entrada IS NOT NULL
     AND (TG_OP = 'INSERT' OR NEW.id_lote_entrada IS DISTINCT FROM OLD.id_lote_entrada) THEN
    PERFORM orvex.exige_empresa_do_login(orvex_pcp.empresa_da_caixa(NEW.id_lote_entrada),
                                         'a caixa ' || NEW.id_lote_entrada);
  END IF;
  RETURN NEW;
END $$;

DROP TRIGGER IF EXISTS producao_automatica_direitos ON orvex_pcp.producao_automatica;
CREATE TRIGGER producao_automatica_direitos
  BEFORE INSERT OR UPDATE ON orvex_pcp.producao_automatica
  FOR EACH ROW EXECUTE FUNCTION orvex_pcp.tg_producao_automatica_direitos();

------------------------------------------------------------------------------------------------------
-- Orders, pallets, stops, workstations, slaughter registrations
------------------------------------------------------------------------------------------------------

-- An order item of the login's companies: closed as complete (situacao 'C'), or its lot made
-- definitive. Reopening an item is not the station's.
CREATE OR REPLACE FUNCTION orvex_pcp.tg_item_tabela_pcp_direitos()
RETURNS trigger LANGUAGE plpgsql
AS $$
BEGIN
  IF orvex.age_como_dono(TG_RELID) THEN
    RETURN NEW;
  END IF;
  PERFORM orvex.exige_empresa_do_login(orvex_pcp.empresa_da_ordem(OLD.id_tabela_pcp),
                                       'o item ' || OLD.id_item_tabela_pcp || ' da Ordem de Produção ' ||
                                       coalesce(OLD.id_tabela_pcp::text, ''));
  IF NEW.situacao IS DISTINCT FROM OLD.situacao AND NEW.situacao IS DISTINCT FROM 'C' THEN
    PERFORM orvex.recusa_alteracao(format('O item %s da Ordem de Produção só pode ser concluído.',
                                          OLD.id_item_tabela_pcp));
  END IF;
  RETURN NEW;
END $$;

DROP TRIGGER IF EXISTS item_tabela_pcp_direitos ON orvex_pcp.item_tabela_pcp;
CREATE TRIGGER item_tabela_pcp_direitos
  BEFORE UPDATE ON orvex_pcp.item_tabela_pcp
  FOR EACH ROW EXECUTE FUNCTION orvex_pcp.tg_item_tabela_pcp_direitos();

-- A pallet of the login's companies: opened, closed, reopened or discarded ('I', 'C', 'E'). A pallet
-- that holds boxes is not discarded.
CREATE OR REPLACE FUNCTION orvex_pcp.tg_pallet_direitos()
RETURNS trigger LANGUAGE plpgsql
AS $$
BEGIN
  IF orvex.age_como_dono(TG_RELID) THEN
    RETURN NEW;
  END IF;
  IF TG_OP = 'UPDATE' THEN
    PERFORM orvex.exige_empresa_do_login(orvex_pcp.empresa_do_pallet(OLD.id_item_tabela_pcp, OLD.codigo_almoxarifado),
                                         'o Pallet ' || OLD.id_pallet);
  END IF;
  PERFORM orvex.exige_empresa_do_login(orvex_pcp.empresa_do_pallet(NEW.id_item_tabela_pcp, NEW.codigo_almoxarifado),
                                       'o Pallet ' || coalesce(NEW.id_pallet::text, ''));
  IF coalesce(NEW.situacao, '') NOT IN ('I', 'C', 'E') THEN
    RAISE EXCEPTION 'Situação do Pallet % inválida (%).', NEW.id_pallet, coalesce(NEW.situacao, '')
      USING ERRCODE = 'invalid_parameter_value';
  END IF;
  IF TG_OP = 'UPDATE' AND NEW.situacao = 'E' AND OLD.situacao IS DISTINCT FROM 'E'
     AND EXISTS (SELECT 1 FROM orvex_pcp.lote_entrada le WHERE le.id_pallet = OLD.id_pallet) THEN
    PERFORM orvex.recusa_alteracao(format('O Pallet %s possui caixas e não pode ser descartado.', OLD.id_pallet));
  END IF;
  RETURN NEW;
END $$;

DROP TRIGGER IF EXISTS pallet_direitos ON orvex_pcp.pallet;
CREATE TRIGGER pallet_direitos
  BEFORE INSERT OR UPDATE ON orvex_pcp.pallet
  FOR EACH ROW EXECUTE FUNCTION orvex_pcp.tg_pallet_direitos();

-- A production stop of a line of the login's companies.
CREATE OR REPLACE FUNCTION orvex_pcp.tg_controle_parada_producao_direitos()
RETURNS trigger LANGUAGE plpgsql
AS $$
BEGIN
  IF orvex.age_como_dono(TG_RELID) THEN
    RETURN NEW;
  END IF;
  IF TG_OP = 'UPDATE' THEN
    PERFORM orvex.exige_empresa_do_login(orvex_pcp.empresa_da_linha(OLD.id_linha_producao),
                                         'a parada de produção ' || OLD.id_controle_parada_producao);
  END IF;
  PERFORM orvex.exige_empresa_do_login(orvex_pcp.empresa_da_linha(NEW.id_linha_producao),
                                       'a parada de produção ' || coalesce(NEW.id_controle_parada_producao::text, ''));
  RETURN NEW;
END $$;

DROP TRIGGER IF EXISTS controle_parada_producao_direitos ON orvex_pcp.controle_parada_producao;
CREATE TRIGGER controle_parada_producao_direitos
  BEFORE INSERT OR UPDATE ON orvex_pcp.controle_parada_producao
  FOR EACH ROW EXECUTE FUNCTION orvex_pcp.tg_controle_parada_producao_direitos();

-- A workstation's settings (its printer port) of the login's companies.
CREATE OR REPLACE FUNCTION orvex_pcp.tg_parametro_balanca_direitos()
RETURNS trigger LANGUAGE plpgsql
AS $$
BEGIN
  IF orvex.age_como_dono(TG_RELID) THEN
    RETURN NEW;
  END IF;
  PERFORM orvex.exige_empresa_do_login(OLD.codigo_empresa, 'a estação de trabalho ' || coalesce(OLD.estacao, ''));
  RETURN NEW;
END $$;

DROP TRIGGER IF EXISTS parametro_balanca_direitos ON orvex_pcp.parametro_balanca;
CREATE TRIGGER parametro_balanca_direitos
  BEFORE UPDATE ON orvex_pcp.parametro_balanca
  FOR EACH ROW EXECUTE FUNCTION orvex_pcp.tg_parametro_balanca_direitos();

-- A slaughter registration of the login's companies, marked as printed or as copied (never unmarked).
CREATE OR REPLACE FUNCTION orvex_pec.tg_registro_abate_direitos()
RETURNS trigger LANGUAGE plpgsql
AS $$
BEGIN
  IF orvex.age_como_dono(TG_RELID) THEN
    RETURN NEW;
  END IF;
  PERFORM orvex.exige_empresa_do_login(OLD.codigo_empresa, 'o registro de abate ' || coalesce(OLD.cracha, ''));
  IF (NEW.imprimiu IS DISTINCT FROM OLD.imprimiu AND NEW.imprimiu IS DISTINCT FROM 1)
     OR (NEW.segunda_via IS DISTINCT FROM OLD.segunda_via AND NEW.segunda_via IS DISTINCT FROM 1) THEN
    PERFORM orvex.recusa_alteracao(format('O registro de abate %s só pode ser marcado como impresso.',
                                          coalesce(OLD.cracha, '')));
  END IF;
  RETURN NEW;
END $$;

DROP TRIGGER IF EXISTS registro_abate_direitos ON orvex_pec.registro_abate;
CREATE TRIGGER registro_abate_direitos
  BEFORE UPDATE ON orvex_pec.registro_abate
  FOR EACH ROW EXECUTE FUNCTION orvex_pec.tg_registro_abate_direitos();
