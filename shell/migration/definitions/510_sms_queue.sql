-- The SMS queue's shared rules: which number of a member a message goes to,
-- how a group text is filled for one recipient, and how a queue row's state
-- reads in the reports. The senders and the reports all go through these.

-- The number of a member for a recipient kind: 0 the mother's, 1 the
-- father's, 2 the member's own, 3 the active parent's (the father's for
-- ActiveYet 1, the mother's for 0, none for anything else), without the
-- blanks around it. Written as one expression so that a member list calling
-- it stays a plain scan.
CREATE OR REPLACE FUNCTION Sms_MemberMobile(kind integer, mobile varchar, fathermobile varchar,
                                            modermobile varchar, activeyet integer)
RETURNS varchar(20) LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT btrim(CASE kind
                WHEN 0 THEN modermobile
                WHEN 1 THEN fathermobile
                WHEN 2 THEN mobile
                WHEN 3 THEN CASE activeyet WHEN 1 THEN fathermobile WHEN 0 THEN modermobile END
            END)::varchar(20)
$$;

-- The same choice for a member by id.
CREATE OR REPLACE FUNCTION f_GetMobileStudent(student_id integer, vali integer)
RETURNS varchar(20) LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT Sms_MemberMobile($2, s.Mobile, s.FatherMobile, s.ModerMobile, s.ActiveYet)
      FROM Ans_Student s
     WHERE s.Student_Id = $1
$$;

-- A group text holds per-recipient markers.
CREATE OR REPLACE FUNCTION Sms_HasPlaceholders(body text)
RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT coalesce(body, '') ~ '\*(ن|ف|پ|ت|ج|ر|ع|ک)\*'
$$;

-- A group text filled for one recipient: every occurrence of each marker
-- replaced by the member's value (nothing for NULL); "*ک*" only marks the text
-- as per-recipient and stays. The result loses blanks and line breaks at both
-- ends, which would otherwise cost a message part.
CREATE OR REPLACE FUNCTION Sms_FillPlaceholders(body text, name varchar, family varchar, fathername varchar,
                                                birthdate timestamp, sex integer, code double precision,
                                                password varchar)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT btrim(
        replace(replace(replace(replace(replace(replace(replace(coalesce(body, ''),
            '*ن*', coalesce(name, '')),
            '*ف*', coalesce(family, '')),
            '*پ*', coalesce(fathername, '')),
            '*ت*', Str_MiladiToShamsiStr(birthdate)),
            '*ج*', CASE sex WHEN 0 THEN 'سرکار خانم' WHEN 1 THEN 'جناب آقاي' ELSE '' END),
            '*ر*', coalesce(trunc(code::numeric)::text, '')),
            '*ع*', coalesce(password, '')),
        E' \t\r\n')
$$;

-- The state a report shows for a queue row: the server's code 0-12, 13 for a
-- held row, 14 for a waiting row whose send time lies two or more days back
-- with attempts left (expiry shows even on a held row). Anything else the
-- server wrote reads as undetermined (2).
CREATE OR REPLACE FUNCTION Sms_StatusCode(send_feedback integer, isvalid integer, autosenddate timestamp,
                                          tryno integer, trymax integer, today date)
RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE
               WHEN coalesce(send_feedback, 0) = 0 AND autosenddate::date <= today - 2
                    AND coalesce(tryno, 0) < trymax THEN 14
               WHEN isvalid = 1 THEN 13
               WHEN coalesce(send_feedback, 0) BETWEEN 0 AND 12 THEN coalesce(send_feedback, 0)
               ELSE 2
           END
$$;

-- The default texts as their list shows them.
DROP VIEW IF EXISTS vw_SMS_SmsDefault CASCADE;
CREATE VIEW vw_SMS_SmsDefault AS
SELECT Sms_ID, GrpName_Ref, SmsName, SmsText, Flg
  FROM Sms_DefaultSms;

-- The private reply menu as its list shows it.
DROP VIEW IF EXISTS vw_Sms_MenuPrvList CASCADE;
CREATE VIEW vw_Sms_MenuPrvList AS
SELECT MenuCode, MenuName, Type, Disable, MenuDesc, MenuFirst, MenuEnd
  FROM Sms_MenuPrv;
