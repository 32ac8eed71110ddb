-- What a score's number means, for every routine and view of the scores
-- subsystem. The station's ScoreValue helper gives the same answers; keep the
-- two alike.

-- A typed score cut toward zero to two decimals from its decimal text, never
-- through a binary float, so 12.2 stays 12.2 and 12.349 gives 12.34. Empty
-- text is no score; text that is no number is refused.
CREATE OR REPLACE FUNCTION f_TypedScore(txt text)
RETURNS double precision LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    t text := btrim(translate(coalesce(txt, ''),
                              '۰۱۲۳۴۵۶۷۸۹٠١٢٣٤٥٦٧٨٩٫' || E'\u200F\u200E',
                              '01234567890123456789.'));
    m text[];
    v double precision;
BEGIN
    IF t = '' THEN
        RETURN NULL;
    END IF;
    m := regexp_match(t, '^([+-]?)([0-9]*)(?:\.([0-9]*))?$');
    IF m IS NULL OR (coalesce(m[2], '') = '' AND coalesce(m[3], '') = '') THEN
        RAISE EXCEPTION 'not a score: %', txt USING ERRCODE = '22P02';
    END IF;
    v := (m[1] || coalesce(nullif(m[2], ''), '0') || '.' || left(coalesce(m[3], ''), 2) || '0')::numeric
         ::double precision;
    RETURN CASE WHEN v = 0 THEN 0 ELSE v END;
END
$$;

-- A row enters sums, averages and counts when it has a score that is not
-- the absent mark -1 and a ceiling above 0. A score of 0 counts.
CREATE OR REPLACE FUNCTION f_ScoreCounts(num double precision, aznum double precision)
RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT num IS NOT NULL AND num <> -1 AND coalesce(aznum > 0, false)
$$;

-- The score on 20 of a row that counts, else NULL.
CREATE OR REPLACE FUNCTION f_ScoreOn20(num double precision, aznum double precision)
RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN num IS NOT NULL AND num <> -1 AND aznum > 0 THEN num * 20 / aznum END
$$;

-- A float as the old server wrote it: six significant digits, no exponent,
-- no trailing zeros. The float's 15 significant digits are rounded half away
-- from zero to six, which the station's helper does too.
CREATE OR REPLACE FUNCTION f_ScoreText(x double precision)
RETURNS varchar(50) LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    n numeric;
    e integer;
    t text;
BEGIN
    IF x IS NULL OR x IN ('NaN', 'Infinity', '-Infinity') THEN
        RETURN NULL;
    END IF;
    IF x = 0 THEN
        RETURN '0';
    END IF;
    -- Most scores have at most two decimals and fewer than five whole
    -- digits: their six significant digits are the two-decimal text, found
    -- without the logarithm (a search over a year's scores reads them all).
    IF abs(x) < 10000 THEN
        n := round(x::numeric, 2);
        IF n::double precision = x THEN
            RETURN trim_scale(n)::text;
        END IF;
    END IF;
    -- The exponent from the float's own logarithm, which is off by at most
    -- one near a power of ten and is put right below; the decimal one costs
    -- far more.
    n := x::numeric;
    e := floor(log(abs(x)))::integer;
    IF abs(n) >= power(10::numeric, e + 1) THEN
        e := e + 1;
    ELSIF abs(n) < power(10::numeric, e) THEN
        e := e - 1;
    END IF;
    t := round(n, 5 - e)::text;
    IF position('.' in t) > 0 THEN
        t := rtrim(rtrim(t, '0'), '.');
    END IF;
    RETURN t;
END
$$;

-- The number's text cut after the first '.' to two digits, then read as a
-- decimal: cut, not rounded.
CREATE OR REPLACE FUNCTION f_CutDecimal(Input varchar)
RETURNS numeric(10,2) LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN position('.' in Input) > 0
                THEN split_part(Input, '.', 1) || '.' || left(substr(Input, position('.' in Input) + 1), 2)
                ELSE Input END::numeric(10,2)
$$;

-- An average is cut from the text the old server wrote for it, so
-- 13.999999 gives 14.00 and 15.666666 gives 15.66.
CREATE OR REPLACE FUNCTION f_CutAverage(Input double precision)
RETURNS numeric(10,2) LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT f_CutDecimal(f_ScoreText(Input)::varchar)
$$;

-- The score as a list shows it: empty for none, the absent letter for -1.
CREATE OR REPLACE FUNCTION f_ScoreShown(num double precision)
RETURNS varchar(50) LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN num IS NULL THEN '' WHEN num = -1 THEN 'غ' ELSE f_ScoreText(num) END
$$;

-- A member is active while OutPutDate is empty: NULL or a zero date.
CREATE OR REPLACE FUNCTION f_MemberActive(OutPutDate timestamp)
RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT OutPutDate IS NULL OR OutPutDate::date IN (DATE '1900-01-01', DATE '1899-12-30')
$$;

-- A date range is [first day 00:00, the day after the last 00:00): every
-- moment of the last day counts, its last second's fractions too.
CREATE OR REPLACE FUNCTION f_RangeStart(first_day timestamp)
RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT date_trunc('day', first_day)
$$;

CREATE OR REPLACE FUNCTION f_RangeEnd(last_day timestamp)
RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT date_trunc('day', last_day) + interval '1 day'
$$;
