-- The ERP's server routines that the station calls, and the trigger on the box record. An ERP package
-- OWNER.PKG is the schema owner_pkg; its variables are session settings named <schema>.<variable>.
-- Routines that write tables station users may not write themselves run with their owner's rights
-- (SECURITY DEFINER, with a search path that callers cannot bend); they name the operator with
-- session_user, the login that called them, and check the rights an operator needs on the server.
-- Every other routine runs with the caller's rights. Texts an operator may see are Portuguese.
-- Loading the file again changes nothing.

CREATE SCHEMA IF NOT EXISTS orvex_pkg_orvex;
CREATE SCHEMA IF NOT EXISTS orvex_pkg_erro;
CREATE SCHEMA IF NOT EXISTS orvex_fis_pkg_inconsistencia_contabil;
CREATE SCHEMA IF NOT EXISTS orvex_pcp_pkg_parametro_balanca_item;
CREATE SCHEMA IF NOT EXISTS orvex_ven_pkg_layout_exp;
CREATE SCHEMA IF NOT EXISTS orvex_pcp_pkg_lote_entrada;
CREATE SCHEMA IF NOT EXISTS orvex_pcp_pkg_conta_corrente_lote;
CREATE SCHEMA IF NOT EXISTS orvex_pcp_pkg_tabela_pcp;
CREATE SCHEMA IF NOT EXISTS orvex_pcp_pkg_pallet;
CREATE SCHEMA IF NOT EXISTS orvex_pcp_pkg_historico_horas_tabela_pcp;
CREATE SCHEMA IF NOT EXISTS orvex_pcp_pkg_linha_producao;

------------------------------------------------------------------------------------------------------
-- Session
------------------------------------------------------------------------------------------------------

-- The ERP's language, date and number settings for this session:
--  * DateStyle 'ISO, DMY': dates sent as text are read day first ("31/12/2024", the short date format
--    of the station, e.g. dates passed through orvex.clausula_in); dates are written as ISO text.
--  * lc_numeric 'C': to_char's group and decimal marks (G, D) are "," and "." whatever the server's
--    locale, as the station formats numbers.
-- Message language is the server's (lc_messages may only be changed by a superuser);
-- orvex_pkg_erro.mensagem_erro turns the English server texts into operator texts.
CREATE OR REPLACE FUNCTION orvex.set_nls_parameters()
RETURNS void LANGUAGE plpgsql
AS $$
BEGIN
  PERFORM set_config('DateStyle', 'ISO, DMY', false);
  PERFORM set_config('lc_numeric', 'C', false);
END $$;

-- The session's company, kept in the setting orvex_pkg_orvex.empresa. A null code clears it.
CREATE OR REPLACE FUNCTION orvex_pkg_orvex.set_empresa(p_codigo_empresa numeric)
RETURNS void LANGUAGE plpgsql
AS $$
BEGIN
  PERFORM set_config('orvex_pkg_orvex.empresa', coalesce(round(p_codigo_empresa)::bigint::text, ''), false);
END $$;

-- The session's company; 0 ("all companies", which the station shows as "<Todas>") when none was set.
CREATE OR REPLACE FUNCTION orvex_pkg_orvex.get_empresa()
RETURNS bigint LANGUAGE sql STABLE
AS $$
  SELECT CASE WHEN v ~ '^\s*-?[0-9]+\s*$' THEN v::bigint ELSE 0 END
    FROM (SELECT coalesce(current_setting('orvex_pkg_orvex.empresa', true), '') AS v) s
$$;

-- 1 when the session user may work for the company, else 0. The grants are rows of
-- orvex.usuario_empresa: a user without any row works for every company, a user with rows only for
-- the companies listed.
CREATE OR REPLACE FUNCTION orvex.permissao_empresa(p_codigo_empresa numeric)
RETURNS integer LANGUAGE sql STABLE
AS $$
  SELECT CASE
           WHEN p_codigo_empresa IS NULL THEN 0
           WHEN NOT EXISTS (SELECT 1 FROM orvex.usuario_empresa u WHERE lower(u.usuario) = lower(current_user))
             THEN 1
           WHEN EXISTS (SELECT 1 FROM orvex.usuario_empresa u
                         WHERE lower(u.usuario) = lower(current_user)
                           AND u.codigo_empresa = p_codigo_empresa)
             THEN 1
           ELSE 0
         END
$$;

------------------------------------------------------------------------------------------------------
-- Error texts
------------------------------------------------------------------------------------------------------

