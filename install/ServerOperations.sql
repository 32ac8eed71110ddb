-- The few server operations a station needs beyond owning its database,
-- applied by SqlSetup as the server's superuser into the postgres database
-- (psql variable "station": the station's role).
--
-- The station's role is no superuser: it owns its database and may create
-- databases, nothing more. Each function here runs with its owner's rights
-- and does exactly one checked thing, for the owner of the database named:
--   station_admin.end_sessions(db)            end every other session of db
--   station_admin.Str_BackAuto(db, folder, h, m)   the daily backup job of db
--   station_admin.IO_JOBSMSGenerate(db)        the attendance rules' job of db
--   station_admin.IO_JOBSMSDrop(db)            ... and its removal
-- The job itself runs station_admin.Str_BackAutoRun, which nobody else may call.
-- Re-applied at every SqlSetup start.

CREATE SCHEMA IF NOT EXISTS station_admin;
REVOKE ALL ON SCHEMA station_admin FROM PUBLIC;

-- pg_cron, where installed, lives here too (SqlSetup creates it): its jobs
-- are made in this database and name the database they run in.

-- True when the session's login role owns the database (or is a member of its
-- owner). Templates and the postgres database are nobody's to touch.
CREATE OR REPLACE FUNCTION station_admin.session_owns(p_db text)
RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
    SELECT EXISTS (SELECT 1 FROM pg_database d
                    WHERE d.datname = p_db
                      AND NOT d.datistemplate
                      AND d.datname <> 'postgres'
                      AND pg_has_role(session_user, d.datdba, 'MEMBER'))
$$;

-- A text as one word for /bin/sh: in single quotes, each quote written '\''.
CREATE OR REPLACE FUNCTION station_admin.sh_quote(p text)
RETURNS text
LANGUAGE sql IMMUTABLE STRICT
SET search_path = pg_catalog, pg_temp
AS $$ SELECT '''' || replace(p, '''', '''\''''') || '''' $$;

-- Ends every session of the database except the caller's own (a restore
-- renames the database, which no other session may hold). Each session gets
-- five seconds to go; the number ended is returned.
CREATE OR REPLACE FUNCTION station_admin.end_sessions(p_db text)
RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    ended integer := 0;
    s record;
BEGIN
    IF NOT station_admin.session_owns(p_db) THEN
        RAISE EXCEPTION 'permission denied: % does not own database %', session_user, p_db
            USING ERRCODE = '42501';
    END IF;
    FOR s IN SELECT pid FROM pg_stat_activity
              WHERE datname = p_db AND pid <> pg_backend_pid() LOOP
        IF pg_terminate_backend(s.pid, 5000) THEN
            ended := ended + 1;
        END IF;
    END LOOP;
    RETURN ended;
END $$;

