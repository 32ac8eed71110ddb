-- The attendance rules the database applies every minute (the scheduler's
-- job "IO_SMSControl" runs IO_SMSGenerate): lateness, early exit, absence and
-- plain entry and exit notices become queued text messages, and lateness,
-- early exit and absence of students also discipline events. A punch keeps
-- the queue row (SMS_Ref) and the event (Enz_Ref) made for it, so a later
-- run never repeats them.

-- Minutes of an "HH:MM" text, NULL for any other text: a shift typed wrong
-- must not stop every run of the rules, it only gives its members no rule.
CREATE OR REPLACE FUNCTION IO_TryHMToMinute(t varchar)
RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    -- One expression, so the planner inlines it into the rules' statements.
    SELECT CASE WHEN $1 ~ '^ ?([01]?[0-9]|2[0-3]):[0-5][0-9]$'
                THEN split_part($1, ':', 1)::integer * 60 + split_part($1, ':', 2)::integer END
$$;

-- The balance of one punch against the first range of the member's shift on
-- that date: an entry's minutes after the range's start (positive: late), an
-- exit's minutes before the range's end (positive: left early). -20000 when
-- the member has no shift that day (no group, no calendar row, a rest day,
-- a first range not in use or not a time).
CREATE OR REPLACE FUNCTION IO_BalanceInOut(Ar_Student_Ref integer, Ar_Type integer, Ar_xDate varchar,
                                           Ar_Time varchar)
RETURNS integer LANGUAGE sql STABLE AS $$
    SELECT COALESCE((
        SELECT CASE WHEN $2 = 1 THEN IO_TryHMToMinute($4) - IO_TryHMToMinute(sh.SH_From1)
                    ELSE IO_TryHMToMinute(sh.SH_To1) - IO_TryHMToMinute($4) END
          FROM Ans_Student s
          JOIN tbl_GroupKariDtl d ON d.Group_Ref = s.Group_Ref AND d.xDate = $3
          JOIN tbl_Shifts sh ON sh.SH_ID = d.Sh_Ref
         WHERE s.Student_Id = $1
           AND NOT (sh.SH_From1 = '00:00' AND sh.SH_To1 = '00:00')), -20000)
$$;

-- The recipients string "codes,@numbers|" as rows in the order they are
-- written: each code before a "," (1 father, 2 mother, 3 the member, 4 the
-- active parent) with number NULL, then each extra number between "@" and
-- "|" (joined by "+") with code 0. Blank codes and blank numbers (",@|",
-- "a++b") are no recipient.
CREATE OR REPLACE FUNCTION IO_Recipients(StrMobile varchar)
RETURNS TABLE (ord integer, code integer, number varchar) LANGUAGE sql IMMUTABLE AS $$
    WITH parts AS (
        SELECT split_part(COALESCE($1, ''), '@', 1) AS codes,
               split_part(substr(COALESCE($1, ''), strpos(COALESCE($1, ''), '@') + 1), '|', 1) AS extras,
               strpos(COALESCE($1, ''), '@') > 0 AS has_at
    )
    SELECT c.n::integer, CASE WHEN btrim(c.v) ~ '^[0-9]+$' THEN btrim(c.v)::integer END, NULL::varchar
      FROM parts p, unnest(string_to_array(p.codes, ',')) WITH ORDINALITY AS c(v, n)
     -- The text after the last "," is no code: each code is followed by one.
     WHERE c.n < array_length(string_to_array(p.codes, ','), 1)
       AND btrim(c.v) ~ '^[0-9]+$'
    UNION ALL
    SELECT 1000 + e.n::integer, 0, btrim(e.v)::varchar
      FROM parts p, unnest(string_to_array(p.extras, '+')) WITH ORDINALITY AS e(v, n)
     WHERE p.has_at AND btrim(e.v) <> ''
$$;

-- Queues the message of each punch (or, with a NULL punch, of each absent
-- member) for every recipient of StrMobile, the rows of one punch in the
-- string's order, and links each punch to the last row queued for it. A
-- member without the number a code asks for gets no row for it; an extra
-- number that is no number is passed over. Returns the rows queued.
CREATE OR REPLACE FUNCTION IO_QueueRows(io_ids integer[], members integer[], msgs text[], GroupSMS varchar,
                                        CurDate timestamp, TaeedModir integer, StrMobile varchar)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    queued integer;
