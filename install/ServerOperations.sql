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
--   station_admin.daily_backup_runs(db)        the last daily backups' outcomes
--   station_admin.school_owner(db)             the role a new database of the
--                                              school is to belong to
-- The job itself runs station_admin.Str_BackAutoRun, which nobody else may call.
-- Re-applied at every SqlSetup start.
--
-- Every function that runs with its owner's rights checks first that the
-- caller owns the database named (station_admin.check_owner), pins
-- search_path to pg_catalog, pg_temp, quotes every argument it passes on,
-- and never reads, writes or calls an object the caller could have made or
-- named: no temporary tables, nothing in a schema a login may write, no
-- function found by search path. What a program found out is read from its
-- exit status.
--
-- Each school's database belongs to a role of its own, "telvarino_db_<name>"
-- (station_admin.owner_role_name), which logs in nowhere; the logins of that
-- school are its members, the desktop users of the server (the role
-- telvarino_all_schools) are members of every school's role.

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

-- Stops the calling function unless the session's login role owns the
-- database. The first statement of every function below that runs with its
-- owner's rights. Not STRICT: a NULL name is refused like any other.
CREATE OR REPLACE FUNCTION station_admin.check_owner(p_db text)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    IF NOT station_admin.session_owns(p_db) THEN
        RAISE EXCEPTION 'permission denied: % does not own database %', session_user, p_db
            USING ERRCODE = '42501';
    END IF;
END $$;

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
    PERFORM station_admin.check_owner(p_db);
    FOR s IN SELECT pid FROM pg_stat_activity
              WHERE datname = p_db AND pid <> pg_backend_pid() LOOP
        IF pg_terminate_backend(s.pid, 5000) THEN
            ended := ended + 1;
        END IF;
    END LOOP;
    RETURN ended;
END $$;

-- The role that owns (or is to own) the school database of that name:
-- "telvarino_db_" and the name where that is a plain lower-case name short
-- enough for a role, else "telvarino_db_" and the name's MD5.
CREATE OR REPLACE FUNCTION station_admin.owner_role_name(p_db text)
RETURNS text
LANGUAGE sql IMMUTABLE STRICT
SET search_path = pg_catalog, pg_temp
AS $$
    SELECT 'telvarino_db_' || CASE WHEN p_db ~ '^[a-z0-9_]{1,50}$' THEN p_db ELSE md5(p_db) END
$$;

-- The schools of the server: each database name with the role that owns it.
CREATE TABLE IF NOT EXISTS station_admin.schools (
    datname text PRIMARY KEY,
    owner text NOT NULL
);
REVOKE ALL ON station_admin.schools FROM PUBLIC;

-- Makes the owner role of the school database p_db when it is missing, with
-- no right of its own, and gives it to the desktop users' group. Only
-- SqlSetup and school_owner call it.
CREATE OR REPLACE FUNCTION station_admin.make_school(p_db text)
RETURNS text
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
SET client_min_messages = warning
AS $$
DECLARE
    r text := station_admin.owner_role_name(p_db);
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = r) THEN
        BEGIN
            EXECUTE format('CREATE ROLE %I NOLOGIN', r);
        EXCEPTION WHEN duplicate_object OR unique_violation THEN
            NULL;   -- made at the same moment by another session
        END;
    END IF;
    EXECUTE format('ALTER ROLE %I NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS NOLOGIN INHERIT', r);
    EXECUTE format('COMMENT ON ROLE %I IS %L', r, 'owner of the school database ' || p_db);
    -- "Shrink the log" at exit is a checkpoint, made in the school's database.
    EXECUTE format('GRANT pg_checkpoint TO %I', r);
    INSERT INTO station_admin.schools(datname, owner) VALUES (p_db, r)
        ON CONFLICT (datname) DO UPDATE SET owner = EXCLUDED.owner;
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'telvarino_all_schools') THEN
        EXECUTE format('GRANT %I TO telvarino_all_schools', r);
    END IF;
    RETURN r;
END $$;

-- The role a new database of the school p_db is to belong to, for the
-- caller: the school's role when the caller is one of its logins; for a
-- desktop user of the server (who keeps every school) it is made when
-- missing. NULL when the caller may not act for that school.
CREATE OR REPLACE FUNCTION station_admin.school_owner(p_db text)
RETURNS text
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    r text := station_admin.owner_role_name(p_db);
BEGIN
    IF r IS NULL OR p_db IN ('postgres', 'template0', 'template1') THEN
        RETURN NULL;
    END IF;
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = r) THEN
        RETURN CASE WHEN pg_has_role(session_user, r, 'MEMBER') THEN r END;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'telvarino_all_schools')
       OR NOT pg_has_role(session_user, 'telvarino_all_schools', 'MEMBER') THEN
        RETURN NULL;
    END IF;
    RETURN station_admin.make_school(p_db);
END $$;

