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

-- Ans_DelStudent: the dependants first (a call's details before the call),
-- the member row last. One statement: when any step fails, nothing of the
-- student is deleted.
CREATE OR REPLACE FUNCTION Ans_DelStudent(Ar_Student_Ref integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM Ans_ReportStd WHERE Student_Ref = Ar_Student_Ref;
    DELETE FROM Ans_StudentHistory WHERE Student_Ref = Ar_Student_Ref;
    DELETE FROM Ans_TmpAverageClass WHERE Student_Ref = Ar_Student_Ref;
    DELETE FROM Ans_TmpAverageLesson WHERE Student_Ref = Ar_Student_Ref;
    DELETE FROM Sal_StdPayRoll WHERE Student_Ref = Ar_Student_Ref;
    DELETE FROM Sal_Check WHERE Student_Ref = Ar_Student_Ref;
    DELETE FROM Sal_Liquid WHERE Student_Ref = Ar_Student_Ref;
    DELETE FROM Temp_KarnameTosifiScore WHERE Student_Ref = Ar_Student_Ref;
    DELETE FROM Temp_KarnameTosifi WHERE Student_Ref = Ar_Student_Ref;
    DELETE FROM Ans_IO WHERE Student_Ref = Ar_Student_Ref;
    DELETE FROM Ans_IncomeCallDetail
     WHERE Call_Ref IN (SELECT c.Call_Id FROM Ans_IncomeCall c WHERE c.Student_Ref = Ar_Student_Ref);
    DELETE FROM Ans_IncomeCall WHERE Student_Ref = Ar_Student_Ref;
    DELETE FROM Ans_Score WHERE Student_Ref = Ar_Student_Ref;
    DELETE FROM Ans_StdEnzebat WHERE Student_Ref = Ar_Student_Ref;
    DELETE FROM Ans_StdVahed WHERE Student_Ref = Ar_Student_Ref;
    DELETE FROM Sms_RecSMS WHERE Student_Ref = Ar_Student_Ref;
    DELETE FROM Sms_SMS WHERE Student_Ref = Ar_Student_Ref;
    DELETE FROM Ans_Student WHERE Student_Id = Ar_Student_Ref;
END;
$$;
GO
-- One active school year per school: a year saved as active takes the flag
-- from the school's other years.
CREATE OR REPLACE FUNCTION Ans_Year_OneActive()
RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    UPDATE Ans_Year SET ActiveYear = 0
     WHERE Center_Ref IS NOT DISTINCT FROM NEW.Center_Ref
       AND XYear_Id <> NEW.XYear_Id
       AND ActiveYear = 1;
    RETURN NULL;
END
$$;
GO
CREATE OR REPLACE TRIGGER trAns_Year_OneActive
    AFTER INSERT OR UPDATE OF ActiveYear, Center_Ref ON Ans_Year
    FOR EACH ROW WHEN (NEW.ActiveYear = 1)
    EXECUTE FUNCTION Ans_Year_OneActive();
GO

-- sp_InsertPayRoleByVahedPaye: bills a student, once per school year, the
-- tuition item that the lessons of his class's grade are linked to (through
-- the lesson catalogue). When the lessons link to several items the lowest
-- item id is billed; a student without a class, an unknown student or a grade
-- whose lessons link to no item gets nothing.
CREATE OR REPLACE FUNCTION sp_InsertPayRoleByVahedPaye(Ar_Student_ID integer, Ar_xYear_Ref integer)
RETURNS void LANGUAGE sql AS $$
    INSERT INTO Sal_StdPayRoll (InputDate, xYear_Ref, Student_Ref, xNo, xAmount, xDescription, PayRoll_Ref)
    SELECT clock_timestamp()::timestamp, Ar_xYear_Ref, Ar_Student_ID, i.xNo, i.xAmount, 'سيستم', i.PayRoll_Id
      FROM (SELECT pr.PayRoll_Id, pr.xNo, pr.xAmount
              FROM Ans_Student s
              JOIN Ans_Class cl ON cl.Class_Id = s.Class_ref
              JOIN Ans_Lesson l ON l.Paye_Ref = cl.Paye_Ref
              JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = l.LessonCodeAmoozesh_Ref
              JOIN Sal_PayRoll pr ON pr.PayRoll_Id = ll.PayRoll_Ref
             WHERE s.Student_Id = Ar_Student_ID
             ORDER BY pr.PayRoll_Id
             LIMIT 1) i
     WHERE NOT EXISTS (SELECT 1 FROM Sal_StdPayRoll sp
                        WHERE sp.Student_Ref = Ar_Student_ID AND sp.xYear_Ref = Ar_xYear_Ref
                          AND sp.PayRoll_Ref = i.PayRoll_Id);
$$;
GO
