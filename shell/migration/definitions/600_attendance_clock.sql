-- Punches from the card clocks, and the time texts the attendance windows and
-- reports share.

-- A member is active while OutPutDate is empty: NULL or one of the zero dates
-- an older station wrote for "no date".
CREATE OR REPLACE FUNCTION Ans_MemberActive(OutPutDate timestamp)
RETURNS boolean LANGUAGE sql IMMUTABLE AS $$
    SELECT $1 IS NULL OR $1::date IN (DATE '1900-01-01', DATE '1899-12-30')
$$;

-- A card number as the clocks and the card window compare it: leading zeros
-- dropped, then blanks trimmed ('00012345' is 12345, '0000' is '').
CREATE OR REPLACE FUNCTION IO_CleanKart(kart varchar)
RETURNS varchar LANGUAGE sql IMMUTABLE STRICT AS $$
    SELECT btrim(ltrim($1, '0'))
$$;

-- A punch date must compare as text with every other date of the
-- attendance tables: yyyy/mm/dd, month 01-12, day 01-31.
CREATE OR REPLACE FUNCTION IO_IsJalaliText(d varchar)
RETURNS boolean LANGUAGE sql IMMUTABLE AS $$
    SELECT coalesce($1 ~ '^[0-9]{4}/(0[1-9]|1[0-2])/(0[1-9]|[12][0-9]|3[01])$', false)
$$;

-- Minutes of an "HH:MM" text (a one-digit hour may stand after a blank, as
-- the masked boxes write it). Anything else, the blank mask "  :  " among
-- them, is an error: a report must not read it as midnight.
CREATE OR REPLACE FUNCTION Str_HMToMinute(t varchar)
RETURNS integer LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
    m text[];
BEGIN
    m := regexp_match(t, '^ ?([0-9]{1,2}):([0-9]{2})$');
    IF m IS NULL OR m[1]::int > 23 OR m[2]::int > 59 THEN
        RAISE EXCEPTION 'invalid time text "%"', t USING ERRCODE = '22007';
    END IF;
    RETURN m[1]::int * 60 + m[2]::int;
END
$$;

-- Whole minutes from one time of day to another; negative when the second is
-- earlier (a range that runs past midnight).
CREATE OR REPLACE FUNCTION Str_MinuteDiff(t_from varchar, t_to varchar)
RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$
    SELECT Str_HMToMinute($2) - Str_HMToMinute($1)
$$;

-- Minutes as the reports print them: hours, ':', two minute digits, cut to
-- five characters (485 is 8:05). Negative minutes keep the old layout
-- (-485 is '-8:5 '), which the reports have always shown.
CREATE OR REPLACE FUNCTION Str_MinuteTo_HM(t integer)
RETURNS varchar(5) LANGUAGE sql IMMUTABLE STRICT AS $$
    SELECT left(($1 / 60)::text || ':' || right(rpad((100 + $1 % 60)::text, 3), 2), 5)::varchar(5)
$$;

-- The locks under which a member's punches of a day are counted and written
-- (the clock trigger, manual punches), held until the caller's transaction
-- ends. A member's lock is one of 128 buckets (the id modulo 128), taken in
-- bucket order: so two writers of one member take turns, two writers never
-- wait on each other in a circle, and one statement of any number of members
-- holds at most 128 locks (one lock per member overflowed the server's lock
-- table past about 12,800 members).
CREATE OR REPLACE FUNCTION IO_LockMembers(members integer[])
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    b integer;
BEGIN
    FOR b IN SELECT DISTINCT ((m % 128) + 128) % 128 FROM unnest(members) AS m WHERE m IS NOT NULL ORDER BY 1
    LOOP
        PERFORM pg_advisory_xact_lock(hashtext('Ans_IO bucket'), b);
    END LOOP;
END
$$;