-- The operator's text for a raw error text as libpq reports it (primary message, possibly preceded by
-- "ERROR:  " and followed by DETAIL lines). Recognised: lost connection, unique, foreign-key, not-null
-- and check violations, and missing rights; the operator text names the column, table or constraint
-- when the raw text gives it. Any other text (the routines' own Portuguese messages among them) is
-- returned unchanged, and so is every text when the server reports in another language.
CREATE OR REPLACE FUNCTION orvex_pkg_erro.mensagem_erro(p_mensagem text)
RETURNS text LANGUAGE plpgsql IMMUTABLE
AS $$
DECLARE
  m text[];
  d text[];
  objeto text;
BEGIN
  IF p_mensagem IS NULL THEN
    RETURN NULL;
  END IF;

  IF p_mensagem ~* ('server closed the connection unexpectedly|no connection to the server'
                    '|terminating connection|could not connect to server|connection to server .* failed'
                    '|could not receive data from server|could not send data to server'
                    '|connection has been closed unexpectedly') THEN
    RETURN 'A conexão com o banco de dados foi perdida. Feche a tela e entre novamente.';
  END IF;

  m := regexp_match(p_mensagem, 'duplicate key value violates unique constraint "([^"]+)"');
  IF m IS NOT NULL THEN
    d := regexp_match(p_mensagem, 'Key \((.+)\)=\((.*)\) already exists');
    IF d IS NOT NULL THEN
      RETURN format('Registro duplicado: já existe um registro com %s = %s (restrição %s).', d[1], d[2], m[1]);
    END IF;
    RETURN format('Registro duplicado: já existe um registro com esta chave (restrição %s).', m[1]);
  END IF;

  m := regexp_match(p_mensagem, 'update or delete on table "([^"]+)" violates foreign key constraint "([^"]+)" on table "([^"]+)"');
  IF m IS NOT NULL THEN
    RETURN format('Registro em uso: a tabela %s tem registros que dependem deste registro da tabela %s (restrição %s).',
                  m[3], m[1], m[2]);
  END IF;

  m := regexp_match(p_mensagem, 'on table "([^"]+)" violates foreign key constraint "([^"]+)"');
  IF m IS NOT NULL THEN
    d := regexp_match(p_mensagem, 'Key \((.+)\)=\((.*)\) is not present in table "([^"]+)"');
    IF d IS NOT NULL THEN
      RETURN format('Registro não encontrado: %s = %s não existe na tabela %s (restrição %s).', d[1], d[2], d[3], m[2]);
    END IF;
    RETURN format('Registro não encontrado: a tabela %s faz referência a um registro inexistente (restrição %s).',
                  m[1], m[2]);
  END IF;

  m := regexp_match(p_mensagem, 'null value in column "([^"]+)"(?: of relation "([^"]+)")? violates not-null constraint');
  IF m IS NOT NULL THEN
    IF m[2] IS NOT NULL THEN
      RETURN format('Campo obrigatório não informado: %s (tabela %s).', m[1], m[2]);
    END IF;
    RETURN format('Campo obrigatório não informado: %s.', m[1]);
  END IF;

  m := regexp_match(p_mensagem, 'new row for relation "([^"]+)" violates check constraint "([^"]+)"');
  IF m IS NOT NULL THEN
    RETURN format('Valor inválido: a regra %s da tabela %s não foi atendida.', m[2], m[1]);
  END IF;
  m := regexp_match(p_mensagem, 'violates check constraint "([^"]+)"');
  IF m IS NOT NULL THEN
    RETURN format('Valor inválido: a regra %s não foi atendida.', m[1]);
  END IF;

  m := regexp_match(p_mensagem, 'permission denied for (\w+) ([^\s]+)');
  IF m IS NOT NULL THEN
    objeto := CASE lower(m[1])
                WHEN 'table' THEN 'à tabela '
                WHEN 'relation' THEN 'à tabela '
                WHEN 'view' THEN 'à visão '
                WHEN 'sequence' THEN 'à sequência '
                WHEN 'schema' THEN 'ao esquema '
                WHEN 'function' THEN 'à rotina '
                WHEN 'procedure' THEN 'à rotina '
                WHEN 'routine' THEN 'à rotina '
                WHEN 'database' THEN 'ao banco de dados '
                ELSE 'a ' || m[1] || ' '
              END;
    RETURN 'Acesso negado: o usuário não tem permissão de acesso ' || objeto || m[2] || '.';
  END IF;
  IF p_mensagem ~* 'permission denied|must be owner of' THEN
    RETURN 'Acesso negado: o usuário não tem permissão para esta operação.';
  END IF;

  RETURN p_mensagem;
END $$;

------------------------------------------------------------------------------------------------------
-- Accounting inconsistencies
------------------------------------------------------------------------------------------------------

-- Adds a pending inconsistency to this session's list (used by accounting routines).
CREATE OR REPLACE FUNCTION orvex_fis_pkg_inconsistencia_contabil.registra_inconsistencia(
    p_codigo_empresa numeric, p_chave text, p_especie text, p_documento text, p_descricao_erro text)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  INSERT INTO orvex_fis.inconsistencia_contabil_pendente
         (codigo_empresa, chave, especie, documento, descricao_erro)
  VALUES (p_codigo_empresa, p_chave, p_especie, p_documento, p_descricao_erro)
$$;

-- Records this session's pending inconsistencies into orvex_fis.inconsistencia_contabilizacao, in the
-- order they were found, and takes them off the pending list (so recording twice adds nothing).
CREATE OR REPLACE FUNCTION orvex_fis_pkg_inconsistencia_contabil.grava_inconsistencia()
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  WITH pendentes AS (
    DELETE FROM orvex_fis.inconsistencia_contabil_pendente
     WHERE id_sessao = orvex.id_sessao()
    RETURNING id_inconsistencia_pendente, codigo_empresa, data, chave, especie, documento, descricao_erro
  )
  INSERT INTO orvex_fis.inconsistencia_contabilizacao
         (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM pendentes
   ORDER BY id_inconsistencia_pendente
$$;

-- Clears this session's pending inconsistencies that were not recorded.
CREATE OR REPLACE FUNCTION orvex_fis_pkg_inconsistencia_contabil.zera_inconsistencia()
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  DELETE FROM orvex_fis.inconsistencia_contabil_pendente WHERE id_sessao = orvex.id_sessao()
$$;

------------------------------------------------------------------------------------------------------
-- Peripherals and layouts
------------------------------------------------------------------------------------------------------

-- Stores the serial port detected for a scale item, as given, for a workstation of a company the login
-- works for (orvex.exige_empresa_do_login, 50_station_rights.sql).
CREATE OR REPLACE FUNCTION orvex_pcp_pkg_parametro_balanca_item.setar_porta_serial_balanca(
    p_id_parametro_balanca_item numeric, p_porta text)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  estacao orvex_pcp.parametro_balanca%ROWTYPE;
BEGIN
  SELECT b.* INTO estacao
    FROM orvex_pcp.parametro_balanca_item i
    JOIN orvex_pcp.parametro_balanca b ON b.id_parametro_balanca = i.id_parametro_balanca
   WHERE i.id_parametro_balanca_item = p_id_parametro_balanca_item;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Balança não encontrada nos parâmetros de periféricos (item %).', p_id_parametro_balanca_item;
  END IF;
  PERFORM orvex.exige_empresa_do_login(estacao.codigo_empresa,
                                       'a balança da estação de trabalho ' || coalesce(estacao.estacao, ''));
  UPDATE orvex_pcp.parametro_balanca_item
     SET porta = p_porta
   WHERE id_parametro_balanca_item = p_id_parametro_balanca_item;
END $$;

-- Stamps the layout's last use with the server time; an unknown layout id changes nothing.
CREATE OR REPLACE FUNCTION orvex_ven_pkg_layout_exp.setar_data_utilizacao(p_id_layout_exp numeric)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  UPDATE orvex_ven.layout_exp SET data_utilizacao = LOCALTIMESTAMP WHERE id_layout_exp = p_id_layout_exp
$$;

------------------------------------------------------------------------------------------------------
-- Packaging weight
------------------------------------------------------------------------------------------------------

-- Gross weight of p_caixas boxes of the product holding p_peso_liquido kg of product in p_pecas pieces:
--   p_peso_liquido
--   + p_caixas * (outer packaging + collective packaging)
--   + p_pecas * individual packaging
-- The outer packaging is p_tara_ordem (the order item's tare) when it is not 0, else the weight of the
-- product's packaging (orvex_ven.embalagem.peso). Pieces not given count as the product's pieces per
-- package (quantidade_embalagem). Nulls count as 0 (p_caixas as 1). With p_peso_liquido 0 and one box,
-- as the station calls it, the result is the packaging tare of such a box. Null for an unknown product.
CREATE OR REPLACE FUNCTION orvex_ven.peso_bruto_produto(
    p_sequencial_produto numeric, p_peso_liquido numeric, p_pecas numeric, p_caixas numeric,
    p_tara_ordem numeric)
RETURNS numeric LANGUAGE sql STABLE
AS $$
  SELECT coalesce(p_peso_liquido, 0)
         + coalesce(p_caixas, 1) * (CASE WHEN coalesce(p_tara_ordem, 0) <> 0 THEN p_tara_ordem
                                         ELSE coalesce(e.peso, 0) END
                                    + coalesce(p.embalagem_coletiva, 0))
         + coalesce(p_pecas, p.quantidade_embalagem, 0) * coalesce(p.embalagem_individual, 0)
    FROM orvex_ven.produto p
    LEFT JOIN orvex_ven.embalagem e ON e.id_embalagem = p.id_embalagem
   WHERE p.sequencial_produto = p_sequencial_produto
$$;

------------------------------------------------------------------------------------------------------
-- Box record: print cancellation, reversal, process records
------------------------------------------------------------------------------------------------------

-- A box is deleted because its label was not printed only through desfaz_caixa_nao_impressa below,
-- which checks who asks. The package variable the station once set for that
-- (orvex_pcp_pkg_lote_entrada.v_cancelando_impressao) is a session setting any user can set by hand,
-- so it no longer means anything to the server.
DROP FUNCTION IF EXISTS orvex_pcp_pkg_lote_entrada.cancelando_impressao();

-- Removes the box's manufacturing-process records: the deboning weighings that an automatic process
-- generated from the box (orvex_pec.pesagem_desossa with pesagem_gerada_processo_autom = 1), with their
-- process-output links (orvex_pcp.saida_producao_processos). Weighings made by hand stay. Unchecked:
-- for the reversal (apagar_processos_fabricacao) and the print cancellation, never granted to users.
CREATE OR REPLACE FUNCTION orvex_pcp_pkg_lote_entrada.apaga_processos_da_caixa(p_id_lote_entrada numeric)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  DELETE FROM orvex_pcp.saida_producao_processos s
   USING orvex_pec.pesagem_desossa d
   WHERE s.id_pesagem_desossa = d.id_pesagem_desossa
     AND d.id_lote_entrada = p_id_lote_entrada
     AND d.pesagem_gerada_processo_autom = 1;
  DELETE FROM orvex_pec.pesagem_desossa d
   WHERE d.id_lote_entrada = p_id_lote_entrada
     AND d.pesagem_gerada_processo_autom = 1;
$$;

-- Reversal rights are rows of orvex_pcp.parametro_usuario_estorno for the login (session_user, not a
-- role it may have taken on) and a company: kind 'T' reverses any box, kind 'U' only the last one; a
-- row without a reading form (forma_leitura empty) is a reversal not configured, which the station
-- refuses as well. Refusals raise SQLSTATE 42501 (insufficient privilege) so that they read as the
-- missing right they are.

-- The login's reversal kind in the company ('T' or 'U'), or null when it has none.
CREATE OR REPLACE FUNCTION orvex_pcp_pkg_lote_entrada.tipo_direito_estorno(p_codigo_empresa numeric)
RETURNS text LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  SELECT max(p.tipo_permissao_estorno::text)
    FROM orvex_pcp.parametro_usuario_estorno p
   WHERE upper(p.usuario) = upper(session_user::text)
     AND p.codigo_empresa = p_codigo_empresa
     AND p.tipo_permissao_estorno IN ('T', 'U')
     AND coalesce(btrim(p.forma_leitura), '') <> ''
$$;

-- Refuses a login that may reverse in no company at all, before it learns anything about a box.
CREATE OR REPLACE FUNCTION orvex_pcp_pkg_lote_entrada.exige_algum_direito_estorno()
RETURNS void LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM orvex_pcp.parametro_usuario_estorno p
                  WHERE upper(p.usuario) = upper(session_user::text)
                    AND p.tipo_permissao_estorno IN ('T', 'U')
                    AND coalesce(btrim(p.forma_leitura), '') <> '') THEN
    RAISE EXCEPTION 'Estorno não permitido: o usuário % não possui permissão de Estorno Produção.', session_user
      USING ERRCODE = 'insufficient_privilege';
  END IF;
END $$;

-- Refuses the reversal of the box unless the login may reverse it. Kind 'T': any box of the company
-- (the company of the box's line). Kind 'U', the last weighing only, as far as the server can tell
-- it: with the motive of the company's production parameters (checked when p_confere_motivo), a box
-- recorded no longer ago than the parameters' time limit (limite_tempo_estorno_etiqueta, 5 s when
-- null; counted in whole seconds, as the station counts the label's age, so the fraction of a second
-- between the station's own check and this call does not refuse a label aged exactly the limit), not
-- one made from a pre-label, and the newest box of its workstation, order and process (the station's
-- summary the last label is taken from). Which workstation calls is not known to the server.
CREATE OR REPLACE FUNCTION orvex_pcp_pkg_lote_entrada.exige_direito_estorno(
    caixa orvex_pcp.lote_entrada, p_id_motivo_estorno numeric, p_confere_motivo boolean)
RETURNS void LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  empresa bigint;
  tipo text;
  motivo_ultima bigint;
  limite_segundos integer;
BEGIN
  SELECT l.codigo_empresa INTO empresa
    FROM orvex_pcp.linha_producao l
   WHERE l.id_linha_producao = caixa.id_linha_producao;
  tipo := orvex_pcp_pkg_lote_entrada.tipo_direito_estorno(empresa);
  IF tipo IS NULL THEN
    RAISE EXCEPTION 'Estorno não permitido: o usuário % não possui permissão de Estorno Produção na empresa %.',
                    session_user, coalesce(empresa::text, '')
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF tipo = 'T' THEN
    RETURN;
  END IF;

  SELECT p.id_motivo_estorno, coalesce(p.limite_tempo_estorno_etiqueta, 5)
    INTO motivo_ultima, limite_segundos
    FROM orvex_pcp.parametros p
   WHERE p.codigo_empresa = empresa;
  limite_segundos := coalesce(limite_segundos, 5);
  IF p_confere_motivo AND (coalesce(motivo_ultima, 0) = 0 OR p_id_motivo_estorno IS DISTINCT FROM motivo_ultima) THEN
    RAISE EXCEPTION 'Estorno não permitido: o usuário % só pode estornar a última etiqueta, com o motivo de estorno dos parâmetros da produção.',
                    session_user
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF caixa.data_etiqueta IS NULL
     OR floor(EXTRACT(epoch FROM LOCALTIMESTAMP - caixa.data_etiqueta)) > limite_segundos
     OR EXISTS (SELECT 1 FROM orvex_pcp.lote_entrada n
                 WHERE n.nome_terminal = caixa.nome_terminal
                   AND n.id_tabela_pcp = caixa.id_tabela_pcp
                   AND n.id_processo IS NOT DISTINCT FROM caixa.id_processo
                   AND n.data_etiqueta > caixa.data_etiqueta) THEN
    RAISE EXCEPTION 'Estorno não permitido: o usuário % só pode estornar a última etiqueta da estação, dentro de % segundos.',
                    session_user, limite_segundos
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF EXISTS (SELECT 1 FROM orvex_pcp.producao_automatica a WHERE a.id_lote_entrada = caixa.id_lote_entrada) THEN
    RAISE EXCEPTION 'Estorno não permitido: a etiqueta % foi gerada através da Pré-Etiqueta e o usuário % só pode estornar a última etiqueta.',
                    caixa.numero_caixa, session_user
      USING ERRCODE = 'insufficient_privilege';
  END IF;
END $$;

-- The reversal's removal of the box's process records (apaga_processos_da_caixa), for a login that may
-- reverse the box. An unknown box has nothing to remove.
CREATE OR REPLACE FUNCTION orvex_pcp_pkg_lote_entrada.apagar_processos_fabricacao(p_id_lote_entrada numeric)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  caixa orvex_pcp.lote_entrada%ROWTYPE;
BEGIN
  PERFORM orvex_pcp_pkg_lote_entrada.exige_algum_direito_estorno();
  SELECT * INTO caixa FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = p_id_lote_entrada;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  PERFORM orvex_pcp_pkg_lote_entrada.exige_direito_estorno(caixa, NULL, false);
  PERFORM orvex_pcp_pkg_lote_entrada.apaga_processos_da_caixa(p_id_lote_entrada);
END $$;

-- Before a box record is deleted: its internal labels are free again (they carry the box id without a
-- key). Slaughter-lot links, shelf position, pre-label entry and second-copy log follow the table's keys
-- (removed or released); any other row that points at the box (a lot account booking, a process record)
-- keeps an ordinary delete from happening. Station users delete no box themselves: the undo of a box
-- whose label was not printed is desfaz_caixa_nao_impressa, and other deletes are the owner's.
CREATE OR REPLACE FUNCTION orvex_pcp_pkg_lote_entrada.tg_lote_entrada_exclusao()
RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  UPDATE orvex_pcp.etiqueta_interna SET id_lote_entrada = NULL WHERE id_lote_entrada = OLD.id_lote_entrada;
  RETURN OLD;
END $$;

DROP TRIGGER IF EXISTS lote_entrada_exclusao ON orvex_pcp.lote_entrada;
CREATE TRIGGER lote_entrada_exclusao
  BEFORE DELETE ON orvex_pcp.lote_entrada
  FOR EACH ROW EXECUTE FUNCTION orvex_pcp_pkg_lote_entrada.tg_lote_entrada_exclusao();

-- Undoes a box whose label was not printed, in one call: frees its shelf position and internal labels,
-- removes its lot account bookings and process records (apaga_processos_da_caixa), records the
-- cancellation with the motive, the login and the server time (orvex_pcp.cancelamento_impressao),
-- deletes the box, and, for a box that reprocessed an earlier one (id_lote_anterior, reprocessamento 1),
-- gives the earlier box back (reprocessamento and cancelado 0) and drops the exit booking this login made
-- for it with the box. p_motivo is a two-digit step code, a hyphen and a text ("04-Falha na impressão").
--
-- Only the undo a label job makes is allowed: the box was recorded by this login (session_user, which
-- taking on a role does not change), a station user working for the box's company, no more than
-- 30 minutes ago, and is neither shipped nor reversed. The window is a constant, not a setting: a label
-- job undoes its box seconds after recording it (a statement timeout and a fresh session included), and
-- 30 minutes leave room for a slow printer, a job waiting on the printer lock and a reconnect, while
-- keeping yesterday's boxes out of reach; an older box is a correction (reversal), with its own rights.
-- A box this login undid already counts as undone (nothing happens). Refusals raise SQLSTATE 42501
-- (another login's box, another company, an old box) or 22023 (a motive without its step code, a box that
-- does not exist, is shipped or reversed), with the operator's text.
--
-- p_pallets_encerrados are the pallets the box's own transaction closed (the label job's list). The
-- pallet the box filled, and closed with it, is opened again one box short, so that the next box fills
-- it: when it is the box's pallet, of the box's order item, still closed, and no other pallet of the
-- item (and workstation, for an item with a pallet per workstation) was opened meanwhile. Its storing at
-- the item's address is undone with it when the same transaction wrote it (the login's, at the box's
-- time); otherwise the address stays. When another pallet is open already, the pallet stays closed one
-- box short, as a pallet closed by hand. A full pallet the box closed on its way to the next one is not
-- the box's and stays closed. Returns those of p_pallets_encerrados that are closed after the undo (also
-- when the box was undone already): the pallets whose labels are still to be printed.
DROP FUNCTION IF EXISTS orvex_pcp_pkg_lote_entrada.desfaz_caixa_nao_impressa(numeric, text);
CREATE OR REPLACE FUNCTION orvex_pcp_pkg_lote_entrada.desfaz_caixa_nao_impressa(
    p_id_lote_entrada numeric, p_motivo text, p_pallets_encerrados numeric[] DEFAULT '{}')
