-- Helpers of the migration scripts. They are created in the session's
-- temporary schema before every script, so they leave nothing behind in the
-- database. Every script can run on a database of any version, any number of
-- times: it creates what is missing, changes what still has an older form and
-- leaves the rest as it is.

-- tlv_table(table): creates the table, when it is missing, as the base
-- schema creates it (the migrator hands each script the base statements of
-- the tables it names), so a table is written once whichever way a database
-- gets it. True when it was created.
CREATE OR REPLACE FUNCTION pg_temp.tlv_table(tbl text)
RETURNS boolean LANGUAGE plpgsql AS $$
DECLARE
    statement text;
BEGIN
    IF to_regclass(tbl) IS NOT NULL THEN
        RETURN false;
    END IF;
    IF to_regclass('pg_temp.tlv_base_table') IS NOT NULL THEN
        SELECT b.statement INTO statement FROM pg_temp.tlv_base_table b WHERE b.name = lower(tbl);
    END IF;
    IF statement IS NULL THEN
        RAISE EXCEPTION 'table % is not in the base schema', tbl;
    END IF;
    EXECUTE statement;
    RETURN true;
END
$$;
GO

-- tlv_column(table, column, type [, default]): adds the column when it is
-- missing, gives it `type` when it has another one and sets the default when
-- one is given. `type` is written as format_type() prints it ('integer',
-- 'character varying(50)', 'r_name', ...). The views over the table are kept
-- across a type change (dropped and created again around it). True when the
-- column was added.
CREATE OR REPLACE FUNCTION pg_temp.tlv_column(tbl text, col text, coltype text, coldefault text DEFAULT NULL)
RETURNS boolean LANGUAGE plpgsql AS $$
DECLARE
    rel regclass := to_regclass(tbl);
    current_type text;
    saved record;
    views text[] := '{}';
    names text[] := '{}';
    i integer;
BEGIN
    IF rel IS NULL THEN
        RAISE EXCEPTION 'table % is missing', tbl;
    END IF;
    SELECT format_type(a.atttypid, a.atttypmod) INTO current_type
      FROM pg_attribute a
     WHERE a.attrelid = rel AND a.attname = lower(col) AND a.attnum > 0 AND NOT a.attisdropped;
    IF current_type IS NULL THEN
        EXECUTE format('ALTER TABLE %s ADD COLUMN %I %s', rel, lower(col), coltype)
             || CASE WHEN coldefault IS NULL THEN '' ELSE ' DEFAULT ' || coldefault END;
        RETURN true;
    END IF;
    IF current_type <> lower(coltype) THEN
        -- Views on the table, those on them after them, saved in creation order.
        FOR saved IN
            WITH RECURSIVE deps(view_oid, depth) AS (
                SELECT DISTINCT r.ev_class, 1
                  FROM pg_depend d JOIN pg_rewrite r ON r.oid = d.objid
                 WHERE d.classid = 'pg_rewrite'::regclass AND d.refobjid = rel AND r.ev_class <> rel
                UNION
                SELECT r.ev_class, deps.depth + 1
                  FROM deps JOIN pg_depend d ON d.refobjid = deps.view_oid
                  JOIN pg_rewrite r ON r.oid = d.objid
                 WHERE d.classid = 'pg_rewrite'::regclass AND r.ev_class <> deps.view_oid
            )
            SELECT view_oid::regclass::text AS name, pg_get_viewdef(view_oid) AS body, max(depth) AS depth
              FROM deps GROUP BY view_oid ORDER BY max(depth)
        LOOP
            names := names || saved.name;
            views := views || format('CREATE VIEW %s AS %s', saved.name, saved.body);
        END LOOP;
        FOR i IN REVERSE coalesce(array_length(names, 1), 0) .. 1 LOOP
            EXECUTE format('DROP VIEW IF EXISTS %s', names[i]);
        END LOOP;
        EXECUTE format('ALTER TABLE %s ALTER COLUMN %I TYPE %s USING %I::%s',
                       rel, lower(col), coltype, lower(col), coltype);
        FOR i IN 1 .. coalesce(array_length(views, 1), 0) LOOP
            EXECUTE views[i];
        END LOOP;
    END IF;
    IF coldefault IS NOT NULL THEN
        EXECUTE format('ALTER TABLE %s ALTER COLUMN %I SET DEFAULT ', rel, lower(col)) || coldefault;
    END IF;
    RETURN false;
END
$$;
GO

-- tlv_fkey(table, name, columns, referenced table, referenced columns,
-- on update, on delete): the foreign key as given, renewed when one of that
-- name has another form. Rows the key would refuse don't stop it: it is then
-- left unvalidated (it still holds for every new or changed row).
CREATE OR REPLACE FUNCTION pg_temp.tlv_fkey(tbl text, conname text, cols text, reftbl text, refcols text,
                                            on_update text DEFAULT 'NO ACTION', on_delete text DEFAULT 'NO ACTION')
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    rel regclass := to_regclass(tbl);
    wanted text := format('FOREIGN KEY (%s) REFERENCES %s(%s)', lower(cols), lower(reftbl), lower(refcols))
                   || CASE WHEN upper(on_update) = 'NO ACTION' THEN '' ELSE ' ON UPDATE ' || upper(on_update) END
                   || CASE WHEN upper(on_delete) = 'NO ACTION' THEN '' ELSE ' ON DELETE ' || upper(on_delete) END;
    existing text;
BEGIN
    SELECT replace(pg_get_constraintdef(c.oid), ' NOT VALID', '') INTO existing
      FROM pg_constraint c WHERE c.conrelid = rel AND c.conname = lower(tlv_fkey.conname);
    IF existing = wanted THEN
        RETURN;
    END IF;
    IF existing IS NOT NULL THEN
        EXECUTE format('ALTER TABLE %s DROP CONSTRAINT %I', rel, lower(conname));
    END IF;
    EXECUTE format('ALTER TABLE %s ADD CONSTRAINT %I ', rel, lower(conname)) || wanted || ' NOT VALID';
    BEGIN
        EXECUTE format('ALTER TABLE %s VALIDATE CONSTRAINT %I', rel, lower(conname));
    EXCEPTION WHEN foreign_key_violation THEN
        RAISE NOTICE '% keeps rows that break %; left unvalidated', tbl, conname;
    END;
END
$$;
GO

-- tlv_grant(commands): grants commands a version brings to every user and
-- group that holds grants already (one with no grant at all sees every
-- command and must stay so), except the built-in administrator, who needs
-- none. A grant already held is not added twice.
CREATE OR REPLACE FUNCTION pg_temp.tlv_grant(commands text[])
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    holder integer;
    holders integer[];
    command text;
BEGIN
    SELECT coalesce(array_agg(u.User_id ORDER BY u.User_id), '{}') INTO holders
      FROM Lev_User u
     WHERE u.User_id <> 100100 AND EXISTS (SELECT 1 FROM Lev_Access a WHERE a.User_Ref = u.User_id);
    FOREACH holder IN ARRAY holders LOOP
        FOREACH command IN ARRAY commands LOOP
            IF NOT EXISTS (SELECT 1 FROM Lev_Access a
                            WHERE a.User_Ref = holder AND a.System_Ref = 1
                              AND lower(rtrim(a.ActionName)) = lower(command)) THEN
                INSERT INTO Lev_Access (Access_Id, System_Ref, User_Ref, GrpOrUser_Ref, ActionName)
                VALUES ((SELECT MaxId FROM GetNextId('Lev_Accese')), 1, holder, holder, command);
            END IF;
        END LOOP;
    END LOOP;
END
$$;
