-- DATABASEVER(): the database's version as four numbers, read from the one
-- row of Str_DbVersion (see the base schema's version stamp):
--     SELECT Major, Minor, Release, Build FROM DATABASEVER();
-- Its form never changes: the start-up of every program version reads it.
CREATE OR REPLACE FUNCTION DATABASEVER(OUT Major integer, OUT Minor integer, OUT Release integer, OUT Build integer)
LANGUAGE sql STABLE AS $$
    SELECT v.Major, v.Minor, v.Release, v.Build FROM Str_DbVersion v
$$;