-- Every swipe the attendance service stores becomes a punch of the card's
-- holder: the first of a member's day an entry, then an exit whenever the
-- day's entries outnumber its exits (deleted and manual punches counted).
-- The service's insert never fails here: a swipe that makes no punch (no
-- active holder, a bad date or time) stays in tbl_ClockRecord, and a card
-- two active members hold is named in the server log instead.
CREATE OR REPLACE FUNCTION Clock_InsertPunches()
RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    r record;
BEGIN
    FOR r IN EXECUTE $sql$
        SELECT s.KartNumber AS kart, count(*) AS holders
          FROM Ans_Student s
         WHERE s.KartNumber IN (SELECT IO_CleanKart(n.Clock_BarCode) FROM new_swipes n)
           AND Ans_MemberActive(s.OutPutDate)
         GROUP BY s.KartNumber
        HAVING count(*) > 1 $sql$
    LOOP
        RAISE WARNING 'card % is held by % active members; its swipes make no punch', r.kart, r.holders;
    END LOOP;

    -- Two swipes of one card at once must not both count the same day: the
    -- members' punches are counted and written under their locks.
    EXECUTE $sql$
        SELECT IO_LockMembers(array_agg(h.member))
          FROM (SELECT min(s.Student_Id) AS member
                  FROM Ans_Student s
                 WHERE s.KartNumber IN (SELECT IO_CleanKart(n.Clock_BarCode) FROM new_swipes n)
                   AND Ans_MemberActive(s.OutPutDate)
                 GROUP BY s.KartNumber
                HAVING count(*) = 1) h $sql$;

    -- A member's swipes of a day, taken by time and then insertion order,
    -- continue from the day's balance b of entries over exits (every punch
    -- counted): a swipe is an exit while entries outnumber exits. So the
    -- first |b| swipes even the day out (exits when b > 0, entries when
    -- b < 0), and from there they alternate, entry first.
    -- Planned afresh each time: one swipe and a month of swipes want
    -- different plans, and a plan kept from single swipes is ruinous for a month.
    EXECUTE $sql$
    INSERT INTO Ans_IO (Device, Kart, Student_Ref, xDate, xTime, Type, TransferDate, xDelete, User_Ref)
    WITH sw AS (
        SELECT row_number() OVER () AS ord, IO_CleanKart(n.Clock_BarCode) AS kart, n.Clock_BDate AS xdate,
               n.Clock_BTime::integer AS mins, n.Clock_BRdrCode::integer AS rdr
          FROM new_swipes n
    ), holder AS (
        SELECT s.KartNumber AS kart, min(s.Student_Id) AS member
          FROM Ans_Student s
         WHERE s.KartNumber IN (SELECT kart FROM sw)
           AND Ans_MemberActive(s.OutPutDate)
         GROUP BY s.KartNumber
        HAVING count(*) = 1
    ), ok AS (
        SELECT h.member, sw.kart, sw.xdate, sw.mins, sw.rdr, sw.ord,
               row_number() OVER (PARTITION BY h.member, sw.xdate ORDER BY sw.mins, sw.ord) - 1 AS k
          FROM sw JOIN holder h ON h.kart = sw.kart
         WHERE IO_IsJalaliText(sw.xdate) AND sw.mins BETWEEN 0 AND 1439
    ), day AS (
        SELECT d.member, d.xdate,
               (SELECT count(*) FILTER (WHERE io.Type = 1) - count(*) FILTER (WHERE io.Type = 2)
                  FROM Ans_IO io
                 WHERE io.Student_Ref = d.member AND io.xDate = d.xdate)::integer AS b
          FROM (SELECT DISTINCT member, xdate FROM ok) d
    )
    SELECT ok.rdr, ok.kart, ok.member, ok.xdate,
           lpad((ok.mins / 60)::text, 2, '0') || ':' || lpad((ok.mins % 60)::text, 2, '0'),
           CASE WHEN ok.k < abs(day.b) THEN CASE WHEN day.b > 0 THEN 2 ELSE 1 END
                WHEN (ok.k - abs(day.b)) % 2 = 0 THEN 1
                ELSE 2 END,
           clock_timestamp()::timestamp, 0, 100100
      FROM ok JOIN day ON day.member = ok.member AND day.xdate = ok.xdate
     ORDER BY ok.member, ok.xdate, ok.mins, ok.ord
    $sql$;
    RETURN NULL;
END
$$;

-- The trigger keeps its own name; its function has one of its own, so the
-- two are never taken for one object (older databases had both as one name).
DROP TRIGGER IF EXISTS Clock_Insert ON tbl_ClockRecord;
DROP FUNCTION IF EXISTS Clock_Insert();
CREATE TRIGGER Clock_Insert AFTER INSERT ON tbl_ClockRecord
    REFERENCING NEW TABLE AS new_swipes
    FOR EACH STATEMENT EXECUTE FUNCTION Clock_InsertPunches();
