-- Answering the messages the SMS server receives: Sms_AnalyzSMS stores each
-- message and queues the automatic replies (contest answers, public codes,
-- the private menu and its items); the four text functions build the bodies
-- of those replies.
--
-- Texts are compared as the old server did: no case, trailing blanks
-- ignored, and only blanks trimmed (a line break in a text is part of it).

-- Persian and Arabic-Indic digits as 0-9: a parent's phone types them.
CREATE OR REPLACE FUNCTION Sms_LatinDigits(txt text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT translate(txt, '۰۱۲۳۴۵۶۷۸۹٠١٢٣٤٥٦٧٨٩', '01234567890123456789')
$$;

-- A typed whole number (member code, item number) or NULL when the text is
-- anything else, so a text like "ali" is no code rather than an error.
CREATE OR REPLACE FUNCTION Sms_TypedNumber(txt text)
RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN t ~ '^[0-9]{1,18}$' THEN t::numeric END
      FROM (SELECT btrim(Sms_LatinDigits(txt)) AS t) s
$$;

-- The last ten digits of a phone number, which say whose number it is
-- however it was typed: "+98 912 111 1111", "00989121111111", "09121111111"
-- and the same in Persian or Arabic-Indic digits all give "9121111111".
-- Everything but digits is dropped; a number of fewer digits gives them all.
-- The member numbers' indexes are built on this same expression (written
-- out in the base schema), so a lookup by it is an index scan.
-- A number of digits only (as the stations store most) takes the short way.
CREATE OR REPLACE FUNCTION Sms_PhoneTail(phone text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN translate(phone, '0123456789', '') = '' THEN right(phone, 10)
                ELSE right(regexp_replace(translate(phone, '۰۱۲۳۴۵۶۷۸۹٠١٢٣٤٥٦٧٨٩', '01234567890123456789'),
                                          '[^0-9]+', '', 'g'), 10) END
$$;

-- The sender's number as every table keeps it: "0" and its last ten digits
-- (all its digits when it has fewer).
CREATE OR REPLACE FUNCTION Sms_CallerNo(phone text)
RETURNS varchar(20) LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT ('0' || coalesce(Sms_PhoneTail(phone), ''))::varchar(20)
$$;

-- The active school year of a member's school (the school of the branch of
-- the major of the grade of the member's class), with the class.
CREATE OR REPLACE FUNCTION Sms_MemberYear(student integer)
RETURNS TABLE (Class_Id integer, Paye_Id integer, XYear_Id integer,
               Azmoon_Ref1 integer, Azmoon_Ref2 integer, Azmoon_Ref3 integer)
LANGUAGE sql STABLE AS $$
    SELECT c.Class_Id, c.Paye_Ref, y.XYear_Id, c.Azmoon_Ref1, c.Azmoon_Ref2, c.Azmoon_Ref3
      FROM Ans_Student s
      JOIN Ans_Class c ON c.Class_Id = s.Class_ref
      JOIN Ans_Paye p ON p.Paye_Id = c.Paye_Ref
      JOIN Ans_Reshte r ON r.Reshte_Id = p.Reshte_Ref
      JOIN Ans_Shakhe sh ON sh.Shakhe_Id = r.Shakhe_Ref
      JOIN Ans_Year y ON y.Center_Ref = sh.Center_Ref AND y.ActiveYear = 1
     WHERE s.Student_Id = student
$$;

-- The list of a reply menu: ('Sms_MenuPrv', '?') one line "number=name" per
-- private item, ('Sms_MsgPublic', '') one line "code=name" per public code;
-- any other pair gives no row. At most 200 characters.
DROP FUNCTION IF EXISTS Sms_RetReq(varchar, varchar);
CREATE FUNCTION Sms_RetReq(TableName varchar, Req varchar)
RETURNS TABLE (DescTxt varchar(200)) LANGUAGE sql STABLE AS $$
    SELECT left(coalesce(string_agg(line, '' ORDER BY k1, k2), ''), 200)::varchar(200)
      FROM (SELECT m.MenuCode AS k1, '' AS k2,
                   m.MenuCode::text || '=' || left(coalesce(m.MenuName, ''), 50) || E'\r\n' AS line
              FROM Sms_MenuPrv m
             WHERE lower(rtrim(TableName)) = 'sms_menuprv' AND rtrim(Req) IN ('?', '؟')
            UNION ALL
            SELECT 0, rtrim(p.Code_Id),
                   left(btrim(p.Code_Id), 50) || '=' || left(btrim(coalesce(p.NameE, '')), 50) || E'\r\n'
              FROM Sms_MsgPublic p
             WHERE lower(rtrim(TableName)) = 'sms_msgpublic' AND rtrim(Req) = '') l
    HAVING (lower(rtrim(TableName)) = 'sms_menuprv' AND rtrim(Req) IN ('?', '؟'))
        OR (lower(rtrim(TableName)) = 'sms_msgpublic' AND rtrim(Req) = '')
$$;

-- A member's report card for the SMS reply: the scores of the active school
-- year in the exams of the class's first three exam slots, by slot, then the
-- lesson's report-card row and the lesson; "*exam*" heads each exam's lines,
-- each line "lesson=score" with "/ceiling" when the ceiling is not 20 and
-- the absent mark written "غ". NULL when the member has no such score, so
-- the caller sends no empty card. At most 900 characters.
DROP FUNCTION IF EXISTS Sms_LessonSms(integer);
CREATE FUNCTION Sms_LessonSms(Ar_Student_Ref integer)
RETURNS TABLE (DescTxt varchar(900)) LANGUAGE plpgsql STABLE AS $$
DECLARE
    r record;
    body text;
    prev text;
BEGIN
    FOR r IN
        SELECT btrim(coalesce(az.AzmoonName, '')) AS exam, btrim(coalesce(l.SmsName, '')) AS lesson, sc.Num,
               coalesce(sc.AzNum, 20) AS AzNum
          FROM Sms_MemberYear(Ar_Student_Ref) m
          JOIN Ans_Score sc ON sc.Student_Ref = Ar_Student_Ref AND sc.xYear_Ref = m.XYear_Id
                           AND sc.Azmoon_Ref IN (m.Azmoon_Ref1, m.Azmoon_Ref2, m.Azmoon_Ref3)
          JOIN Ans_Azmoon az ON az.Azmoon_Id = sc.Azmoon_Ref
          JOIN Ans_LessonList l ON l.LessonCodeAmoozesh = sc.LessonCodeAmoozesh_Ref
          LEFT JOIN LATERAL (SELECT min(ls.KarnameRow) AS KarnameRow FROM Ans_Lesson ls
                              WHERE ls.LessonCodeAmoozesh_Ref = sc.LessonCodeAmoozesh_Ref
                                AND ls.Paye_Ref = m.Paye_Id) k ON true
         WHERE sc.Num IS NOT NULL AND sc.Num <> 0
         ORDER BY CASE sc.Azmoon_Ref WHEN m.Azmoon_Ref1 THEN 1 WHEN m.Azmoon_Ref2 THEN 2 ELSE 3 END,
                  k.KarnameRow NULLS LAST, sc.LessonCodeAmoozesh_Ref, sc.Score_Id
    LOOP
        IF body IS NULL THEN
            body := '*' || r.exam || '*';
            prev := r.exam;
        ELSIF r.exam <> prev THEN
            body := body || '*' || r.exam || '*';
            prev := r.exam;
        END IF;
        body := body || r.lesson || '=' || f_ScoreShown(r.Num)
                || CASE WHEN r.AzNum <> 20 AND r.Num <> -1 THEN '/' || f_ScoreText(r.AzNum) ELSE '' END
                || E'\r\n';
    END LOOP;
    RETURN QUERY SELECT left(btrim(body), 900)::varchar(900);
END
$$;

-- A member's discipline events of the active school year, one line
-- " date=item" each, in date order. Empty when there are none. At most 200
-- characters.
DROP FUNCTION IF EXISTS Sms_EnzebatSms(integer);
CREATE FUNCTION Sms_EnzebatSms(Ar_Student_Ref integer)
RETURNS TABLE (DescTxt varchar(200)) LANGUAGE sql STABLE AS $$
    SELECT left(coalesce(string_agg(' ' || Str_MiladiToShamsiStr(se.xDate) || '='
                                    || left(btrim(coalesce(e.xDesc, '')), 50) || E'\r\n',
                                    '' ORDER BY se.xDate, se.StdEnzebat_Id), ''), 200)::varchar(200)
      FROM Sms_MemberYear(Ar_Student_Ref) m
      JOIN Ans_StdEnzebat se ON se.Student_Ref = Ar_Student_Ref AND se.xYear_Ref = m.XYear_Id
      JOIN Ans_Enzebat e ON e.Enz_Id = se.Enz_Ref
$$;

-- A member's six latest punches that no user deleted, newest first, one
-- line " mm/dd:ورود=hh:mm" (or خروج) each. Empty when there are none. At
-- most 200 characters.
DROP FUNCTION IF EXISTS Sms_InOutSms(integer);
CREATE FUNCTION Sms_InOutSms(Ar_Student_Ref integer)
RETURNS TABLE (DescTxt varchar(200)) LANGUAGE sql STABLE AS $$
    SELECT left(coalesce(string_agg(' ' || right(rtrim(io.xDate), 5) || ':'
                                    || CASE io.Type WHEN 1 THEN 'ورود' WHEN 2 THEN 'خروج' ELSE '' END
                                    || '=' || left(coalesce(io.xTime, ''), 5) || E'\r\n',
                                    '' ORDER BY io.xDate DESC, io.xTime DESC, io.Io_Id DESC), ''), 200)::varchar(200)
      FROM (SELECT xDate, xTime, Type, Io_Id
              FROM Ans_IO
             WHERE Student_Ref = Ar_Student_Ref AND COALESCE(xDelete, 0) <> 1
             ORDER BY xDate DESC, xTime DESC, Io_Id DESC
             LIMIT 6) io
$$;

-- One automatic reply queued to the sender: cut to 255 characters, its note
-- to 300, sent as soon as the server takes it. A reply of nothing but
-- blanks and line breaks (a menu item's empty first and last lines around a
-- member's empty record) is never queued: the school would pay for an empty
-- message. The reply as stored (NULL when nothing was queued).
CREATE OR REPLACE FUNCTION Sms_QueueAnswer(rec_id integer, student integer, caller varchar, body text,
                                           label varchar, note text)
RETURNS text LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    reply text := left(body, 255);
BEGIN
    IF coalesce(reply, '') !~ '[^[:space:]]' THEN
        RETURN NULL;
    END IF;
    INSERT INTO Sms_SMS (Student_Ref, RecSms_Ref, GrpSmsName_Ref, Msg, Phone, AutoSendDate, SendPriority, TryMax,
                         IsNeedDelivery, Comment)
    VALUES (student, rec_id, label, reply, caller, clock_timestamp()::timestamp(3), 1, 2, 1, left(note, 300));
    RETURN reply;
END
$$;

-- Called by the SMS server once per received message, in a transaction of
-- its own. Stores the message in Sms_RecSMS and queues the replies; returns
-- the new RecSms_Id, or NULL when the same message (text, number and
-- receiving time) was stored before.
--
-- A message that arrives is never lost: once its row is written, a failure
-- while answering undoes the replies only, leaves a WARNING in the server
-- log and is not reported to the SMS server (which would deliver it again).
-- Two deliveries of one message at the same moment are put in line by a
-- lock on the sender's number, so the second finds the first's row.
--
-- Requests: "code*password*?" (or "؟") asks for the private menu list,
-- "code*password*n" for item n; a text equal to a public code gets that
-- code's text; a text matching a running contest's answer gets its reply.
CREATE OR REPLACE FUNCTION Sms_AnalyzSMS(Msg varchar, Ar_Phone varchar, Ar_RecKind integer, Ar_Time timestamp,
                                         Ar_CharCount integer DEFAULT NULL, Ar_UnicodeMsg integer DEFAULT NULL,
                                         Ar_Web_ID integer DEFAULT NULL, Ar_SMSNumber varchar DEFAULT NULL)
RETURNS integer LANGUAGE plpgsql VOLATILE AS $$
#variable_conflict use_column
DECLARE
    raw_text text := left(coalesce(sms_analyzsms.Msg, ''), 1000);
    msg_text text := btrim(raw_text);
    caller varchar(20) := Sms_CallerNo(sms_analyzsms.Ar_Phone);
    caller_tail text := Sms_PhoneTail(sms_analyzsms.Ar_Phone);
    rec_kind integer := sms_analyzsms.Ar_RecKind;
    real_date timestamp(3) := sms_analyzsms.Ar_Time;
    star integer;
    rest text;
    code_text text;
    pass_text text;
    req_text text;
    member integer;
    by_number boolean := false;
    rec_id integer;
    login integer;
    reply text;
    item record;
    menu_body text;
    pub record;
    contest record;
BEGIN
    -- Steps up to the stored row under the number's lock: a second delivery
    -- of the same message waits here and then sees the first one's row.
    PERFORM pg_advisory_xact_lock(hashtext('Sms_AnalyzSMS'), hashtext(caller));
    IF EXISTS (SELECT 1 FROM Sms_RecSMS r
                WHERE r.CallerNo = caller AND r.RealDate = real_date
                  AND lower(rtrim(r.Msg)) = lower(rtrim(msg_text))) THEN
        RETURN NULL;
    END IF;

    -- The code and request as the member typed them (from the untrimmed text).
    star := position('*' in raw_text);
    IF star > 0 THEN
        code_text := left(left(raw_text, star - 1), 50);
        rest := left(substr(raw_text, star + 1), 50);
        star := position('*' in rest);
        IF star > 0 THEN
            pass_text := left(rest, star - 1);
            req_text := substr(rest, star + 1);
        END IF;
    END IF;

    -- The sender: a member holding this number (the last ten digits of both
    -- compared, so a prefix, blanks or Persian digits on either side do not
    -- matter), else the member whose code the text begins with.
    -- One lookup per column, each by its index.
    IF length(caller_tail) = 10 THEN
        SELECT max(n.Student_Id) INTO member
          FROM (SELECT s.Student_Id FROM Ans_Student s WHERE Sms_PhoneTail(s.Mobile) = caller_tail
                UNION ALL
                SELECT s.Student_Id FROM Ans_Student s WHERE Sms_PhoneTail(s.FatherMobile) = caller_tail
                UNION ALL
                SELECT s.Student_Id FROM Ans_Student s WHERE Sms_PhoneTail(s.ModerMobile) = caller_tail) n;
    END IF;
    by_number := member IS NOT NULL;
    IF member IS NULL AND code_text IS NOT NULL THEN
        SELECT max(s.Student_Id) INTO member
          FROM Ans_Student s
         WHERE s.Code = Sms_TypedNumber(code_text)::double precision;
    END IF;

    INSERT INTO Sms_RecSMS (Student_Ref, RecDate, Msg, CallerNo, RealDate, RecKind, Flag)
    VALUES (member, clock_timestamp()::timestamp(3), msg_text, caller, real_date, rec_kind, 0)
    RETURNING RecSms_Id INTO rec_id;

    BEGIN
        -- Contests: each running one that replies is tried alone; the latest
        -- that the text matches answers with its own text.
        SELECT e.SendMsg INTO contest
          FROM Sms_Election e
         WHERE COALESCE(e.Disable, 0) <> 1 AND e.IsSendMsg = 1 AND COALESCE(e.xType, 0) = 0
           AND e.DateAz <= clock_timestamp() AND clock_timestamp() <= e.DateTa
           AND lower(msg_text) LIKE lower(rtrim(e.Answer)) ESCAPE ''
         ORDER BY e.DateAz DESC, e.Election_Id DESC
         LIMIT 1;
        IF FOUND THEN
            reply := Sms_QueueAnswer(rec_id, member, caller, contest.SendMsg, '0',
                                     'در جواب ارسال پاسخ صحيح نظر سنجي');
            IF reply IS NOT NULL THEN
                UPDATE Sms_RecSMS SET Answer = reply WHERE RecSms_Id = rec_id;
            END IF;
        END IF;

        -- The menus answer the information service only.
        IF rec_kind IS DISTINCT FROM 1 THEN
            RETURN rec_id;
        END IF;

        SELECT p.Msg, p.xFlag INTO pub
          FROM Sms_MsgPublic p
         WHERE lower(rtrim(p.Code_Id)) = lower(msg_text)
         ORDER BY p.Code_Id
         LIMIT 1;
        IF FOUND THEN
            -- A code for registered numbers only stays silent to strangers.
            IF COALESCE(pub.xFlag, 0) <> 1 OR by_number THEN
                reply := Sms_QueueAnswer(rec_id, member, caller, coalesce(pub.Msg, ''), 'پاسخ خودكار عمومي',
                                         'پاسخ خودكار عمومي');
                IF reply IS NOT NULL THEN
                    UPDATE Sms_RecSMS SET Answer = reply WHERE RecSms_Id = rec_id;
                END IF;
            END IF;
            RETURN rec_id;
        END IF;

        IF req_text IS NULL THEN
            RETURN rec_id;
        END IF;
        -- An empty password opens nothing, as at the station's own login.
        SELECT max(s.Student_Id) INTO login
          FROM Ans_Student s
         WHERE s.Code = Sms_TypedNumber(code_text)::double precision
           AND btrim(coalesce(s.Password, '')) <> ''
           AND lower(rtrim(Sms_LatinDigits(s.Password))) = lower(rtrim(Sms_LatinDigits(pass_text)));
        IF login IS NULL THEN
            RETURN rec_id;
        END IF;

        reply := NULL;
        IF rtrim(req_text) IN ('?', '؟') THEN
            reply := Sms_QueueAnswer(rec_id, login, caller, (SELECT DescTxt FROM Sms_RetReq('Sms_MenuPrv', '?')),
                                     'پاسخ خودكار خصوصي', 'پاسخ خودكار خصوصي');
        ELSE
            SELECT m.Type, m.MenuFirst, m.MenuEnd, m.MenuDesc INTO item
              FROM Sms_MenuPrv m
             WHERE m.MenuCode = Sms_TypedNumber(req_text);
            IF FOUND AND item.Type IN (0, 1, 2, 3) THEN
                -- Between the item's first and last lines: the member's report
                -- card, discipline record or punches, or the item's own text.
                menu_body := CASE item.Type
                                 WHEN 0 THEN (SELECT DescTxt FROM Sms_LessonSms(login))
                                 WHEN 1 THEN (SELECT DescTxt FROM Sms_EnzebatSms(login))
                                 WHEN 2 THEN (SELECT DescTxt FROM Sms_InOutSms(login))
                                 ELSE btrim(coalesce(item.MenuDesc, '')) END;
                reply := Sms_QueueAnswer(rec_id, login, caller,
                                         coalesce(item.MenuFirst, '') || E'\r\n' || menu_body
                                         || E'\r\n' || coalesce(item.MenuEnd, ''),
                                         CASE item.Type WHEN 0 THEN 'كارنامه تحصيلي' WHEN 1 THEN 'كارنامه انضباطي'
                                                        WHEN 2 THEN 'ورود و خروج' ELSE '' END,
                                         CASE item.Type WHEN 0 THEN ' پاسخ به درخواست كارنامه تحصيلي '
                                                        WHEN 1 THEN 'پاسخ به درخواست كارنامه انضباطي'
                                                        WHEN 2 THEN 'پاسخ به درخواست ورود و خروج'
                                                        ELSE 'پاسخ به در خواست منوي ساير' END || raw_text);
            END IF;
        END IF;
        -- The logged-in member is the sender even when nothing is sent back.
        UPDATE Sms_RecSMS SET Student_Ref = login, Answer = coalesce(reply, Answer) WHERE RecSms_Id = rec_id;
    EXCEPTION WHEN OTHERS THEN
        RAISE WARNING 'Sms_AnalyzSMS: message % from % stored, not answered: % (%)', rec_id, caller, SQLERRM,
            SQLSTATE;
    END;
    RETURN rec_id;
END
$$;