RETURNS SETOF bigint LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  janela constant interval := interval '30 minutes';
  usuario_login text := lower(session_user::text);
  caixa orvex_pcp.lote_entrada%ROWTYPE;
  empresa bigint;
  pallet orvex_pcp.pallet%ROWTYPE;
BEGIN
  IF coalesce(p_motivo, '') !~ '^[0-9]{2}-' THEN
    RAISE EXCEPTION 'Motivo do cancelamento de impressão sem o código da etapa: "%".', coalesce(p_motivo, '')
      USING ERRCODE = 'invalid_parameter_value';
  END IF;

  SELECT * INTO caixa FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = p_id_lote_entrada FOR UPDATE;
  IF NOT FOUND THEN
    -- Undone already, by this login (a job that lost its session while the undo committed asks again).
    IF EXISTS (SELECT 1 FROM orvex_pcp.cancelamento_impressao c
                WHERE c.id_lote_entrada = p_id_lote_entrada AND lower(c.usuario) = usuario_login) THEN
      RETURN QUERY SELECT p.id_pallet FROM orvex_pcp.pallet p
                    WHERE p.id_pallet = ANY (p_pallets_encerrados) AND p.situacao = 'C'
                    ORDER BY p.id_pallet;
      RETURN;
    END IF;
    RAISE EXCEPTION 'A caixa a desfazer (lote de entrada %) não existe.', coalesce(p_id_lote_entrada::text, '')
      USING ERRCODE = 'invalid_parameter_value';
  END IF;

  SELECT l.codigo_empresa INTO empresa FROM orvex_pcp.linha_producao l WHERE l.id_linha_producao = caixa.id_linha_producao;
  IF NOT pg_has_role(session_user, 'orvex_user', 'MEMBER')
     OR lower(coalesce(caixa.usuario_criacao, '')) <> usuario_login THEN
    RAISE EXCEPTION 'Não é permitido desfazer a caixa %: ela não foi gravada pelo usuário %.',
                    caixa.numero_caixa, session_user
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF EXISTS (SELECT 1 FROM orvex.usuario_empresa e WHERE lower(e.usuario) = usuario_login)
     AND NOT EXISTS (SELECT 1 FROM orvex.usuario_empresa e
                      WHERE lower(e.usuario) = usuario_login AND e.codigo_empresa = empresa) THEN
    RAISE EXCEPTION 'Não é permitido desfazer a caixa %: o usuário % não trabalha na empresa %.',
                    caixa.numero_caixa, session_user, coalesce(empresa::text, '')
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF caixa.data_etiqueta IS NULL OR caixa.data_etiqueta < LOCALTIMESTAMP - janela THEN
    RAISE EXCEPTION 'Não é permitido desfazer a caixa %: ela foi gravada há mais de 30 minutos. Use o estorno.',
                    caixa.numero_caixa
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF coalesce(caixa.expedido, 0) <> 0 THEN
    RAISE EXCEPTION 'A caixa % já foi expedida e não pode ser desfeita.', caixa.numero_caixa
      USING ERRCODE = 'invalid_parameter_value';
  END IF;
  IF coalesce(caixa.estorno, 0) <> 0 THEN
    RAISE EXCEPTION 'A caixa % já passou pelo estorno e não pode ser desfeita.', caixa.numero_caixa
      USING ERRCODE = 'invalid_parameter_value';
  END IF;

  UPDATE orvex_pcp.item_prateleira SET id_lote_entrada = NULL WHERE id_lote_entrada = caixa.id_lote_entrada;
  UPDATE orvex_pcp.etiqueta_interna SET id_lote_entrada = NULL WHERE id_lote_entrada = caixa.id_lote_entrada;
  DELETE FROM orvex_pcp.conta_corrente_lote WHERE id_lote_entrada = caixa.id_lote_entrada;
  PERFORM orvex_pcp_pkg_lote_entrada.apaga_processos_da_caixa(caixa.id_lote_entrada);

  INSERT INTO orvex_pcp.cancelamento_impressao
         (id_lote_entrada, numero_caixa, sequencial_produto, id_tabela_pcp, id_item_tabela_pcp, peso,
          motivo, usuario, data, nome_terminal)
  VALUES (caixa.id_lote_entrada, caixa.numero_caixa, caixa.sequencial_produto, caixa.id_tabela_pcp,
          caixa.id_item_tabela_pcp, caixa.peso, p_motivo, session_user, LOCALTIMESTAMP, caixa.nome_terminal);

  DELETE FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = caixa.id_lote_entrada;

  IF coalesce(caixa.reprocessamento, 0) = 1 AND caixa.id_lote_anterior IS NOT NULL THEN
    UPDATE orvex_pcp.lote_entrada
       SET reprocessamento = 0, cancelado = 0
     WHERE id_lote_entrada = caixa.id_lote_anterior
       AND reprocessamento = 1;
    IF FOUND THEN
      DELETE FROM orvex_pcp.conta_corrente_lote
       WHERE id_conta_corrente_lote =
             (SELECT max(c.id_conta_corrente_lote)
                FROM orvex_pcp.conta_corrente_lote c
               WHERE c.id_lote_entrada = caixa.id_lote_anterior
                 AND c.entrada_saida = 'S'
                 AND lower(coalesce(c.usuario_criacao, '')) = usuario_login
                 AND c.data_criacao >= caixa.data_etiqueta
                 AND c.data_criacao >= date_trunc('day', LOCALTIMESTAMP));
    END IF;
  END IF;

  SELECT p.* INTO pallet
    FROM orvex_pcp.pallet p
   WHERE p.id_pallet = caixa.id_pallet
     AND p.id_pallet = ANY (p_pallets_encerrados)
     AND p.id_item_tabela_pcp = caixa.id_item_tabela_pcp
     AND p.situacao = 'C'
     AND p.origem = 'P'
     FOR UPDATE;
  -- Another open pallet as the station finds the item's open pallet (any of the item's, or the
  -- workstation's for an item with a pallet per workstation), or one holding the key the pallet would take.
  IF FOUND AND NOT EXISTS (SELECT 1 FROM orvex_pcp.pallet o
                             JOIN orvex_pcp.item_tabela_pcp i ON i.id_item_tabela_pcp = o.id_item_tabela_pcp
                            WHERE o.id_item_tabela_pcp = pallet.id_item_tabela_pcp
                              AND o.situacao = 'I'
                              AND o.origem = 'P'
                              AND (coalesce(i.pallet_distinto, 0) <> 1
                                   OR o.nome_terminal IS NOT DISTINCT FROM pallet.nome_terminal
                                   OR o.terminal_pallet_aberto IS NOT DISTINCT FROM pallet.terminal_pallet_aberto)) THEN
    BEGIN
      UPDATE orvex_pcp.pallet p
         SET situacao = 'I'
       WHERE p.id_pallet = pallet.id_pallet;
      IF pallet.data_alocacao = caixa.data_etiqueta AND lower(coalesce(pallet.usuario_alocacao, '')) = usuario_login THEN
        UPDATE orvex_pcp.pallet p
           SET id_endereco_almoxarifado = NULL, id_camara = NULL, data_alocacao = NULL, usuario_alocacao = NULL
         WHERE p.id_pallet = pallet.id_pallet;
      END IF;
    EXCEPTION WHEN unique_violation THEN
      -- Another station opened the item's next pallet just now: this one stays closed.
      NULL;
    END;
  END IF;

  RETURN QUERY SELECT p.id_pallet FROM orvex_pcp.pallet p
                WHERE p.id_pallet = ANY (p_pallets_encerrados) AND p.situacao = 'C'
                ORDER BY p.id_pallet;