BEGIN
    IF members IS NULL OR cardinality(members) = 0 OR StrMobile IS NULL OR StrMobile = ',@|' THEN
        RETURN 0;
    END IF;
    WITH item AS (
        SELECT u.io_id, u.member, u.msg, u.n
          FROM unnest(io_ids, members, msgs) WITH ORDINALITY AS u(io_id, member, msg, n)
    ), plan AS MATERIALIZED (
        SELECT i.io_id, i.member, i.msg, r.ord, i.n,
               CASE r.code
                   WHEN 0 THEN r.number
                   WHEN 1 THEN Sms_MemberMobile(1, s.Mobile, s.FatherMobile, s.ModerMobile, s.ActiveYet)
                   WHEN 2 THEN Sms_MemberMobile(0, s.Mobile, s.FatherMobile, s.ModerMobile, s.ActiveYet)
                   WHEN 3 THEN Sms_MemberMobile(2, s.Mobile, s.FatherMobile, s.ModerMobile, s.ActiveYet)
                   WHEN 4 THEN Sms_MemberMobile(3, s.Mobile, s.FatherMobile, s.ModerMobile, s.ActiveYet)
               END AS phone
          FROM item i
          JOIN Ans_Student s ON s.Student_Id = i.member
         CROSS JOIN IO_Recipients(StrMobile) r
    ), fit AS MATERIALIZED (
        -- Ids drawn in queue order, so a punch's last recipient has its highest id.
        SELECT p.*, nextval(pg_get_serial_sequence('sms_sms', 'sms_id')) AS sms_id
          FROM (SELECT * FROM plan
                 WHERE phone IS NOT NULL AND phone <> '' AND length(phone) <= 20
                 ORDER BY n, ord) p
    ), ins AS (
        INSERT INTO Sms_SMS (Sms_Id, Student_Ref, GrpSmsName_Ref, Comment, Msg, Send_FeedBack, TryMax,
                             AutoSendDate, IsNeedDelivery, IsValid, Phone)
        SELECT f.sms_id, f.member, GroupSMS, '', f.msg, 0, 2, CurDate, 1, COALESCE(TaeedModir, 0), f.phone
          FROM fit f
        RETURNING 1
    ), link AS (
        UPDATE Ans_IO io SET SMS_Ref = l.sms_id
          FROM (SELECT DISTINCT ON (io_id) io_id, sms_id FROM fit WHERE io_id IS NOT NULL
                 ORDER BY io_id, ord DESC) l
         WHERE io.Io_Id = l.io_id
        RETURNING 1
    )
    -- The link runs to completion with the statement, read or not.
    SELECT count(*) INTO queued FROM ins;
    RETURN queued;
END
$$;

-- One punch's message queued for every recipient: the single-punch form of
-- IO_QueueRows, which the rules' passes call with all their punches at once.
CREATE OR REPLACE FUNCTION IO_InsertSMS(Student_Ref integer, GroupSMS varchar, Msg varchar, CurDate timestamp,
                                        TaeedModir integer, IO_ID integer, StrMobile varchar)
RETURNS integer LANGUAGE sql AS $$
    SELECT IO_QueueRows(ARRAY[$6], ARRAY[$1], ARRAY[$3::text], $2, $4, $5, $7)
$$;

-- A message text with its markers filled: "*ن*" name, "*ف*" family, "*ت*"
-- the date, "*د*" the balance, and the punch time at "*و*" (lateness, entry)
-- or "*خ*" (early exit, exit) as the caller passes them.
CREATE OR REPLACE FUNCTION IO_FillText(body text, name varchar, family varchar, xdate varchar, balance integer,
                                       entry_time varchar, exit_time varchar)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT replace(replace(replace(replace(replace(replace(COALESCE(body, ''),
               '*ن*', COALESCE(btrim(name), '')),
               '*ف*', COALESCE(btrim(family), '')),
               '*ت*', COALESCE(xdate, '')),
               '*د*', COALESCE(balance::text, '*د*')),
               '*و*', COALESCE(entry_time, '*و*')),
               '*خ*', COALESCE(exit_time, '*خ*'))
$$;

