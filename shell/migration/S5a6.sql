-- 5.6: date routines of the attendance reports; the row-by-row attendance
-- report.
CREATE OR REPLACE FUNCTION MDateStr(txt varchar)
RETURNS timestamp(0) LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    t text := rtrim(coalesce(txt, ''));
    y integer;
    m integer;
    d integer;
    first_day date;
BEGIN
    t := ltrim(t, E' \u200F');
    IF t IN ('', '/  /', '13  /  /') THEN
        RETURN TIMESTAMP '1900-01-01';
    END IF;
    IF position('/' in t) = 3 THEN
        t := '13' || t;
    END IF;
    IF substr(t, 1, 4) !~ '^[0-9]+$' OR btrim(substr(t, 6, 2)) !~ '^[0-9]+$'
       OR btrim(substr(t, 9, 2)) !~ '^[0-9]+$' THEN
        RETURN NULL;
    END IF;
    y := substr(t, 1, 4)::integer;
    m := btrim(substr(t, 6, 2))::integer;
    d := btrim(substr(t, 9, 2))::integer;
    first_day := jalali_to_date(y || '/' || m || '/1');
    IF first_day IS NULL THEN
        RETURN NULL;
    END IF;
    RETURN first_day + (d - 1);
END
$$;
GO
CREATE OR REPLACE FUNCTION Str_DayOfWeek_Num(d timestamp)
RETURNS char(10) LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT (CASE extract(dow FROM d)
              WHEN 6 THEN 'شنبه'
              WHEN 0 THEN '1 شنبه'
              WHEN 1 THEN '2 شنبه'
              WHEN 2 THEN '3 شنبه'
              WHEN 3 THEN '4 شنبه'
              WHEN 4 THEN '5 شنبه'
              WHEN 5 THEN 'جمعه'
              ELSE ''
            END)::char(10)
$$;
GO
SELECT pg_temp.tlv_grant(ARRAY['ActAnsIOSatrReport']);
GO