END $$;

-- Records why a box that was never kept had no label. The label job draws the box's id and number and
-- writes the box in one transaction; when that fails the box is rolled back, so no delete (and no
-- trigger above) tells why. The job then calls this, in a transaction of its own, with what it drew and
-- the motive ("01-" shelf, "05-" box record, "06-" slaughter lots, followed by the error). The row is
-- the one the delete trigger writes, with the login and the server time.
-- Refused (SQLSTATE 42501) unless the login is a station user (orvex_user) of the box's line, in the
-- line's company; refused (22023) for a motive without its step code, and for an id the box sequence has
-- not handed out, that a box holds, or whose cancellation is recorded already.
CREATE OR REPLACE FUNCTION orvex_pcp_pkg_lote_entrada.registra_cancelamento_impressao(
    p_id_lote_entrada numeric, p_numero_caixa text, p_id_linha_producao numeric,
    p_sequencial_produto numeric, p_id_tabela_pcp numeric, p_id_item_tabela_pcp numeric, p_peso numeric,
    p_motivo text, p_nome_terminal text)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  usuario_login text := lower(session_user::text);
  ultimo_sorteado bigint;
BEGIN
  IF NOT pg_has_role(session_user, 'orvex_user', 'MEMBER')
     OR NOT EXISTS (
       SELECT 1
         FROM orvex_pcp.linha_producao l
         JOIN orvex_pcp.usuario_linha_producao u ON u.id_linha_producao = l.id_linha_producao
        WHERE l.id_linha_producao = p_id_linha_producao
          AND lower(u.usuario) = usuario_login
          AND (NOT EXISTS (SELECT 1 FROM orvex.usuario_empresa e WHERE lower(e.usuario) = usuario_login)
               OR EXISTS (SELECT 1 FROM orvex.usuario_empresa e
                           WHERE lower(e.usuario) = usuario_login AND e.codigo_empresa = l.codigo_empresa))) THEN
    RAISE EXCEPTION 'Cancelamento de impressão não permitido: o usuário % não trabalha na linha de produção %.',
                    session_user, coalesce(p_id_linha_producao::text, '')
      USING ERRCODE = 'insufficient_privilege';
  END IF;

  IF coalesce(p_motivo, '') !~ '^[0-9]{2}-' THEN
    RAISE EXCEPTION 'Motivo do cancelamento de impressão sem o código da etapa: "%".', coalesce(p_motivo, '')
      USING ERRCODE = 'invalid_parameter_value';
  END IF;

  -- Two calls for one id wait for each other, so the check below holds until the row is in.
  PERFORM pg_advisory_xact_lock(hashtext('orvex_pcp.cancelamento_impressao'), hashtext(p_id_lote_entrada::text));
  SELECT CASE WHEN s.is_called THEN s.last_value END INTO ultimo_sorteado FROM orvex_pcp.sq_lote_entrada s;
  IF p_id_lote_entrada IS NULL OR p_id_lote_entrada < 1 OR p_id_lote_entrada <> trunc(p_id_lote_entrada)
     OR ultimo_sorteado IS NULL OR p_id_lote_entrada > ultimo_sorteado
     OR EXISTS (SELECT 1 FROM orvex_pcp.lote_entrada le WHERE le.id_lote_entrada = p_id_lote_entrada)
     OR EXISTS (SELECT 1 FROM orvex_pcp.cancelamento_impressao c WHERE c.id_lote_entrada = p_id_lote_entrada) THEN
    RAISE EXCEPTION 'O lote de entrada % não é uma caixa desfeita sem registro de cancelamento.',
                    coalesce(p_id_lote_entrada::text, '')
      USING ERRCODE = 'invalid_parameter_value';
  END IF;

  INSERT INTO orvex_pcp.cancelamento_impressao
         (id_lote_entrada, numero_caixa, sequencial_produto, id_tabela_pcp, id_item_tabela_pcp, peso,
          motivo, usuario, data, nome_terminal)
  VALUES (p_id_lote_entrada, p_numero_caixa, p_sequencial_produto, p_id_tabela_pcp, p_id_item_tabela_pcp,
          p_peso, p_motivo, session_user, LOCALTIMESTAMP, p_nome_terminal);
