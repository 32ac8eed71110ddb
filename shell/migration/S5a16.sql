-- 5.16: the Jalali date text of a date.
CREATE OR REPLACE FUNCTION Str_MiladiToShamsiStr(d timestamp)
RETURNS varchar(10) LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF d IS NULL OR d::date IN (DATE '1900-01-01', DATE '1899-12-30') THEN
        RETURN '';
    END IF;
    RETURN jalali_from_date(d::date);
END
$$;
GO
