-- 5.62: the audit log's station code holds a dotted IPv4 address (up to 15
-- characters) like every other station code.
SELECT pg_temp.tlv_column('Ans_Log', 'Ip', 'character varying(50)');
GO

-- 5.62: indexes of the main window's dashboard.
CREATE INDEX IF NOT EXISTS IX_Sms_SMS_Waiting ON Sms_SMS (AutoSendDate) INCLUDE (Send_FeedBack, TryNo, TryMax)
    WHERE COALESCE(Send_FeedBack, 0) IN (0, -1) AND COALESCE(TryNo, 0) <> TryMax;
CREATE INDEX IF NOT EXISTS IX_Sms_SMS_Invalid ON Sms_SMS (Sms_Id) WHERE IsValid = 1;
CREATE INDEX IF NOT EXISTS IX_Sms_RecSMS_Unread ON Sms_RecSMS (RecSms_Id) WHERE COALESCE(Flag, 0) = 0;
CREATE INDEX IF NOT EXISTS IX_Ans_IncomeCall_StartTime ON Ans_IncomeCall (StartTime);
GO

-- 5.62: the senders' duplicate tests (a number at a send moment; a member
-- under a label at a send moment).
CREATE INDEX IF NOT EXISTS IX_Sms_SMS_Phone_Date ON Sms_SMS (Phone, AutoSendDate);
CREATE INDEX IF NOT EXISTS IX_Sms_SMS_Student_Label_Date ON Sms_SMS (Student_Ref, GrpSmsName_Ref, AutoSendDate);
GO

-- 5.62: a student is deleted with all his rows by one function; the tables
-- it empties are searched by member.
-- A member's rows are found by Student_Ref in each of these tables, both by
-- this deletion and by the foreign keys' checks when the member row goes.
CREATE INDEX IF NOT EXISTS IX_Ans_StdEnzebat_Student ON Ans_StdEnzebat (Student_Ref);
CREATE INDEX IF NOT EXISTS IX_Ans_TmpAverageClass_Student ON Ans_TmpAverageClass (Student_Ref);
CREATE INDEX IF NOT EXISTS IX_Ans_TmpAverageLesson_Student ON Ans_TmpAverageLesson (Student_Ref);
CREATE INDEX IF NOT EXISTS IX_Temp_KarnameTosifiScore_Student ON Temp_KarnameTosifiScore (Student_Ref);
CREATE INDEX IF NOT EXISTS IX_Ans_IncomeCall_Student ON Ans_IncomeCall (Student_Ref);
CREATE INDEX IF NOT EXISTS IX_Ans_IncomeCallDetail_Call ON Ans_IncomeCallDetail (Call_Ref);
CREATE INDEX IF NOT EXISTS IX_Sms_SMS_Student ON Sms_SMS (Student_Ref);
CREATE INDEX IF NOT EXISTS IX_Sms_RecSMS_Student ON Sms_RecSMS (Student_Ref);
CREATE INDEX IF NOT EXISTS IX_Sal_StdPayRoll_Student ON Sal_StdPayRoll (Student_Ref);
CREATE INDEX IF NOT EXISTS IX_Sal_Liquid_Student ON Sal_Liquid (Student_Ref);
CREATE INDEX IF NOT EXISTS IX_Sal_Check_Student ON Sal_Check (Student_Ref);
CREATE INDEX IF NOT EXISTS IX_Ans_BoofeFishes_Student ON Ans_BoofeFishes (Student_ID);
CREATE INDEX IF NOT EXISTS IX_Ans_Jeton_Student ON Ans_Jeton (Student_Id);
-- Averages and ranks take a student's rows of a year (and exam).
CREATE INDEX IF NOT EXISTS IX_Ans_Score_Student_Year ON Ans_Score (Student_Ref, xYear_Ref, Azmoon_Ref);

GO

-- 5.62: an item that has events cannot be deleted. Events of items deleted
-- before stay (the key is then left unvalidated).
SELECT pg_temp.tlv_fkey('Ans_StdEnzebat', 'FK_Ans_StdEnzebat_Ans_Enzebat', 'Enz_Ref', 'Ans_Enzebat', 'Enz_Id');
CREATE INDEX IF NOT EXISTS IX_Ans_StdEnzebat_Enz ON Ans_StdEnzebat (Enz_Ref);
GO