END $$;

-- Reverses a box. The box record stays and is marked reversed and cancelled (estorno = 1,
-- cancelado = 1); it stops counting as produced (producao = 0, which takes it out of the order item's
-- produced quantity and balance) and leaves its pallet (id_pallet = null, so the pallet's count drops).
-- The reversal is recorded in orvex_pcp.estorno_lote_entrada with the motive, user, server time and
-- what was taken away. Refused, with the operator's text, for an unknown box or motive, a box already
-- reversed and a shipped box. The caller releases shelf, pre-label and internal labels itself and
-- removes the process records with apagar_processos_fabricacao; the order item's state (an item closed
-- as complete) is left as it is.
CREATE OR REPLACE FUNCTION orvex_pcp_pkg_lote_entrada.estorna_lote_entrada(
    p_id_lote_entrada numeric, p_id_motivo_estorno numeric)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  caixa orvex_pcp.lote_entrada%ROWTYPE;
BEGIN
  PERFORM orvex_pcp_pkg_lote_entrada.exige_algum_direito_estorno();
  SELECT * INTO caixa FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = p_id_lote_entrada FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Etiqueta não encontrada para estorno (lote de entrada %).', p_id_lote_entrada;
  END IF;
  PERFORM orvex_pcp_pkg_lote_entrada.exige_direito_estorno(caixa, p_id_motivo_estorno, true);
  IF p_id_motivo_estorno IS NULL
     OR NOT EXISTS (SELECT 1 FROM orvex_pcp.motivo_estorno_producao m
                     WHERE m.id_motivo_estorno = p_id_motivo_estorno) THEN
    RAISE EXCEPTION 'O Motivo de Estorno informado(%) não foi encontrado!', coalesce(p_id_motivo_estorno::text, '');
  END IF;
  IF coalesce(caixa.estorno, 0) <> 0 THEN
    RAISE EXCEPTION 'A Etiqueta % já passou pelo Estorno!', caixa.numero_caixa;
  END IF;
  IF coalesce(caixa.expedido, 0) <> 0 THEN
    RAISE EXCEPTION 'A Etiqueta % já foi Expedida!', caixa.numero_caixa;
  END IF;

  UPDATE orvex_pcp.lote_entrada
     SET estorno = 1, cancelado = 1, producao = 0, id_pallet = NULL
   WHERE id_lote_entrada = caixa.id_lote_entrada;

  INSERT INTO orvex_pcp.estorno_lote_entrada
         (id_lote_entrada, id_motivo_estorno, usuario, data, id_pallet, producao_anterior)
  VALUES (caixa.id_lote_entrada, p_id_motivo_estorno, session_user, LOCALTIMESTAMP, caixa.id_pallet,
          caixa.producao);