-- The outcome of every daily backup: when, the file written or why none was.
-- reason: 'folder' (missing or not writable for the server), 'data_folder'
-- (the folder lies in the server's own files), 'dump' (pg_dump or its check
-- failed); detail: the server's words. A row with the reason 'scheduled'
-- and no file marks when the job was set.
CREATE TABLE IF NOT EXISTS station_admin.daily_backup_log (
    datname text NOT NULL,
    ran_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    file text,
    reason text,
    detail text
);
CREATE INDEX IF NOT EXISTS daily_backup_log_db ON station_admin.daily_backup_log(datname, ran_at);
REVOKE ALL ON station_admin.daily_backup_log FROM PUBLIC;

-- Shell text that enters the folder p_folder, resolved by the server after
-- "..", "." and links, and stops with exit status 3 when it is the server's
-- data folder or lies in it, 4 when it is missing or the server may not
-- write in it.
CREATE OR REPLACE FUNCTION station_admin.enter_backup_folder(p_folder text)
RETURNS text
LANGUAGE sql STABLE STRICT
SET search_path = pg_catalog, pg_temp
AS $$
    -- COPY writes its one row into the program: the program reads it all
    -- first, or an early exit would break the pipe and read as a failure.
    SELECT 'cat >/dev/null; cd -P -- ' || station_admin.sh_quote(p_folder) || ' 2>/dev/null || exit 4; '
        || 'here=$(pwd -P) || exit 4; '
        || 'data=$(cd -P -- ' || station_admin.sh_quote(current_setting('data_directory')) || ' && pwd -P) || exit 1; '
        || 'case "$here/" in "$data"/*) exit 3 ;; esac; '
        || 'test -w . && test -x . || exit 4; '
$$;

-- The reason word of a failed backup program, from its exit status.
CREATE OR REPLACE FUNCTION station_admin.backup_failure_reason(p_detail text)
RETURNS text
LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog, pg_temp
AS $$
    SELECT CASE WHEN p_detail LIKE '%exit code 3' THEN 'data_folder'
                WHEN p_detail LIKE '%exit code 4' THEN 'folder'
                ELSE 'dump' END
$$;

DROP FUNCTION IF EXISTS station_admin.Str_BackAutoRun(text, text);

