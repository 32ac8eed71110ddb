-- The canteen: meal tokens, one per student and day, used up by the swipes
-- the canteen card reader writes.

-- Weekday name of a token's or receipt's day, as every token list writes it.
CREATE OR REPLACE FUNCTION Jeton_DayName(d timestamp)
RETURNS varchar(10) LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT (CASE extract(dow FROM d)
              WHEN 0 THEN 'يکشنبه'
              WHEN 1 THEN 'دوشنبه'
              WHEN 2 THEN 'سه شنبه'
              WHEN 3 THEN 'چهارشنبه'
              WHEN 4 THEN 'پنج شنبه'
              WHEN 5 THEN 'جمعه'
              WHEN 6 THEN 'شنبه'
           END)::varchar(10)
$$;

-- sp_CreateJeton: issues one student's tokens from dateaz to dateta, both
-- inclusive, skipping the weekdays marked 1 (days off, Saturday .. Friday)
-- and the days the student already has a token for. Returns the number of
-- tokens issued.
CREATE OR REPLACE FUNCTION sp_CreateJeton(studentid integer, dateaz timestamp, dateta timestamp, yearid integer,
                                          shanbe integer, shanbe1 integer, shanbe2 integer, shanbe3 integer,
                                          shanbe4 integer, shanbe5 integer, jome integer)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    n integer;
BEGIN
    INSERT INTO Ans_Jeton (XYear_Id, Student_Id, JetonDate, GetJetonDate)
    SELECT yearid, studentid, d, NULL
      FROM generate_series(dateaz::date, dateta::date, interval '1 day') AS g(d)
     -- extract(dow): Sunday 0 .. Saturday 6.
     WHERE coalesce((ARRAY[shanbe1, shanbe2, shanbe3, shanbe4, shanbe5, jome, shanbe])
                        [extract(dow FROM g.d)::integer + 1], 0) = 0
       AND NOT EXISTS (SELECT 1 FROM Ans_Jeton j WHERE j.Student_Id = studentid AND j.JetonDate = g.d)
     ORDER BY g.d;
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n;
END
$$;

-- BoofeIo_Insert: a swipe uses the student's token of the swipe's day and
-- writes one receipt for the receipt printer. The token is taken by an
-- update that only an unused token passes, so of two swipes at once (or two
-- rows of one insert) only one writes a receipt; a day without a token, or
-- a swipe whose date is no Jalali date, writes nothing and the swipe stays.
CREATE OR REPLACE FUNCTION BoofeIo_UseToken()
RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    day timestamp := f_ShamsiToMiladi(NEW.xDate);
BEGIN
    IF day IS NULL OR NEW.Student_Ref IS NULL THEN
        RETURN NULL;
    END IF;
    WITH used AS (
        UPDATE Ans_Jeton SET GetJetonDate = clock_timestamp()::timestamp
         WHERE Student_Id = NEW.Student_Ref AND JetonDate = day AND GetJetonDate IS NULL
        RETURNING GetJetonDate)
    INSERT INTO Ans_BoofeFishes (Student_ID, FishDate, xDate, xPrint)
    SELECT NEW.Student_Ref, day, max(GetJetonDate), 0 FROM used HAVING count(*) > 0;
    RETURN NULL;
END
$$;

-- The trigger keeps its own name; its function has one of its own, so the
-- two are never taken for one object (older databases had both as one name).
DROP TRIGGER IF EXISTS BoofeIo_Insert ON Ans_BoofeIO;
DROP FUNCTION IF EXISTS BoofeIo_Insert();
CREATE TRIGGER BoofeIo_Insert AFTER INSERT ON Ans_BoofeIO
    FOR EACH ROW EXECUTE FUNCTION BoofeIo_UseToken();