END $$;

------------------------------------------------------------------------------------------------------
-- Lot account
------------------------------------------------------------------------------------------------------

-- Books a lot account movement: one row of orvex_pcp.conta_corrente_lote, created now by the session
-- user. The station books a reprocessed box's exit with
--   (box, null x5, product, store, box number, production date, weight, box, movement type, kind,
--    null, 'S', 0).
-- Arguments in order: the box; the pallet, sales order, sales-order lot item, production order and
-- order item it concerns; the product, store, box number, movement date and weight; the document that
-- causes the movement; the movement type and kind; a remark; 'E' entry or 'S' exit; 1 when the
-- booking reverses an earlier one (0 or null otherwise).
-- Only that booking, and only for a box of a company the login works for: the exit of a box marked as
-- reprocessed (reprocessamento = 1), with the box as the document, the box's own number, product and
-- weight, and none of the pallet, order and sales-order keys; anything else is refused (42501).
CREATE OR REPLACE FUNCTION orvex_pcp_pkg_conta_corrente_lote.incluir(
    p_id_lote_entrada     numeric,
    p_id_pallet           numeric,
    p_id_ordem_venda      numeric,
    p_id_item_pedido_lote numeric,
    p_id_tabela_pcp       numeric,
    p_id_item_tabela_pcp  numeric,
    p_sequencial_produto  numeric,
    p_codigo_almoxarifado numeric,
    p_numero_caixa        text,
    p_data_movimento      timestamp,
    p_peso                numeric,
    p_id_documento        numeric,
    p_tipo_movimento      numeric,
    p_especie_movimento   text,
    p_observacao          text,
    p_entrada_saida       text,
    p_estorno             numeric)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  caixa orvex_pcp.lote_entrada%ROWTYPE;
