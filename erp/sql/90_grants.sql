-- Rights of the station's users. Every operator's login role is a member of orvex_user, which may read
-- and write the ERP tables the station uses, draw its sequences and run its routines.

DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'orvex_user') THEN
    CREATE ROLE orvex_user NOLOGIN;
  END IF;
END $$;

DO $$
DECLARE
  s text;
BEGIN
  FOR s IN SELECT nspname FROM pg_namespace WHERE nspname LIKE 'orvex%' ORDER BY nspname LOOP
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO orvex_user', s);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO orvex_user', s);
    EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO orvex_user', s);
    EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO orvex_user', s);
  END LOOP;
END $$;

GRANT SELECT ON public.dual, public.all_users TO orvex_user;

-- Who may do what is the ERP administration's business: the station only reads users' rights, lines,
-- companies and production places, so its users cannot grant themselves more.
REVOKE INSERT, UPDATE, DELETE ON
    orvex_rh.funcionario,
    orvex.usuario_empresa,
    orvex_pcp.parametro_usuario_estorno,
    orvex_pcp.usuario_linha_producao,
    orvex_pcp.local_producao_usuario,
    orvex_pcp.parametro_lote_usuario
  FROM orvex_user;