-- One message rule over the day's punches that IO_SMSGenerate has read into
-- its temporary table io_day: the punches of one kind of member (persontype)
-- and one direction (1 entry, 2 exit) with no message yet get the body
-- queued. With min_balance, those past it (lateness, early exit; "*د*" is
-- the balance); without it, those of active members (the plain notices).
-- The time goes to "*و*" for an entry, "*خ*" for an exit. Returns the rows
-- queued.
CREATE OR REPLACE FUNCTION IO_QueueDay(kind integer, io_type integer, body text, min_balance integer,
                                       label varchar, at timestamp, confirm integer, mobile varchar)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    a_io integer[];
    a_member integer[];
    a_msg text[];
BEGIN
    SELECT array_agg(d.io_id ORDER BY d.io_id), array_agg(d.member ORDER BY d.io_id),
           array_agg(IO_FillText(body, d.name, d.family, d.xdate,
                                 CASE WHEN min_balance IS NOT NULL THEN d.balance END,
                                 CASE WHEN io_type = 1 THEN d.xtime END,
                                 CASE WHEN io_type = 2 THEN d.xtime END) ORDER BY d.io_id)
      INTO a_io, a_member, a_msg
      FROM io_day d
     WHERE d.persontype = kind AND d.type = io_type AND d.sms_ref IS NULL
       AND CASE WHEN min_balance IS NULL THEN d.active
                ELSE d.balance > 0 AND d.balance <> -20000 AND d.balance > min_balance END;
    RETURN IO_QueueRows(a_io, a_member, a_msg, label, at, confirm, mobile);
END
$$;

-- The students' discipline events of one direction (1 lateness, 2 early
-- exit) for the day's punches in io_day past min_balance: one event a day
-- per student and item, linked to the first punch it fired on, its text the
-- body filled as for the message.
CREATE OR REPLACE FUNCTION IO_DayEvents(io_type integer, body text, min_balance integer, enz_ref integer,
                                        at timestamp, day_start timestamp, day_end timestamp)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    WITH first AS (
        SELECT DISTINCT ON (d.member) d.io_id, d.member, d.class_ref, d.year_ref,
               IO_FillText(body, d.name, d.family, d.xdate, d.balance,
                           CASE WHEN io_type = 1 THEN d.xtime END, CASE WHEN io_type = 2 THEN d.xtime END) AS txt
          FROM io_day d
         WHERE d.persontype = 0 AND d.type = io_type AND d.enz_ref IS NULL
           AND d.balance > 0 AND d.balance <> -20000 AND d.balance > min_balance
           AND NOT EXISTS (SELECT 1 FROM Ans_StdEnzebat e
                            WHERE e.Student_Ref = d.member AND e.Enz_Ref = IO_DayEvents.enz_ref
                              AND e.xDate >= day_start AND e.xDate < day_end
                              AND e.Class_Ref IS NOT DISTINCT FROM d.class_ref
                              AND e.xYear_Ref IS NOT DISTINCT FROM d.year_ref)
         ORDER BY d.member, d.io_id
    ), pick AS MATERIALIZED (
        -- Ids drawn here, so each event's punch is known without a join back.
        SELECT f.*, nextval(pg_get_serial_sequence('ans_stdenzebat', 'stdenzebat_id')) AS ev_id FROM first f
    ), ev AS (
        INSERT INTO Ans_StdEnzebat (StdEnzebat_Id, Student_Ref, Enz_Ref, xDate, xDesc, xYear_Ref, Class_Ref)
        SELECT p.ev_id, p.member, IO_DayEvents.enz_ref, at, left(p.txt, 300), p.year_ref, p.class_ref FROM pick p
    )
    UPDATE Ans_IO io SET Enz_Ref = p.ev_id
      FROM pick p
     WHERE io.Io_Id = p.io_id;
END
$$;

-- One pass of every rule over the day of `at` (the server clock by default).
-- Each rule is one statement over the day's punches; the whole pass is one
-- transaction, and a pass that finds another still running does nothing.
-- Returns the queue rows written.
DROP FUNCTION IF EXISTS IO_SMSGenerate(timestamp);
CREATE FUNCTION IO_SMSGenerate(at timestamp DEFAULT clock_timestamp()::timestamp(3))
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    now_ timestamp(3) := COALESCE(at, clock_timestamp()::timestamp(3));
    v_today varchar(10);
    day_start timestamp := COALESCE(at, clock_timestamp()::timestamp)::date;
    day_end timestamp := COALESCE(at, clock_timestamp()::timestamp)::date + 1;
    now_min integer;
    st Ans_IOSMSSeting;
    ptype integer;
    queued integer := 0;
    a_io integer[];
    a_member integer[];
    a_msg text[];
    is_holiday boolean;
    enz_late_min integer;
    enz_early_min integer;
    absent_min integer[] := ARRAY[NULL, NULL]::integer[];
    first_start integer;
    day_rows integer;
    last_end integer;
    lbl_late constant varchar := 'تاخير ورود خودکار';
    lbl_early constant varchar := 'تعجيل خروج خودکار';
    lbl_absent constant varchar := 'غيبت خودکار';
    lbl_in constant varchar := 'ورود خودکار';
    lbl_out constant varchar := 'خروج خودکار';
