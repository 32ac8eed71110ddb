-- Jalali (Solar Hijri) dates in the database: the official calendar by
-- Borkowski's break-year algorithm, the twin of the station's converter
-- (foundation/Jalali.cpp). Both give the same text for every day; the
-- database's own date routines are built on these two functions.
--
--   jalali_from_date(date)    -> 'yyyy/mm/dd'
--   jalali_to_date(varchar)   -> date, NULL for text that is not an existing
--                                Jalali date 'yyyy/m/d' (blanks and a leading
--                                right-to-left mark around it are allowed)
--
-- Jalali years 1 to 9999; the break years cover up to 3177, later years follow
-- the last cycle's 33-year rule, as in the station.

-- For a Jalali year: leap (0 for a leap year), the Gregorian year it begins in
-- and the day of March of 1 Farvardin.
CREATE OR REPLACE FUNCTION jalali_year_info(jy integer, OUT leap integer, OUT gy integer, OUT march integer)
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    breaks constant integer[] := ARRAY[-61, 9, 38, 199, 426, 686, 756, 818, 1111, 1181, 1210,
                                       1635, 2060, 2097, 2192, 2262, 2324, 2394, 2456, 3178];
    leap_j integer := -14;
    jp integer := breaks[1];
    jump integer := 0;
    inside boolean := false;
    n integer;
    leap_g integer;
    i integer;
BEGIN
    gy := jy + 621;
    FOR i IN 2 .. array_length(breaks, 1) LOOP
        jump := breaks[i] - jp;
        IF jy < breaks[i] THEN
            inside := true;
            EXIT;
        END IF;
        leap_j := leap_j + (jump / 33) * 8 + (jump % 33) / 4;
        jp := breaks[i];
    END LOOP;
    IF NOT inside THEN
        jump := 33 * 100000;
    END IF;
    n := jy - jp;
    leap_j := leap_j + (n / 33) * 8 + ((n % 33) + 3) / 4;
    IF jump % 33 = 4 AND jump - n = 4 THEN
        leap_j := leap_j + 1;
    END IF;
    leap_g := gy / 4 - ((gy / 100 + 1) * 3) / 4 - 150;
    march := 20 + leap_j - leap_g;
    IF jump - n < 6 THEN
        n := n - jump + ((jump + 4) / 33) * 33;
    END IF;
    leap := ((n + 1) % 33 - 1) % 4;
    IF leap = -1 THEN
        leap := 4;
    END IF;
END;
$$;

CREATE OR REPLACE FUNCTION jalali_from_date(d date)
RETURNS varchar(10)
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    gy integer := extract(year FROM d)::integer;
    jy integer := gy - 621;
    info record;
    k integer;
    jm integer;
    jd integer;
BEGIN
    IF jy < 1 OR jy > 10000 THEN
        RETURN NULL;
    END IF;
    info := jalali_year_info(jy);
    k := d - make_date(gy, 3, info.march);
    IF k >= 0 THEN
        IF jy > 9999 THEN
            RETURN NULL;
        END IF;
        IF k <= 185 THEN
            RETURN lpad(jy::text, 4, '0') || '/' || lpad((1 + k / 31)::text, 2, '0') || '/'
                || lpad((k % 31 + 1)::text, 2, '0');
        END IF;
        k := k - 186;
    ELSE
        jy := jy - 1;
        IF jy < 1 THEN
            RETURN NULL;
        END IF;
        k := k + 179;
        IF info.leap = 1 THEN
            k := k + 1;
        END IF;
    END IF;
    jm := 7 + k / 30;
    jd := k % 30 + 1;
    RETURN lpad(jy::text, 4, '0') || '/' || lpad(jm::text, 2, '0') || '/' || lpad(jd::text, 2, '0');
END;
$$;

CREATE OR REPLACE FUNCTION jalali_to_date(t varchar)
RETURNS date
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    parts text[];
    jy integer;
    jm integer;
    jd integer;
    info record;
BEGIN
    parts := regexp_match(t, '^[\s\u200F]*([0-9]{1,4})/([0-9]{1,2})/([0-9]{1,2})\s*$');
    IF parts IS NULL THEN
        RETURN NULL;
    END IF;
    jy := parts[1]::integer;
    jm := parts[2]::integer;
    jd := parts[3]::integer;
    IF jy < 1 OR jm < 1 OR jm > 12 OR jd < 1 OR jd > 31 THEN
        RETURN NULL;
    END IF;
    info := jalali_year_info(jy);
    IF (jm > 6 AND jd > 30) OR (jm = 12 AND jd = 30 AND info.leap <> 0) THEN
        RETURN NULL;
    END IF;
    RETURN make_date(info.gy, 3, info.march)
        + (CASE WHEN jm <= 7 THEN (jm - 1) * 31 ELSE 186 + (jm - 7) * 30 END) + jd - 1;
END;
$$;