-- One daily backup of the database into the folder: pg_dump in its custom
-- format under a temporary name of its own, read back with pg_restore --list,
-- then linked to "Auto<db>_<server date and time>.Bak", which never replaces
-- a file. A failure is tried again seven times, a minute apart.
CREATE OR REPLACE FUNCTION station_admin.Str_BackAutoRun(p_db text, p_folder text)
RETURNS text
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    bindir text := (SELECT setting FROM pg_config WHERE name = 'BINDIR');
    sock text := split_part(current_setting('unix_socket_directories'), ',', 1);
    -- The name goes into a connection string of its own, so "=" in it is a name.
    conninfo text := 'dbname=''' || replace(replace(p_db, '\', '\\'), '''', '\''') || '''';
    final text := rtrim(p_folder, '/') || '/Auto' || translate(p_db, '/', '_') || '_'
                  || to_char(clock_timestamp(), 'YYYY-MM-DD_HH24-MI-SS') || '.Bak';
    cmd text;
    attempt integer;
BEGIN
    -- The job of a database that is gone (dropped, not restored) goes with it.
    IF NOT EXISTS (SELECT 1 FROM pg_database WHERE datname = p_db) THEN
        PERFORM cron.unschedule(jobid) FROM cron.job WHERE jobname = 'BackUp DataBase ' || p_db;
        RETURN NULL;
    END IF;
    cmd := 't=$(mktemp ' || station_admin.sh_quote(rtrim(p_folder, '/') || '/.AutoBackup.XXXXXX') || ') || exit 1; '
        || station_admin.sh_quote(bindir || '/pg_dump') || ' --format=custom --no-password'
        || ' --host ' || station_admin.sh_quote(sock) || ' --port ' || current_setting('port')
        || ' --username ' || station_admin.sh_quote(current_user)
        || ' --file "$t" --dbname ' || station_admin.sh_quote(conninfo)
        || ' && ' || station_admin.sh_quote(bindir || '/pg_restore') || ' --list "$t" >/dev/null'
        || ' && ln "$t" ' || station_admin.sh_quote(final)
        || '; s=$?; rm -f "$t"; exit $s';
    FOR attempt IN 0..7 LOOP
        BEGIN
            EXECUTE format('COPY (SELECT 1) TO PROGRAM %L', cmd);
            RETURN final;
        EXCEPTION WHEN OTHERS THEN
            IF attempt = 7 THEN
                RAISE;
            END IF;
            RAISE WARNING 'daily backup of % failed (%), trying again in a minute', p_db, SQLERRM;
            PERFORM pg_sleep(60);
        END;
    END LOOP;
    RETURN NULL;
END $$;

-- Installs (or replaces) the daily backup job of the database: every day at
-- p_hour:p_minute in UTC (pg_cron reads its schedules in UTC) into p_folder,
-- which must be an absolute folder the server's account can write. Returns
-- the job's id.
CREATE OR REPLACE FUNCTION station_admin.Str_BackAuto(p_db text, p_folder text, p_hour integer, p_minute integer)
RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
SET client_min_messages = warning
AS $$
DECLARE
    answer text;
BEGIN
    IF NOT station_admin.session_owns(p_db) THEN
        RAISE EXCEPTION 'permission denied: % does not own database %', session_user, p_db
            USING ERRCODE = '42501';
    END IF;
    IF p_hour NOT BETWEEN 0 AND 23 OR p_minute NOT BETWEEN 0 AND 59 THEN
        RAISE EXCEPTION 'no such time of day: %:%', p_hour, p_minute USING ERRCODE = '22023';
    END IF;
    IF p_folder IS NULL OR left(p_folder, 1) <> '/' OR p_folder ~ '[[:cntrl:]]' THEN
        RAISE EXCEPTION 'the backup folder must be an absolute path: %', p_folder USING ERRCODE = '22023';
    END IF;
    -- The server's own files are no place for backups.
    IF rtrim(p_folder, '/') || '/' LIKE rtrim(current_setting('data_directory'), '/') || '/%' THEN
        RAISE EXCEPTION 'the backup folder lies in the server''s data folder: %', p_folder USING ERRCODE = '42501';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'pg_cron') THEN
        RAISE EXCEPTION 'pg_cron is not installed on this server' USING ERRCODE = '0A000';
    END IF;
    CREATE TEMP TABLE IF NOT EXISTS station_admin_answer(line text);
    TRUNCATE station_admin_answer;
    EXECUTE format('COPY station_admin_answer FROM PROGRAM %L',
                   'if test -d ' || station_admin.sh_quote(p_folder) || ' && test -w ' || station_admin.sh_quote(p_folder)
                   || ' && test -x ' || station_admin.sh_quote(p_folder) || '; then echo yes; else echo no; fi');
    SELECT line INTO answer FROM station_admin_answer;
    IF answer IS DISTINCT FROM 'yes' THEN
        RAISE EXCEPTION 'the server cannot write in the folder %', p_folder USING ERRCODE = '42501';
    END IF;
    RETURN cron.schedule_in_database('BackUp DataBase ' || p_db,
                                     format('%s %s * * *', p_minute, p_hour),
                                     format('SELECT station_admin.Str_BackAutoRun(%L, %L)', p_db, p_folder),
                                     current_database());
END $$;

-- A job of the owner's database as the station shows it: the cron job of
-- that name (and, given p_runs_in, of that database), or no row, also where
-- the scheduler is not installed.
CREATE OR REPLACE FUNCTION station_admin.owned_job(p_db text, p_jobname text, p_runs_in text)
RETURNS TABLE(jobid bigint, schedule text, command text, active boolean)
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    IF NOT station_admin.session_owns(p_db)
       OR NOT EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'pg_cron') THEN
        RETURN;
    END IF;
    RETURN QUERY EXECUTE 'SELECT jobid, schedule, command, active FROM cron.job'
                         ' WHERE jobname = $1 AND ($2 IS NULL OR database = $2)'
        USING p_jobname, p_runs_in;
