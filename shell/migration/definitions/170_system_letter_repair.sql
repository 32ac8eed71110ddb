-- Letter repair: texts typed on keyboards that give the Arabic yeh (U+064A)
-- and kaf (U+0643) get the Persian yeh (U+06CC) and keheh (U+06A9), so that
-- searches and sorting find them. Every text column of every table of the
-- station's schema is repaired, whole (no length limit), except the login
-- passwords, which must stay exactly as their owners type them.

-- The tables to repair, each after the tables its foreign keys point to (a
-- key repaired in the parent reaches its children through ON UPDATE CASCADE).
CREATE OR REPLACE FUNCTION Str_LetterRepairTables()
RETURNS TABLE(table_name text)
LANGUAGE sql STABLE AS $$
    WITH RECURSIVE tables AS (
        SELECT c.oid FROM pg_class c
         WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p')
           AND EXISTS (SELECT 1 FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid
                        WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
                          AND (CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE t.oid END)
                              IN ('text'::regtype, 'varchar'::regtype, 'bpchar'::regtype))
    ), depth(oid, level) AS (
        SELECT oid, 0 FROM tables
        UNION ALL
        SELECT f.conrelid, d.level + 1
          FROM depth d JOIN pg_constraint f ON f.contype = 'f' AND f.confrelid = d.oid AND f.conrelid <> d.oid
         WHERE d.level < 20
    )
    SELECT t.oid::regclass::text
      FROM tables t JOIN depth d ON d.oid = t.oid
     GROUP BY t.oid
     ORDER BY max(d.level), t.oid::regclass::text
$$;

-- Repairs one table in one UPDATE that touches only rows holding an Arabic
-- form, and returns how many rows it changed. A repaired value that clashes
-- with a unique key raises an error naming the table and the value.
CREATE OR REPLACE FUNCTION Str_LetterRepair(p_table regclass)
RETURNS bigint
LANGUAGE plpgsql AS $$
DECLARE
    sets text;
    wheres text;
    changed bigint;
    detail text;
BEGIN
    SELECT string_agg(format('%I = translate(%I, %L, %L)', a.attname, a.attname, U&'\064A\0643', U&'\06CC\06A9'), ', '),
           string_agg(format('%I ~ %L', a.attname, U&'[\064A\0643]'), ' OR ')
      INTO sets, wheres
      FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid
     WHERE a.attrelid = p_table AND a.attnum > 0 AND NOT a.attisdropped
       AND (CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE t.oid END)
           IN ('text'::regtype, 'varchar'::regtype, 'bpchar'::regtype)
       AND NOT (p_table = 'lev_user'::regclass AND a.attname = 'userpass');
    IF sets IS NULL THEN
        RETURN 0;
    END IF;
    EXECUTE format('UPDATE %s SET %s WHERE %s', p_table, sets, wheres);
    GET DIAGNOSTICS changed = ROW_COUNT;
    RETURN changed;
EXCEPTION WHEN unique_violation THEN
    GET STACKED DIAGNOSTICS detail = PG_EXCEPTION_DETAIL;
    RAISE EXCEPTION 'letter repair of % clashes with a unique key: %', p_table, detail
        USING ERRCODE = 'unique_violation', DETAIL = detail, TABLE = p_table::text;
END
$$;