-- 5.62: receipts and cheques are numbered per year in the database; a swipe
-- finds the student's token of its day.
CREATE INDEX IF NOT EXISTS IX_Sal_Liquid_Row ON Sal_Liquid (xYear_Ref, xRow);
CREATE INDEX IF NOT EXISTS IX_Sal_Check_Row ON Sal_Check (xYear_Ref, xRow);
CREATE INDEX IF NOT EXISTS IX_Ans_Jeton_StudentDay ON Ans_Jeton (Student_Id, JetonDate);

-- Ans_DelStudent, Ans_Year_OneActive with its trigger trAns_Year_OneActive
-- (one active school year per school) and sp_InsertPayRoleByVahedPaye: their
-- current form belongs in the definitions.

-- The version stamp's digest of the definitions applied last: an upgrade is
-- done only when the definitions landed after its scripts.
SELECT pg_temp.tlv_column('Str_DbVersion', 'Definitions', 'character varying(32)');
GO

-- 5.62: the job scheduler (pg_cron) lives in the server's own database, which
-- schedules jobs into the station's by name; a copy created here before
-- would keep a dump of this database from being restored under another name.
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'pg_cron')
       AND current_database() <> coalesce(current_setting('cron.database_name', true), 'postgres') THEN
        DROP EXTENSION pg_cron;
    END IF;
EXCEPTION WHEN OTHERS THEN
    RAISE NOTICE 'pg_cron left in this database: %', SQLERRM;
END
$$;
GO

-- 5.62: attendance. A member's punches of a day are counted on every swipe;
-- a group's calendar holds one row per date, the newest of older duplicates
-- kept (every reader took one row of a date and a duplicate broke them).
CREATE INDEX IF NOT EXISTS IX_Ans_IO_Student_Date ON Ans_IO (Student_Ref, xDate);
DELETE FROM tbl_GroupKariDtl d
 USING tbl_GroupKariDtl k
 WHERE k.Group_Ref = d.Group_Ref AND k.xDate = d.xDate AND k.GroupDtl_ID > d.GroupDtl_ID;
CREATE UNIQUE INDEX IF NOT EXISTS UX_tbl_GroupKariDtl_Group_Date ON tbl_GroupKariDtl (Group_Ref, xDate);
GO

-- 5.62: answering received messages: the sender among the members by
-- number, a message delivered twice, the messages of a contest's period.
CREATE INDEX IF NOT EXISTS IX_Ans_Student_Mobile ON Ans_Student (rtrim(Mobile));
CREATE INDEX IF NOT EXISTS IX_Ans_Student_FatherMobile ON Ans_Student (rtrim(FatherMobile));
CREATE INDEX IF NOT EXISTS IX_Ans_Student_ModerMobile ON Ans_Student (rtrim(ModerMobile));
CREATE INDEX IF NOT EXISTS IX_Sms_RecSMS_Caller_Real ON Sms_RecSMS (CallerNo, RealDate);
CREATE INDEX IF NOT EXISTS IX_Sms_RecSMS_RecDate ON Sms_RecSMS (RecDate);
GO

-- 5.62: scores. A class's rows of a year and lesson (the teacher report).
CREATE INDEX IF NOT EXISTS IX_Ans_Score_Class_Year ON Ans_Score (Class_Ref, xYear_Ref, LessonCodeAmoozesh_Ref);
GO

-- 5.62: the SMS reports' indexes (send time, the punches' SMS reference, the
-- received messages without a member and by the sender's time).
CREATE INDEX IF NOT EXISTS IX_Sms_SMS_AutoSendDate ON Sms_SMS (AutoSendDate);
CREATE INDEX IF NOT EXISTS IX_Ans_IO_SMS_Ref ON Ans_IO (SMS_Ref) WHERE SMS_Ref IS NOT NULL;
CREATE INDEX IF NOT EXISTS IX_Sms_RecSMS_NoMember ON Sms_RecSMS (RecSms_Id) WHERE COALESCE(Student_Ref, 0) = 0;
CREATE INDEX IF NOT EXISTS IX_Sms_RecSMS_RealDate ON Sms_RecSMS (RealDate);
GO