END $$;

-- The daily job of the database as the station shows it: the job's id,
-- schedule and folder, or no row.
CREATE OR REPLACE FUNCTION station_admin.daily_backup_job(p_db text)
RETURNS TABLE(jobid bigint, schedule text, command text, active boolean)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$ SELECT * FROM station_admin.owned_job(p_db, 'BackUp DataBase ' || p_db, NULL) $$;

-- The attendance rules of the database, every minute: the job
-- "IO_SMSControl <db>" runs IO_SMSGenerate() in that database as the login
-- that asked for it (never as this function's owner: the routine is the
-- station's own code). Dropped and made again on each call; jobs of
-- databases that are gone go too. Returns the job's id.
CREATE OR REPLACE FUNCTION station_admin.IO_JOBSMSGenerate(p_db text)
RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
SET client_min_messages = warning
AS $$
BEGIN
    IF NOT station_admin.session_owns(p_db) THEN
        RAISE EXCEPTION 'permission denied: % does not own database %', session_user, p_db
            USING ERRCODE = '42501';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'pg_cron') THEN
        RAISE EXCEPTION 'pg_cron is not installed on this server' USING ERRCODE = '0A000';
    END IF;
    PERFORM cron.unschedule(j.jobid) FROM cron.job j
      WHERE j.jobname LIKE 'IO\_SMSControl %'
        AND (j.database = p_db OR NOT EXISTS (SELECT 1 FROM pg_database d WHERE d.datname = j.database));
    RETURN cron.schedule_in_database('IO_SMSControl ' || p_db, '* * * * *', 'SELECT IO_SMSGenerate()',
                                     p_db, session_user::text, true);
END $$;

-- Removes the attendance rules' job of the database (before the database is
-- dropped, so no job is left knocking at a database that is gone).
CREATE OR REPLACE FUNCTION station_admin.IO_JOBSMSDrop(p_db text)
RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    dropped integer := 0;
BEGIN
    IF NOT station_admin.session_owns(p_db) THEN
        RAISE EXCEPTION 'permission denied: % does not own database %', session_user, p_db
            USING ERRCODE = '42501';
    END IF;
    IF EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'pg_cron') THEN
        SELECT count(*) INTO dropped FROM (
            SELECT cron.unschedule(j.jobid) FROM cron.job j
             WHERE j.jobname = 'IO_SMSControl ' || p_db AND j.database = p_db) u;
    END IF;
    RETURN dropped;
END $$;

-- The attendance rules' job of the database as the station shows it, or no row.
CREATE OR REPLACE FUNCTION station_admin.sms_control_job(p_db text)
RETURNS TABLE(jobid bigint, schedule text, command text, active boolean)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$ SELECT * FROM station_admin.owned_job(p_db, 'IO_SMSControl ' || p_db, p_db) $$;

REVOKE ALL ON FUNCTION station_admin.session_owns(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.sh_quote(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.owned_job(text, text, text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.end_sessions(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.Str_BackAutoRun(text, text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.Str_BackAuto(text, text, integer, integer) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.daily_backup_job(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.IO_JOBSMSGenerate(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.sms_control_job(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.IO_JOBSMSDrop(text) FROM PUBLIC;

SELECT format('GRANT USAGE ON SCHEMA station_admin TO %I', :'station') \gexec
SELECT format('GRANT EXECUTE ON FUNCTION station_admin.end_sessions(text), '
              'station_admin.Str_BackAuto(text, text, integer, integer), '
              'station_admin.daily_backup_job(text) TO %I', :'station') \gexec
SELECT format('GRANT EXECUTE ON FUNCTION station_admin.IO_JOBSMSGenerate(text), '
              'station_admin.IO_JOBSMSDrop(text), station_admin.sms_control_job(text) TO %I', :'station') \gexec