BEGIN
  IF p_id_lote_entrada IS NULL THEN
    RAISE EXCEPTION 'Conta corrente de lote: lote de entrada não informado.';
  END IF;
  IF p_entrada_saida IS NULL OR upper(p_entrada_saida) NOT IN ('E', 'S') THEN
    RAISE EXCEPTION 'Conta corrente de lote: tipo de lançamento inválido (%); use E (entrada) ou S (saída).',
                    coalesce(p_entrada_saida, '');
  END IF;
  SELECT * INTO caixa FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = p_id_lote_entrada;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Conta corrente de lote: lote de entrada % não encontrado.', p_id_lote_entrada;
  END IF;
  PERFORM orvex.exige_empresa_do_login(orvex_pcp.empresa_da_caixa(p_id_lote_entrada),
                                       'a conta corrente da Etiqueta ' || coalesce(caixa.numero_caixa, ''));
  IF upper(p_entrada_saida) <> 'S' OR coalesce(p_estorno, 0) <> 0 OR coalesce(caixa.reprocessamento, 0) <> 1
     OR p_id_documento IS DISTINCT FROM p_id_lote_entrada
     OR num_nonnulls(p_id_pallet, p_id_ordem_venda, p_id_item_pedido_lote, p_id_tabela_pcp, p_id_item_tabela_pcp) > 0
     OR p_numero_caixa IS DISTINCT FROM caixa.numero_caixa
     OR p_sequencial_produto IS DISTINCT FROM caixa.sequencial_produto
     OR abs(coalesce(p_peso, 0) - coalesce(caixa.peso, 0)) >= 0.0005 THEN
    RAISE EXCEPTION 'Operação não permitida! Conta corrente de lote: a estação só lança a saída da Etiqueta % reprocessada.',
                    coalesce(caixa.numero_caixa, '')
      USING ERRCODE = 'insufficient_privilege';
  END IF;

  INSERT INTO orvex_pcp.conta_corrente_lote
         (id_conta_corrente_lote, id_lote_entrada, data_criacao, id_pallet, id_ordem_venda,
          id_item_pedido_lote, id_tabela_pcp, id_item_tabela_pcp, sequencial_produto, codigo_almoxarifado,
          numero_caixa, data_movimento, peso, id_documento, tipo_movimento, especie_movimento, observacao,
          entrada_saida, estorno, usuario_criacao)
  VALUES (nextval('orvex_pcp.sq_conta_corrente_lote'), p_id_lote_entrada, LOCALTIMESTAMP, p_id_pallet,
          p_id_ordem_venda, p_id_item_pedido_lote, p_id_tabela_pcp, p_id_item_tabela_pcp, p_sequencial_produto,
          p_codigo_almoxarifado, p_numero_caixa, p_data_movimento, p_peso, p_id_documento, p_tipo_movimento,
          p_especie_movimento, p_observacao, upper(p_entrada_saida), coalesce(p_estorno, 0), session_user);
END $$;

------------------------------------------------------------------------------------------------------
-- Production orders
------------------------------------------------------------------------------------------------------

-- Closes the production order when it is still open (no closing date) and every one of its items is
-- done (situacao 'C'); an order without items, with an open or paused item, or unknown stays as it is.
-- Closing sets situacao 'E' (encerrada), the closing date, and ends the order's running hour histories.
-- Refused (42501) for an order of a company the login does not work for.
CREATE OR REPLACE FUNCTION orvex_pcp_pkg_tabela_pcp.encerra_ordem_producao(p_id_tabela_pcp numeric)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM orvex_pcp.tabela_pcp t WHERE t.id_tabela_pcp = p_id_tabela_pcp) THEN
    PERFORM orvex.exige_empresa_do_login(orvex_pcp.empresa_da_ordem(p_id_tabela_pcp),
                                         'a Ordem de Produção ' || p_id_tabela_pcp);
  END IF;
  PERFORM 1 FROM orvex_pcp.tabela_pcp t
   WHERE t.id_tabela_pcp = p_id_tabela_pcp AND t.data_encerramento IS NULL
     FOR UPDATE;
  IF NOT FOUND
     OR NOT EXISTS (SELECT 1 FROM orvex_pcp.item_tabela_pcp i WHERE i.id_tabela_pcp = p_id_tabela_pcp)
     OR EXISTS (SELECT 1 FROM orvex_pcp.item_tabela_pcp i
                 WHERE i.id_tabela_pcp = p_id_tabela_pcp AND coalesce(i.situacao, '') <> 'C') THEN
    RETURN;
  END IF;

  UPDATE orvex_pcp.tabela_pcp
     SET situacao = 'E', data_encerramento = LOCALTIMESTAMP
   WHERE id_tabela_pcp = p_id_tabela_pcp;
  UPDATE orvex_pcp.historico_horas_tabela_pcp
     SET data_fim = LOCALTIMESTAMP
   WHERE id_tabela_pcp = p_id_tabela_pcp AND data_fim IS NULL;
END $$;

-- State of the order's production, from its hour histories (orvex_pcp.historico_horas_tabela_pcp;
-- situacao 'A' or 'S' = running, data_fim null = not ended):
--   'Encerrada'    the order is closed (closing date set, or situacao 'E');
--   'Iniciada'     it has a running history that has not ended;
--   'Não Iniciada' it has no history;
--   'Parada'       otherwise (histories ended or not running).
-- Null for an unknown order.
CREATE OR REPLACE FUNCTION orvex_pcp_pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(p_id_tabela_pcp numeric)
RETURNS text LANGUAGE sql STABLE
AS $$
  SELECT CASE
           WHEN t.data_encerramento IS NOT NULL OR t.situacao = 'E' THEN 'Encerrada'
           WHEN EXISTS (SELECT 1 FROM orvex_pcp.historico_horas_tabela_pcp h
                         WHERE h.id_tabela_pcp = t.id_tabela_pcp AND h.data_fim IS NULL
                           AND h.situacao IN ('A', 'S')) THEN 'Iniciada'
           WHEN NOT EXISTS (SELECT 1 FROM orvex_pcp.historico_horas_tabela_pcp h
                             WHERE h.id_tabela_pcp = t.id_tabela_pcp) THEN 'Não Iniciada'
           ELSE 'Parada'
         END
    FROM orvex_pcp.tabela_pcp t
   WHERE t.id_tabela_pcp = p_id_tabela_pcp
$$;

-- The state letter of the order's current hour history: the newest (by start, then key) that has not
-- ended ('A' or 'S' = running); null when none is open.
CREATE OR REPLACE FUNCTION orvex_pcp_pkg_historico_horas_tabela_pcp.situacao_historico(p_id_tabela_pcp numeric)
RETURNS text LANGUAGE sql STABLE
AS $$
  SELECT h.situacao::text
    FROM orvex_pcp.historico_horas_tabela_pcp h
   WHERE h.id_tabela_pcp = p_id_tabela_pcp AND h.data_fim IS NULL
   ORDER BY h.data_inicio DESC NULLS LAST, h.id_historico_horas_tabela_pcp DESC
   LIMIT 1
$$;

-- Whether the order is shown on its line's stations now: null when the order has no time windows
-- (orvex_pcp.turno_tabela_pcp; shown at any time), 1 when the server's time of day lies in one of its
-- windows, 0 otherwise. A window includes its start and excludes its end; one whose end is not after its
-- start runs past midnight, and start = end is the whole day. The windows belong to the order, so the
-- line and the kind of view ('I', the label station) do not change the answer.
CREATE OR REPLACE FUNCTION orvex_pcp_pkg_linha_producao.visualizaopturno(
    p_id_tabela_pcp numeric, p_id_linha_producao numeric, p_tipo text)
RETURNS integer LANGUAGE sql STABLE
AS $$
  SELECT CASE
           WHEN count(*) = 0 THEN NULL
           WHEN bool_or(CASE
                          WHEN w.hora_inicio < w.hora_fim THEN agora >= w.hora_inicio AND agora < w.hora_fim
                          WHEN w.hora_inicio > w.hora_fim THEN agora >= w.hora_inicio OR agora < w.hora_fim
                          ELSE true
                        END) THEN 1
           ELSE 0
         END
    FROM orvex_pcp.turno_tabela_pcp w, (SELECT LOCALTIME::time(0) AS agora) n
   WHERE w.id_tabela_pcp = p_id_tabela_pcp
