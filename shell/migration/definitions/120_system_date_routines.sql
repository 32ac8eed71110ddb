-- The database's own date routines, all built on the one Jalali converter
-- (jalali_from_date / jalali_to_date). The zero date of the old server,
-- 1900-01-01, and Delphi's zero, 1899-12-30, both stand for "no date".

-- Jalali date text 'yyyy/mm/dd' of a date; empty for NULL and the zero dates.
CREATE OR REPLACE FUNCTION Str_MiladiToShamsiStr(d timestamp)
RETURNS varchar(10) LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF d IS NULL OR d::date IN (DATE '1900-01-01', DATE '1899-12-30') THEN
        RETURN '';
    END IF;
    RETURN jalali_from_date(d::date);
END
$$;

-- The date at midnight of a Jalali date text 'yyyy/mm/dd' (a two-digit year
-- is taken as 13yy). An empty text or the empty mask gives the zero date.
-- The day is counted from the first of the month, so day 31 of a 30-day
-- month gives the next month's first day; text that is no date gives NULL.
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

CREATE OR REPLACE FUNCTION f_ShamsiToMiladi(txt varchar)
RETURNS timestamp(0) LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT MDateStr(txt)
$$;

-- Weekday as the attendance reports write it ('' for NULL).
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

-- The Persian name of the weekday ('' for NULL).
CREATE OR REPLACE FUNCTION Str_DayOfWeek(d timestamp)
RETURNS char(10) LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT (CASE extract(dow FROM d)
              WHEN 6 THEN 'شنبه'
              WHEN 0 THEN 'يکشنبه'
              WHEN 1 THEN 'دوشنبه'
              WHEN 2 THEN 'سه شنبه'
              WHEN 3 THEN 'چهارشنبه'
              WHEN 4 THEN 'پنجشنبه'
              WHEN 5 THEN 'جمعه'
              ELSE ''
            END)::char(10)
$$;

-- The day of a date-time: with flag 1 at the given time of day ('HH:MM' or
-- 'HH:MM:SS'; an empty text is midnight), with flag 0 at midnight.
CREATE OR REPLACE FUNCTION Str_GetDate(d timestamp, tm varchar, flag integer)
RETURNS timestamp(3) LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF d IS NULL THEN
        RETURN NULL;
    END IF;
    IF flag = 1 AND btrim(coalesce(tm, '')) <> '' THEN
        RETURN d::date + btrim(tm)::time;
    END IF;
    RETURN d::date::timestamp;
END
$$;

-- Time of day as hours:minutes:seconds.milliseconds, without leading zeros.
CREATE OR REPLACE FUNCTION Str_GetTime(d timestamp)
RETURNS varchar(12) LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT extract(hour FROM d)::integer || ':' || extract(minute FROM d)::integer || ':'
           || floor(extract(second FROM d))::integer || '.'
           || (floor(extract(milliseconds FROM d))::integer % 1000)
$$;