-- One daily backup of the database into the folder: pg_dump in its custom
-- format under a temporary name of its own, read back with pg_restore --list,
-- then linked to "Auto<db>_<server date and time>.Bak", which never replaces
-- a file. pg_dump acts as the database's owner, never with the rights of this
-- function. A failure is tried again, a minute apart, p_attempts times in
-- all (the job makes eight). Each run's outcome is kept in
-- station_admin.daily_backup_log.
CREATE OR REPLACE FUNCTION station_admin.Str_BackAutoRun(p_db text, p_folder text, p_attempts integer DEFAULT 8)
RETURNS text
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    bindir text := (SELECT setting FROM pg_catalog.pg_config WHERE name = 'BINDIR');
    sock text := split_part(current_setting('unix_socket_directories'), ',', 1);
    -- The name goes into a connection string of its own, so "=" in it is a name.
    conninfo text := 'dbname=''' || replace(replace(p_db, '\', '\\'), '''', '\''') || '''';
    name text := 'Auto' || translate(p_db, '/', '_') || '_'
                 || to_char(clock_timestamp(), 'YYYY-MM-DD_HH24-MI-SS') || '.Bak';
    owner text;
    cmd text;
    attempt integer;
    detail text;
BEGIN
    -- The job of a database that is gone (dropped, not restored) goes with it.
    SELECT pg_get_userbyid(datdba) INTO owner FROM pg_catalog.pg_database WHERE datname = p_db;
    IF NOT FOUND THEN
        PERFORM cron.unschedule(jobid) FROM cron.job WHERE jobname = 'BackUp DataBase ' || p_db;
        RETURN NULL;
    END IF;
    cmd := station_admin.enter_backup_folder(p_folder)
        || 't=$(mktemp .AutoBackup.XXXXXX) || exit 1; '
        || station_admin.sh_quote(bindir || '/pg_dump') || ' --format=custom --no-password'
        || ' --host ' || station_admin.sh_quote(sock) || ' --port ' || current_setting('port')
        || ' --username ' || station_admin.sh_quote(current_user)
        || ' --role ' || station_admin.sh_quote(owner)
        || ' --file "$t" --dbname ' || station_admin.sh_quote(conninfo)
        || ' && ' || station_admin.sh_quote(bindir || '/pg_restore') || ' --list "$t" >/dev/null'
        || ' && ln "$t" ' || station_admin.sh_quote(name)
        || '; s=$?; rm -f "$t"; exit $s';
    FOR attempt IN 1..greatest(p_attempts, 1) LOOP
        BEGIN
            EXECUTE format('COPY (SELECT 1) TO PROGRAM %L', cmd);
            INSERT INTO station_admin.daily_backup_log(datname, file)
                VALUES (p_db, rtrim(p_folder, '/') || '/' || name);
            DELETE FROM station_admin.daily_backup_log
             WHERE datname = p_db AND ran_at < clock_timestamp() - interval '1 year';
            RETURN rtrim(p_folder, '/') || '/' || name;
        EXCEPTION WHEN OTHERS THEN
            -- "child process exited with exit code N" where there is one.
            GET STACKED DIAGNOSTICS detail = PG_EXCEPTION_DETAIL;
            detail := coalesce(nullif(detail, ''), SQLERRM);
            IF attempt < p_attempts THEN
                RAISE WARNING 'daily backup of % failed (%), trying again in a minute', p_db, detail;
                PERFORM pg_sleep(60);
            END IF;
        END;
    END LOOP;
    -- Kept, not raised: an error would undo the record with everything else.
    INSERT INTO station_admin.daily_backup_log(datname, reason, detail)
        VALUES (p_db, station_admin.backup_failure_reason(detail), detail);
    RAISE WARNING 'daily backup of % failed: %', p_db, detail;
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
    PERFORM station_admin.check_owner(p_db);
    IF p_hour NOT BETWEEN 0 AND 23 OR p_minute NOT BETWEEN 0 AND 59 THEN
        RAISE EXCEPTION 'no such time of day: %:%', p_hour, p_minute USING ERRCODE = '22023';
    END IF;
    IF p_folder IS NULL OR left(p_folder, 1) <> '/' OR p_folder ~ '[[:cntrl:]]' THEN
        RAISE EXCEPTION 'the backup folder must be an absolute path: %', p_folder USING ERRCODE = '22023';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'pg_cron') THEN
        RAISE EXCEPTION 'pg_cron is not installed on this server' USING ERRCODE = '0A000';
    END IF;
    -- The folder as the server resolves it: the server's own files are no
    -- place for backups, and it must be able to write there. The answer is
    -- the exit status of the check (the run checks again).
    BEGIN
        EXECUTE format('COPY (SELECT 1) TO PROGRAM %L', station_admin.enter_backup_folder(p_folder) || 'exit 0');
    EXCEPTION WHEN OTHERS THEN
        GET STACKED DIAGNOSTICS answer = PG_EXCEPTION_DETAIL;
        IF station_admin.backup_failure_reason(answer) = 'data_folder' THEN
            RAISE EXCEPTION 'the backup folder lies in the server''s data folder: %', p_folder USING ERRCODE = '42501';
        END IF;
        RAISE EXCEPTION 'the server cannot write in the folder %', p_folder USING ERRCODE = '42501';
    END;
    INSERT INTO station_admin.daily_backup_log(datname, reason) VALUES (p_db, 'scheduled');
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

-- The last successful and the last failed daily backup of the database and
-- when its job was last set (kind 'written', 'failed', 'scheduled'; at most
-- one row of each), or no row.
DROP FUNCTION IF EXISTS station_admin.daily_backup_runs(text);
CREATE OR REPLACE FUNCTION station_admin.daily_backup_runs(p_db text)
RETURNS TABLE(kind text, ran_at timestamptz, file text, reason text, detail text)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    PERFORM station_admin.check_owner(p_db);
    RETURN QUERY
        SELECT DISTINCT ON (k) k, l.ran_at, l.file, l.reason, l.detail
          FROM station_admin.daily_backup_log l
         CROSS JOIN LATERAL (SELECT CASE WHEN l.file IS NOT NULL THEN 'written'
                                         WHEN l.reason = 'scheduled' THEN 'scheduled'
                                         ELSE 'failed' END) c(k)
         WHERE l.datname = p_db
         ORDER BY k, l.ran_at DESC;
END $$;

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
    PERFORM station_admin.check_owner(p_db);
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
    PERFORM station_admin.check_owner(p_db);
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
REVOKE ALL ON FUNCTION station_admin.check_owner(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.sh_quote(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.owned_job(text, text, text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.end_sessions(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.Str_BackAutoRun(text, text, integer) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.owner_role_name(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.make_school(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.school_owner(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.enter_backup_folder(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.backup_failure_reason(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.daily_backup_runs(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.Str_BackAuto(text, text, integer, integer) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.daily_backup_job(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.IO_JOBSMSGenerate(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.sms_control_job(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION station_admin.IO_JOBSMSDrop(text) FROM PUBLIC;

SELECT format('GRANT USAGE ON SCHEMA station_admin TO %I', :'station') \gexec
SELECT format('GRANT EXECUTE ON FUNCTION station_admin.end_sessions(text), '
              'station_admin.Str_BackAuto(text, text, integer, integer), '
              'station_admin.daily_backup_job(text), station_admin.daily_backup_runs(text), '
              'station_admin.school_owner(text) TO %I', :'station') \gexec
SELECT format('GRANT EXECUTE ON FUNCTION station_admin.IO_JOBSMSGenerate(text), '
              'station_admin.IO_JOBSMSDrop(text), station_admin.sms_control_job(text) TO %I', :'station') \gexec