-- 5.62: the analytic descriptive card's work tables keep each station's
-- preparation apart by its station code.
SELECT pg_temp.tlv_column('Temp_KarnameTosifi', 'IpAddress', 'character varying(50)', '''''');
UPDATE Temp_KarnameTosifi SET IpAddress = '' WHERE IpAddress IS NULL;
ALTER TABLE Temp_KarnameTosifi ALTER COLUMN IpAddress SET NOT NULL;
DO $$
BEGIN
    IF (SELECT pg_get_constraintdef(c.oid) FROM pg_constraint c
         WHERE c.conrelid = 'temp_karnametosifi'::regclass AND c.conname = 'pk_temp_karnametosifi')
       IS DISTINCT FROM 'PRIMARY KEY (ipaddress, student_ref)' THEN
        ALTER TABLE Temp_KarnameTosifi DROP CONSTRAINT IF EXISTS PK_Temp_KarnameTosifi;
        ALTER TABLE Temp_KarnameTosifi ADD CONSTRAINT PK_Temp_KarnameTosifi PRIMARY KEY (IpAddress, Student_Ref);
    END IF;
END
$$;
SELECT pg_temp.tlv_column('Temp_KarnameTosifiScore', 'IpAddress', 'character varying(50)');
GO

-- 5.62: a student's calls within a range of dates, for the telephone-usage report.
CREATE INDEX IF NOT EXISTS IX_Ans_IncomeCall_Student_Start ON Ans_IncomeCall (Student_Ref, StartTime);
GO

-- 5.62: a received message finds its sender by the last ten digits of the
-- numbers, whatever prefix, blanks or Persian digits either was typed with.
DROP INDEX IF EXISTS IX_Ans_Student_Mobile;
DROP INDEX IF EXISTS IX_Ans_Student_FatherMobile;
DROP INDEX IF EXISTS IX_Ans_Student_ModerMobile;
CREATE INDEX IF NOT EXISTS IX_Ans_Student_MobileTail ON Ans_Student
    ((CASE WHEN translate(Mobile, '0123456789', '') = '' THEN right(Mobile, 10)
          ELSE right(regexp_replace(translate(Mobile, '۰۱۲۳۴۵۶۷۸۹٠١٢٣٤٥٦٧٨٩', '01234567890123456789'), '[^0-9]+', '', 'g'), 10) END));
CREATE INDEX IF NOT EXISTS IX_Ans_Student_FatherMobileTail ON Ans_Student
    ((CASE WHEN translate(FatherMobile, '0123456789', '') = '' THEN right(FatherMobile, 10)
          ELSE right(regexp_replace(translate(FatherMobile, '۰۱۲۳۴۵۶۷۸۹٠١٢٣٤٥٦٧٨٩', '01234567890123456789'), '[^0-9]+', '', 'g'), 10) END));
CREATE INDEX IF NOT EXISTS IX_Ans_Student_ModerMobileTail ON Ans_Student
    ((CASE WHEN translate(ModerMobile, '0123456789', '') = '' THEN right(ModerMobile, 10)
          ELSE right(regexp_replace(translate(ModerMobile, '۰۱۲۳۴۵۶۷۸۹٠١٢٣٤٥٦٧٨٩', '01234567890123456789'), '[^0-9]+', '', 'g'), 10) END));
GO

-- 5.62: public codes are unique as answering compares them: without case
-- and trailing blanks. Of codes that clash, the one answering chose keeps its
-- code (the first in code order); the others, which never answered, get a
-- suffix "~n" so that nothing typed is lost and the office can mend them.
DO $$
DECLARE
    r record;
    n integer;
    candidate text;
BEGIN
    IF to_regclass('ux_sms_msgpublic_code') IS NOT NULL THEN
        RETURN;
    END IF;
    FOR r IN
        SELECT Code_Id, rtrim(Code_Id) AS code
          FROM (SELECT Code_Id, row_number() OVER (PARTITION BY lower(rtrim(Code_Id)) ORDER BY Code_Id) AS k
                  FROM Sms_MsgPublic) d
         WHERE k > 1
    LOOP
        n := 1;
        LOOP
            candidate := left(r.code, 13 - length('~' || n)) || '~' || n;
            EXIT WHEN NOT EXISTS (SELECT 1 FROM Sms_MsgPublic WHERE lower(rtrim(Code_Id)) = lower(candidate));
            n := n + 1;
        END LOOP;
        UPDATE Sms_MsgPublic SET Code_Id = candidate WHERE Code_Id = r.Code_Id;
    END LOOP;
    CREATE UNIQUE INDEX UX_Sms_MsgPublic_Code ON Sms_MsgPublic (lower(rtrim(Code_Id)));
END
$$;
GO