BEGIN
    IF NOT pg_try_advisory_xact_lock(hashtext('IO_SMSGenerate')) THEN
        RETURN 0;
    END IF;
    v_today := Str_MiladiToShamsiStr(now_);
    now_min := extract(hour FROM now_)::integer * 60 + extract(minute FROM now_)::integer;
    is_holiday := EXISTS (SELECT 1 FROM tbl_Holiday WHERE Holiday = v_today);
    -- The students' event rules, to leave alone the punches none can fire on.
    SELECT CASE WHEN EnzTakhir = 1 AND EnzTakhir_Ref IS NOT NULL THEN COALESCE(TakhirTime, 0) ELSE 100000 END,
           CASE WHEN EnzTajilExit = 1 AND EnzTajilExit_Ref IS NOT NULL THEN COALESCE(TajilExitTime, 0) ELSE 100000 END
      INTO enz_late_min, enz_early_min
      FROM Ans_IOSMSSeting WHERE Type = 0;
    enz_late_min := COALESCE(enz_late_min, 100000);
    enz_early_min := COALESCE(enz_early_min, 100000);
    SELECT min(IO_TryHMToMinute(sh.SH_From1)), max(IO_TryHMToMinute(sh.SH_To1))
      INTO first_start, last_end
      FROM tbl_GroupKariDtl d JOIN tbl_Shifts sh ON sh.SH_ID = d.Sh_Ref
     WHERE d.xDate = v_today AND NOT (sh.SH_From1 = '00:00' AND sh.SH_To1 = '00:00');

    -- The day's punches with their members and balances, read once.
    IF to_regclass('pg_temp.io_day') IS NULL THEN
        CREATE TEMP TABLE io_day (
            io_id integer, member integer, persontype integer, type integer, xdate varchar(10), xtime varchar(5),
            sms_ref integer, enz_ref integer, active boolean, name varchar, family varchar, class_ref integer,
            center_ref integer, balance integer, year_ref integer) ON COMMIT DROP;
    END IF;
    TRUNCATE io_day;
    -- The day's punches a rule may still act on, read from the punches
    -- alone: a punch without its message, or one without its event whose
    -- time lies past the earliest start (or before the latest end) of
    -- today's shifts by the event's minutes.
    INSERT INTO io_day (io_id, member, type, xdate, xtime, sms_ref, enz_ref)
    SELECT io.Io_Id, io.Student_Ref, io.Type, io.xDate, io.xTime, NULLIF(io.SMS_Ref, 0), NULLIF(io.Enz_Ref, 0)
      FROM Ans_IO io
     WHERE io.xDate = v_today AND COALESCE(io.xDelete, 0) <> 1 AND io.Type IN (1, 2)
       AND (NULLIF(io.SMS_Ref, 0) IS NULL
            OR (NULLIF(io.Enz_Ref, 0) IS NULL
                AND ((io.Type = 1 AND IO_TryHMToMinute(io.xTime) > first_start + enz_late_min)
                     OR (io.Type = 2 AND IO_TryHMToMinute(io.xTime) < last_end - enz_early_min))));
    GET DIAGNOSTICS day_rows = ROW_COUNT;
    IF day_rows > 0 THEN
        -- Their members and balances against the first range of the member's shift.
        UPDATE io_day d
           SET persontype = s.PersonType,
               active = Ans_MemberActive(s.OutPutDate) AND COALESCE(s.Disable, 0) <> 1,
               name = s.Name, family = s.Family, class_ref = s.Class_ref, center_ref = s.Center_Ref,
               balance = CASE WHEN sh.SH_ID IS NULL OR (sh.SH_From1 = '00:00' AND sh.SH_To1 = '00:00') THEN -20000
                              WHEN d.type = 1 THEN IO_TryHMToMinute(d.xtime) - IO_TryHMToMinute(sh.SH_From1)
                              ELSE IO_TryHMToMinute(sh.SH_To1) - IO_TryHMToMinute(d.xtime) END
          FROM Ans_Student s
          LEFT JOIN tbl_GroupKariDtl g ON g.Group_Ref = s.Group_Ref AND g.xDate = v_today
          LEFT JOIN tbl_Shifts sh ON sh.SH_ID = g.Sh_Ref
         WHERE s.Student_Id = d.member;
        -- Punches of no member, and those only an event could still need
        -- when no event fires on them, need nothing.
        DELETE FROM io_day d
         WHERE d.persontype IS NULL
            OR NOT COALESCE(d.sms_ref IS NULL
                            OR (d.enz_ref IS NULL AND d.persontype = 0 AND d.balance > 0 AND d.balance <> -20000
                                AND d.balance > CASE d.type WHEN 1 THEN enz_late_min ELSE enz_early_min END),
                            false);
        -- Each student's active year: that of the student's school.
        UPDATE io_day d SET year_ref = (SELECT y.XYear_Id FROM Ans_Year y WHERE y.Center_Ref = d.center_ref
                                           AND y.ActiveYear = 1 ORDER BY y.XYear_Id DESC LIMIT 1)
         WHERE d.persontype = 0 AND d.enz_ref IS NULL;
    END IF;
    -- Statistics only where the plans of the rules below depend on them.
    IF day_rows > 500 THEN
        ANALYZE io_day;
    END IF;

    -- Absence: active members with a shift today, past its start by more
    -- than GheibatTime minutes, with no punch of today at all (a deleted one
    -- too is presence), on a day that is no holiday. Both kinds at once.
    FOR ptype IN 0..1 LOOP
        SELECT * INTO st FROM Ans_IOSMSSeting WHERE Type = ptype;
        IF FOUND AND NOT is_holiday
           AND (st.Gheibat = 1 OR (ptype = 0 AND st.EnzGheibat = 1 AND st.EnzGheibat_Ref IS NOT NULL)) THEN
            absent_min[ptype + 1] := COALESCE(st.GheibatTime, 0);
        END IF;
    END LOOP;
    IF to_regclass('pg_temp.io_absent') IS NULL THEN
        CREATE TEMP TABLE io_absent (member integer, persontype integer, name varchar, family varchar,
                                     class_ref integer, year_ref integer) ON COMMIT DROP;
    END IF;
    TRUNCATE io_absent;
    IF absent_min[1] IS NOT NULL OR absent_min[2] IS NOT NULL THEN
        INSERT INTO io_absent
        SELECT s.Student_Id, s.PersonType, s.Name, s.Family, s.Class_ref,
               (SELECT y.XYear_Id FROM Ans_Year y WHERE y.Center_Ref = s.Center_Ref AND y.ActiveYear = 1
                 ORDER BY y.XYear_Id DESC LIMIT 1)
          FROM tbl_GroupKariDtl d
          JOIN tbl_Shifts sh ON sh.SH_ID = d.Sh_Ref
          JOIN Ans_Student s ON s.Group_Ref = d.Group_Ref
         WHERE d.xDate = v_today
           AND NOT (sh.SH_From1 = '00:00' AND sh.SH_To1 = '00:00')
           AND s.PersonType IN (0, 1)
           AND now_min - IO_TryHMToMinute(sh.SH_From1) > absent_min[s.PersonType + 1]
           AND Ans_MemberActive(s.OutPutDate) AND COALESCE(s.Disable, 0) <> 1
           -- The day's punches read once into a hash, not looked up per member.
           AND s.Student_Id NOT IN (SELECT io.Student_Ref FROM Ans_IO io
                                     WHERE io.xDate = v_today AND io.Student_Ref IS NOT NULL);
    END IF;

    FOR ptype IN 0..1 LOOP
        SELECT * INTO st FROM Ans_IOSMSSeting WHERE Type = ptype;
        CONTINUE WHEN NOT FOUND;

        -- Lateness: an entry more than TakhirTime minutes after the start.
        IF st.Takhir = 1 THEN
            queued := queued + IO_QueueDay(ptype, 1, st.MsgTakhir, COALESCE(st.TakhirTime, 0), lbl_late, now_,
                                           st.SMSConfirm, st.Mobile);
        END IF;
        IF ptype = 0 AND st.EnzTakhir = 1 AND st.EnzTakhir_Ref IS NOT NULL THEN
            PERFORM IO_DayEvents(1, st.MsgTakhir, COALESCE(st.TakhirTime, 0), st.EnzTakhir_Ref, now_, day_start,
                                 day_end);
        END IF;

        -- Early exit: an exit more than TajilExitTime minutes before the end.
        IF st.TajilExit = 1 THEN
            queued := queued + IO_QueueDay(ptype, 2, st.MsgTajilExit, COALESCE(st.TajilExitTime, 0), lbl_early,
                                           now_, st.SMSConfirm, st.Mobile);
        END IF;
        IF ptype = 0 AND st.EnzTajilExit = 1 AND st.EnzTajilExit_Ref IS NOT NULL THEN
            PERFORM IO_DayEvents(2, st.MsgTajilExit, COALESCE(st.TajilExitTime, 0), st.EnzTajilExit_Ref, now_,
                                 day_start, day_end);
        END IF;

        -- Absence, from the members found absent above.
        IF absent_min[ptype + 1] IS NOT NULL THEN
            IF st.Gheibat = 1 THEN
                SELECT array_agg(NULL::integer), array_agg(a.member ORDER BY a.member),
                       array_agg(IO_FillText(st.MsgGheibat, a.name, a.family, v_today, NULL, NULL, NULL) ORDER BY a.member)
                  INTO a_io, a_member, a_msg
                  FROM io_absent a
                 WHERE a.persontype = ptype
                   AND NOT EXISTS (SELECT 1 FROM Sms_SMS q
                                    WHERE q.Student_Ref = a.member AND q.GrpSmsName_Ref = lbl_absent
                                      AND q.AutoSendDate >= day_start AND q.AutoSendDate < day_end);
                queued := queued + IO_QueueRows(a_io, a_member, a_msg, lbl_absent, now_, st.SMSConfirm, st.Mobile);
            END IF;
            IF ptype = 0 AND st.EnzGheibat = 1 AND st.EnzGheibat_Ref IS NOT NULL THEN
                INSERT INTO Ans_StdEnzebat (Student_Ref, Enz_Ref, xDate, xDesc, xYear_Ref, Class_Ref)
                SELECT a.member, st.EnzGheibat_Ref, now_,
                       left(IO_FillText(st.MsgGheibat, a.name, a.family, v_today, NULL, NULL, NULL), 300),
                       a.year_ref, a.class_ref
                  FROM io_absent a
                 WHERE a.persontype = 0
                   AND NOT EXISTS (SELECT 1 FROM Ans_StdEnzebat e
                                    WHERE e.Student_Ref = a.member AND e.Enz_Ref = st.EnzGheibat_Ref
                                      AND e.xDate >= day_start AND e.xDate < day_end
                                      AND e.Class_Ref IS NOT DISTINCT FROM a.class_ref
                                      AND e.xYear_Ref IS NOT DISTINCT FROM a.year_ref);
            END IF;
        END IF;

        -- Remember which punches the rules above linked, for the notices.
        UPDATE io_day d SET sms_ref = io.SMS_Ref
          FROM Ans_IO io
         WHERE io.Io_Id = d.io_id AND d.sms_ref IS NULL AND d.persontype = ptype AND NULLIF(io.SMS_Ref, 0) IS NOT NULL;
    END LOOP;

    -- Entry and exit notices of active members, for punches no rule has
    -- messaged yet (a late entry whose lateness was texted gets no notice).
    FOR ptype IN 0..1 LOOP
        SELECT * INTO st FROM Ans_IOSMSSeting WHERE Type = ptype;
        CONTINUE WHEN NOT FOUND;
        IF st.Input_ = 1 THEN
            queued := queued + IO_QueueDay(ptype, 1, st.MsgInput_, NULL, lbl_in, now_, st.SMSConfirm, st.Mobile);
        END IF;
        IF st.Output_ = 1 THEN
            queued := queued + IO_QueueDay(ptype, 2, st.MsgOutput_, NULL, lbl_out, now_, st.SMSConfirm, st.Mobile);
        END IF;
    END LOOP;
    RETURN queued;
END
$$;
