-- Rights of the station's users. Every operator's login role is a member of orvex_user, which may read
-- the ERP tables the station uses, but write only where a station statement writes, and only the kind
-- of write (and the columns) it makes. Writes that need more, or that act on an operator's right, go
-- through server routines that run with the owner's rights and check that right for the login
-- (30_routines.sql). Who recorded a row and when is the server's to say (40_server_rules.sql).
--
-- Loading again gives the same rights: everything is first taken away, then granted anew.

DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'orvex_user') THEN
    CREATE ROLE orvex_user NOLOGIN;
  END IF;
END $$;

-- Reading: every table and view of the ERP's schemas. Routines: none yet, and none for PUBLIC either,
-- since PostgreSQL lets everyone run a new function unless told otherwise.
DO $$
DECLARE
  s text;
BEGIN
  FOR s IN SELECT nspname FROM pg_namespace WHERE nspname LIKE 'orvex%' ORDER BY nspname LOOP
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO orvex_user', s);
    EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA %I FROM orvex_user', s);
    EXECUTE format('REVOKE ALL ON ALL SEQUENCES IN SCHEMA %I FROM orvex_user', s);
    EXECUTE format('REVOKE ALL ON ALL FUNCTIONS IN SCHEMA %I FROM orvex_user, PUBLIC', s);
    EXECUTE format('GRANT SELECT ON ALL TABLES IN SCHEMA %I TO orvex_user', s);
  END LOOP;
END $$;

GRANT SELECT ON public.dual, public.all_users TO orvex_user;

-- Session-private rows: only through their views, which show and take the session's own rows. The
-- storage under them, and the pending accounting inconsistencies, stay out of reach.
REVOKE ALL ON orvex.clausula_in_dados, orvex.orvex_session_dados,
              orvex_fis.inconsistencia_contabilizacao_dados, orvex_fis.inconsistencia_contabil_pendente
  FROM orvex_user;
GRANT SELECT, INSERT, DELETE ON orvex.clausula_in, orvex.orvex_session TO orvex_user;
GRANT SELECT, DELETE ON orvex_fis.inconsistencia_contabilizacao TO orvex_user;

-- The station's own writes, table by table.
-- Login: the workstation's printer port.
GRANT UPDATE (porta_impressora_1) ON orvex_pcp.parametro_balanca TO orvex_user;
-- Order progress: an item closed as complete; the lot made definitive for an item.
GRANT UPDATE (situacao, id_parametro_lote) ON orvex_pcp.item_tabela_pcp TO orvex_user;
-- Box record: recorded, marked for a second copy, and a reprocessed box cancelled. A box is recorded only
-- in the columns the label job writes: who and when are the server's, and shipped, reversed, cancelled and
-- second copy start as their defaults. Which rows a user may write: 50_station_rights.sql. A box whose
-- label was not printed is undone only through orvex_pcp_pkg_lote_entrada.desfaz_caixa_nao_impressa,
-- which checks the box is the login's own and recent; users delete no box and no lot account booking
-- themselves.
GRANT UPDATE (segunda_via, reprocessamento, cancelado) ON orvex_pcp.lote_entrada TO orvex_user;
GRANT INSERT (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento,
              especie_movimento, id_parametro_lote, data_validade, quantidade, tipo_embalagem, tara_total,
              reimpressao, producao, reprocessamento, tara_embalagem, tara_caixa, id_tabela_pcp, id_idioma,
              id_item_tabela_pcp, data_impressa, data_abate, id_lote_anterior, data_congelamento, sexo,
              codigo_sif, id_local_producao, id_linha_producao, id_ordem_venda, id_pallet, nome_terminal,
              peso_padrao_real, id_processo, agruparprocesso, utiliza_processo_producao, qtde_vara,
              id_recipiente_industrial, tara_total_vara, peso_recipiente, id_recepcao_origem,
              id_rastreio_origem)
  ON orvex_pcp.lote_entrada TO orvex_user;
-- Internal labels and shelf positions taken by a box and released again.
GRANT UPDATE (id_lote_entrada) ON orvex_pcp.etiqueta_interna TO orvex_user;
GRANT UPDATE (id_lote_entrada) ON orvex_pcp.item_prateleira TO orvex_user;
-- Automatic production entries of pre-labels, released by the reversal.
GRANT INSERT, UPDATE (id_lote_entrada, mensagem_erro) ON orvex_pcp.producao_automatica TO orvex_user;
-- Slaughter-lot links of a box (added to, or inserted).
GRANT INSERT, UPDATE (quantidade_peca) ON orvex_pcp.lote_entrada_lote_abate TO orvex_user;
-- Slaughter registration marked as printed, or as copied.
GRANT UPDATE (imprimiu, segunda_via, usuario_segunda_via) ON orvex_pec.registro_abate TO orvex_user;
-- Logs the station only adds to: second copies, graphic files sent to printers.
GRANT INSERT ON orvex_pcp.segunda_via, orvex_pcp.arquivos_grf_impressao TO orvex_user;
-- Pallets opened, closed, reopened and discarded.
GRANT INSERT, UPDATE (situacao) ON orvex_pcp.pallet TO orvex_user;
-- Production stops: opened, taken over and closed with their motive.
GRANT INSERT, UPDATE (operador, data_hora_final, id_categoria_parada_motivo)
  ON orvex_pcp.controle_parada_producao TO orvex_user;