$$;

------------------------------------------------------------------------------------------------------
-- Pallets
------------------------------------------------------------------------------------------------------

-- Stores the pallet at a storage address: the address, its chamber (the one given, else the
-- address's), the server time and the user. Refused for an unknown pallet or address, for a pallet of a
-- company the session's login may not work for (orvex.permissao_empresa, asked here of session_user,
-- since this routine runs as its owner), and for an address in another company's stock room. The
-- pallet's company is that of its order item's line, else that of its stock room.
CREATE OR REPLACE FUNCTION orvex_pcp_pkg_pallet.alocar_pallet(
    p_id_pallet numeric, p_id_endereco numeric, p_id_camara numeric)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  empresa_pallet bigint;
  empresa_endereco bigint;
  camara_endereco bigint;
BEGIN
  SELECT coalesce(l.codigo_empresa, a.codigo_empresa) INTO empresa_pallet
    FROM orvex_pcp.pallet p
    LEFT JOIN orvex_pcp.item_tabela_pcp i ON i.id_item_tabela_pcp = p.id_item_tabela_pcp
    LEFT JOIN orvex_pcp.tabela_pcp t ON t.id_tabela_pcp = i.id_tabela_pcp
    LEFT JOIN orvex_pcp.linha_producao l ON l.id_linha_producao = t.id_linha_producao
    LEFT JOIN orvex_mat.almoxarifado a ON a.codigo_almoxarifado = p.codigo_almoxarifado
   WHERE p.id_pallet = p_id_pallet
     FOR UPDATE OF p;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Pallet % não encontrado!', p_id_pallet;
  END IF;
  IF empresa_pallet IS NULL
     OR (EXISTS (SELECT 1 FROM orvex.usuario_empresa u WHERE lower(u.usuario) = lower(session_user))
         AND NOT EXISTS (SELECT 1 FROM orvex.usuario_empresa u
                          WHERE lower(u.usuario) = lower(session_user)
                            AND u.codigo_empresa = empresa_pallet)) THEN
    RAISE EXCEPTION 'O usuário % não tem permissão na empresa % do Pallet %!', session_user,
                    coalesce(empresa_pallet::text, ''), p_id_pallet
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  SELECT e.id_camara, a.codigo_empresa INTO camara_endereco, empresa_endereco
    FROM orvex_mat.endereco_almoxarifado e
    LEFT JOIN orvex_mat.almoxarifado a ON a.codigo_almoxarifado = e.codigo_almoxarifado
   WHERE e.id_endereco_almoxarifado = p_id_endereco;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Endereço de armazenagem % não encontrado para o Pallet %!', coalesce(p_id_endereco::text, ''),
                    p_id_pallet;
  END IF;
  IF empresa_endereco IS DISTINCT FROM empresa_pallet AND empresa_endereco IS NOT NULL THEN
    RAISE EXCEPTION 'Endereço de armazenagem % pertence à empresa %, e não à empresa % do Pallet %!',
                    p_id_endereco, empresa_endereco, empresa_pallet, p_id_pallet
      USING ERRCODE = 'insufficient_privilege';
  END IF;

  UPDATE orvex_pcp.pallet
     SET id_endereco_almoxarifado = p_id_endereco,
         id_camara = coalesce(p_id_camara, camara_endereco),
         data_alocacao = LOCALTIMESTAMP,
         usuario_alocacao = session_user
   WHERE id_pallet = p_id_pallet;
END $$;

------------------------------------------------------------------------------------------------------
-- Number pictures of label layouts
------------------------------------------------------------------------------------------------------

-- to_char with the separators argument that old-style label layouts write:
--   TO_CHAR("PESO", '990D000', 'NLS_NUMERIC_CHARACTERS='',.''')
-- The argument's two characters are what the picture's D (decimal) and G (group) print. A picture
-- without D or G, or an argument without NLS_NUMERIC_CHARACTERS, gives to_char(numeric, text)'s result
-- (a point and a comma written in the picture print as themselves, as they do for the ERP). The server's
-- D and G follow lc_numeric, so the number is first written with lc_numeric 'C' ('.' and ','), then those
-- take the named characters; points and commas of text the picture quotes ("...") stay as they are.
-- One function per number type, so that every number column finds its own without a cast.
CREATE OR REPLACE FUNCTION public.to_char(p_valor numeric, p_formato text, p_nls text)
RETURNS text LANGUAGE plpgsql IMMUTABLE
SET lc_numeric = 'C' SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  separadores text[];
  formato text := '';
  aspas boolean := false;
  separador boolean := false;
  c text;
BEGIN
  separadores := regexp_match(coalesce(p_nls, ''), 'NLS_NUMERIC_CHARACTERS\s*=\s*''(.)(.)''', 'i');
  FOR i IN 1 .. coalesce(length(p_formato), 0) LOOP
    c := substr(p_formato, i, 1);
    IF c = '"' THEN
      aspas := NOT aspas;
    ELSIF aspas AND c = '.' THEN
      c := chr(1);
    ELSIF aspas AND c = ',' THEN
      c := chr(2);
    ELSIF NOT aspas AND upper(c) IN ('D', 'G') THEN
      separador := true;
    END IF;
    formato := formato || c;
  END LOOP;
  IF separadores IS NULL OR NOT separador THEN
    RETURN to_char(p_valor, p_formato);
  END IF;
  RETURN translate(translate(to_char(p_valor, formato), '.,', separadores[1] || separadores[2]),
                   chr(1) || chr(2), '.,');
END $$;

CREATE OR REPLACE FUNCTION public.to_char(p_valor double precision, p_formato text, p_nls text)
RETURNS text LANGUAGE sql IMMUTABLE
AS $$ SELECT public.to_char(CAST(p_valor AS numeric), p_formato, p_nls) $$;

CREATE OR REPLACE FUNCTION public.to_char(p_valor real, p_formato text, p_nls text)
RETURNS text LANGUAGE sql IMMUTABLE
AS $$ SELECT public.to_char(CAST(p_valor AS numeric), p_formato, p_nls) $$;

CREATE OR REPLACE FUNCTION public.to_char(p_valor bigint, p_formato text, p_nls text)
RETURNS text LANGUAGE sql IMMUTABLE
AS $$ SELECT public.to_char(CAST(p_valor AS numeric), p_formato, p_nls) $$;

CREATE OR REPLACE FUNCTION public.to_char(p_valor integer, p_formato text, p_nls text)
RETURNS text LANGUAGE sql IMMUTABLE
AS $$ SELECT public.to_char(CAST(p_valor AS numeric), p_formato, p_nls) $$;

CREATE OR REPLACE FUNCTION public.to_char(p_valor smallint, p_formato text, p_nls text)
RETURNS text LANGUAGE sql IMMUTABLE
AS $$ SELECT public.to_char(CAST(p_valor AS numeric), p_formato, p_nls) $$;
