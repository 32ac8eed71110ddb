-- Ans_DelAllData: the whole database back to a fresh state ("خام نمودن
-- اطلاعات"), in one transaction: when any step fails nothing is deleted. A
-- station that holds a table too long makes it fail after ten seconds
-- rather than hang the administrator's window.
--
-- Rows that refer to others go first: a year cannot go while billed items,
-- receipts, cheques, tuition groups or scores point at it, nor a student
-- while his canteen tokens, calls or messages do. Truncated tables restart
-- their numbering; deleted ones keep it.
--
-- What stays: the schools (with fresh texts), this station's published
-- commands, the seed rows of the system tables. What is made: the public staff
-- person "كاربر عمومي" with the public login "a" (password "a") holding every
-- command this station publishes, and the built-in administrator's row 100100
-- as a new database has it; later logins are numbered above it.
DROP FUNCTION IF EXISTS Ans_DelAllData(varchar);
CREATE FUNCTION Ans_DelAllData(Ar_StationCode varchar)
RETURNS void
LANGUAGE plpgsql
SET lock_timeout = '10s'
AS $$
DECLARE
    public_person integer;
    public_login integer;
    command record;
BEGIN
    -- Calls, punches, scores, messages, tuition and canteen rows.
    TRUNCATE Ans_IO, Ans_IncomeCallDetail, Ans_Score, Ans_TeacherLesson, Ans_StdEnzebat, Ans_StdVahed,
             Sms_RecSMS, Sms_SMS, Sms_SMSGroup, Sms_Election, Ans_Lesson RESTART IDENTITY;
    DELETE FROM Ans_IncomeCall;
    DELETE FROM Sms_Balance;
    DELETE FROM Sal_StdPayRoll;
    DELETE FROM Sal_Liquid;
    DELETE FROM Sal_Check;
    DELETE FROM Sal_PayRoll;
    DELETE FROM Sal_PayRollGroup;
    DELETE FROM Ans_BoofeFishes;
    DELETE FROM Ans_BoofeIO;
    DELETE FROM Ans_Jeton;

    -- Members with what hangs under them, then the school's structure.
    DELETE FROM Ans_ReportStd;
    DELETE FROM Ans_StudentHistory;
    DELETE FROM Ans_TmpAverageClass;
    DELETE FROM Ans_TmpAverageLesson;
    DELETE FROM Temp_KarnameTosifiScore;
    DELETE FROM Temp_KarnameTosifi;
    DELETE FROM Ans_Student;
    DELETE FROM Ans_Class;
    DELETE FROM Ans_Paye;
    DELETE FROM Ans_Reshte;
    DELETE FROM Ans_Shakhe;
    DELETE FROM Ans_Year;

    UPDATE Ans_Center
       SET CenterName = 'مدرسه تاويلو', ModirName = ' ', SmsNumber = '3000', TelIVR = '021',
           WebSite = '', EmailAddress = '';

    -- Logins and rights: only the public login and the built-in administrator remain.
    TRUNCATE Lev_Access, Ans_Log;
    DELETE FROM Lev_StationAct WHERE StationCode <> Ar_StationCode;
    DELETE FROM Lev_StationStat;
    DELETE FROM Lev_UserInGrp;
    DELETE FROM Lev_UserStation;
    DELETE FROM Lev_User;
    DELETE FROM Prs_Employment;

    INSERT INTO Lev_User (User_id, UserLogName, UserPass, UserOrGrp, Disable, Remote, Admin, YearForm)
    VALUES (100100, '100100', NULL, 0, 1, 0, 1, 1);
    PERFORM setval(pg_get_serial_sequence('lev_user', 'user_id'), 100100);

    INSERT INTO Prs_Employment (PrsCode, EmpName, EmpFamily, Center_Ref)
    VALUES ('0001', 'كاربر', 'عمومي', (SELECT min(Center_Id) FROM Ans_Center))
    RETURNING Employment_Id INTO public_person;
    INSERT INTO Lev_User (Employment_Ref, UserLogName, UserPass, ValidLogDate, LogTimeFrom, LogTimeTo, Admin)
    VALUES (public_person, 'a', 'a', '2050-07-29', '1899-12-30 00:01', '1899-12-30 23:59', 1)
    RETURNING User_id INTO public_login;

    FOR command IN SELECT a.ActName FROM Lev_StationAct a WHERE a.StationCode = Ar_StationCode ORDER BY a.SerialNum LOOP
        INSERT INTO Lev_Access (Access_Id, System_Ref, User_Ref, GrpOrUser_Ref, ActionName)
        VALUES ((SELECT MaxId FROM GetNextId('Lev_Access')), 1, public_login, public_login, command.ActName);
    END LOOP;

    DELETE FROM Ans_PublicSoundFile;
    DELETE FROM tbl_ClockRecord;
    DELETE FROM tbl_GroupKariDtl;
    DELETE FROM tbl_GroupKari;
    DELETE FROM tbl_Shifts;
    DELETE FROM Str_Config;
    DELETE FROM Str_Job;
END
$$;