-- Sequences: the next value only. setval (UPDATE) would let a user hand out box numbers twice.
GRANT USAGE ON SEQUENCE
    orvex_pcp.sq_numero_caixa,
    orvex_pcp.sq_lote_entrada,
    orvex_pcp.sq_lote_entrada_lote_abate,
    orvex_pcp.sq_pallet,
    orvex_pcp.sq_controle_parada_producao,
    orvex_pcp.sq_producao_automatica,
    orvex_pcp.sq_arquivos_grf_impressao
  TO orvex_user;

-- Routines the station calls, and the session key its views use. The routines' helpers, the purge
-- of ended sessions and the trigger functions are the server's own.
GRANT EXECUTE ON FUNCTION
    orvex.id_sessao(),
    orvex.set_nls_parameters(),
    orvex.permissao_empresa(numeric),
    orvex_pkg_orvex.set_empresa(numeric),
    orvex_pkg_orvex.get_empresa(),
    orvex_pkg_erro.mensagem_erro(text),
    orvex_fis_pkg_inconsistencia_contabil.registra_inconsistencia(numeric, text, text, text, text),
    orvex_fis_pkg_inconsistencia_contabil.grava_inconsistencia(),
    orvex_fis_pkg_inconsistencia_contabil.zera_inconsistencia(),
    orvex_pcp_pkg_parametro_balanca_item.setar_porta_serial_balanca(numeric, text),
    orvex_ven_pkg_layout_exp.setar_data_utilizacao(numeric),
    orvex_ven.peso_bruto_produto(numeric, numeric, numeric, numeric, numeric),
    orvex_pcp_pkg_lote_entrada.estorna_lote_entrada(numeric, numeric),
    orvex_pcp_pkg_lote_entrada.apagar_processos_fabricacao(numeric),
    orvex_pcp_pkg_lote_entrada.registra_cancelamento_impressao(numeric, text, numeric, numeric, numeric, numeric,
                                                               numeric, text, text),
    orvex_pcp_pkg_lote_entrada.desfaz_caixa_nao_impressa(numeric, text, numeric[]),
    orvex_pcp_pkg_conta_corrente_lote.incluir(numeric, numeric, numeric, numeric, numeric, numeric, numeric,
                                              numeric, text, timestamp, numeric, numeric, numeric, text, text,
                                              text, numeric),
    orvex_pcp_pkg_tabela_pcp.encerra_ordem_producao(numeric),
    orvex_pcp_pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(numeric),
    orvex_pcp_pkg_historico_horas_tabela_pcp.situacao_historico(numeric),
    orvex_pcp_pkg_linha_producao.visualizaopturno(numeric, numeric, text),
    orvex_pcp_pkg_pallet.alocar_pallet(numeric, numeric, numeric)
  TO orvex_user;

-- The checks the row rules of 50_station_rights.sql make while a station user's statement runs.
GRANT EXECUTE ON FUNCTION
    orvex.age_como_dono(oid),
    orvex.empresa_do_login(numeric),
    orvex.exige_empresa_do_login(numeric, text),
    orvex.recusa_alteracao(text),
    orvex_pcp.empresa_da_linha(numeric),
    orvex_pcp.empresa_da_ordem(numeric),
    orvex_pcp.empresa_da_caixa(numeric),
    orvex_pcp.empresa_do_pallet(numeric, numeric),
    orvex_pcp.ultimo_id_lote_entrada()
  TO orvex_user;

-- Number pictures of old-style label layouts (the separators form of to_char).
REVOKE ALL ON FUNCTION
    public.to_char(numeric, text, text),
    public.to_char(double precision, text, text),
    public.to_char(real, text, text),
    public.to_char(bigint, text, text),
    public.to_char(integer, text, text),
    public.to_char(smallint, text, text)
  FROM PUBLIC;
GRANT EXECUTE ON FUNCTION
    public.to_char(numeric, text, text),
    public.to_char(double precision, text, text),
    public.to_char(real, text, text),
    public.to_char(bigint, text, text),
    public.to_char(integer, text, text),
    public.to_char(smallint, text, text)
  TO orvex_user;
