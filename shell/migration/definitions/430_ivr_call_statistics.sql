-- The Jalali month number (1 to 12) of a date-time; NULL for NULL.
CREATE OR REPLACE FUNCTION Str_GetNumberOfMonthShamsi(d timestamp)
RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT substr(jalali_from_date(d::date), 6, 2)::integer
$$;
