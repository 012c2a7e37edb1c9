-- ERP schemas and the Oracle helpers that keep the station's statements close to their source.
-- Every object here is created so that loading the file again changes nothing.

CREATE SCHEMA IF NOT EXISTS orvex;
CREATE SCHEMA IF NOT EXISTS orvex_pcp;
CREATE SCHEMA IF NOT EXISTS orvex_ven;
CREATE SCHEMA IF NOT EXISTS orvex_mat;
CREATE SCHEMA IF NOT EXISTS orvex_pec;
CREATE SCHEMA IF NOT EXISTS orvex_rh;
CREATE SCHEMA IF NOT EXISTS orvex_fis;
CREATE SCHEMA IF NOT EXISTS orvex_fin;

-- The one-row table that SELECTs of expressions read from.
CREATE TABLE IF NOT EXISTS public.dual (dummy varchar(1) PRIMARY KEY DEFAULT 'X' CHECK (dummy = 'X'));
INSERT INTO public.dual VALUES ('X') ON CONFLICT DO NOTHING;

-- Database accounts as the ERP's dictionary shows them: one row per role that may log in.
CREATE OR REPLACE VIEW public.all_users AS
SELECT r.rolname::text AS username, r.oid::bigint AS user_id
  FROM pg_catalog.pg_roles r
 WHERE r.rolcanlogin;

CREATE OR REPLACE FUNCTION public.nvl(value anycompatible, fallback anycompatible)
RETURNS anycompatible LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT coalesce(value, fallback) $$;

-- trunc(date) of the ERP: the day at midnight.
CREATE OR REPLACE FUNCTION public.trunc(value timestamp)
RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT date_trunc('day', value) $$;

-- Date arithmetic in days, as the ERP writes it ("day + 0.99999", "data - 1").
CREATE OR REPLACE FUNCTION public.timestamp_mais_dias(value timestamp, dias numeric)
RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT value + make_interval(secs => (dias * 86400)::double precision) $$;

CREATE OR REPLACE FUNCTION public.timestamp_menos_dias(value timestamp, dias numeric)
RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT value - make_interval(secs => (dias * 86400)::double precision) $$;

DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_operator o
                  WHERE o.oprname = '+' AND o.oprleft = 'timestamp'::regtype AND o.oprright = 'numeric'::regtype) THEN
    CREATE OPERATOR public.+ (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = public.timestamp_mais_dias);
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_operator o
                  WHERE o.oprname = '-' AND o.oprleft = 'timestamp'::regtype AND o.oprright = 'numeric'::regtype) THEN
    CREATE OPERATOR public.- (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = public.timestamp_menos_dias);
  END IF;
END $$;

-- A text that names the current backend session and is never reused by a later one: the process id
-- plus the moment the backend started, in microseconds since 1970 UTC. Written as a number, the key
-- does not change when the session changes its TimeZone or DateStyle. Session-private tables key
-- their rows with it.
CREATE OR REPLACE FUNCTION orvex.id_sessao()
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE
AS $$
  SELECT pg_catalog.pg_backend_pid()::text || '@'
         || (EXTRACT(epoch FROM a.backend_start) * 1000000)::bigint::text
    FROM pg_catalog.pg_stat_get_activity(pg_catalog.pg_backend_pid()) a
$$;
