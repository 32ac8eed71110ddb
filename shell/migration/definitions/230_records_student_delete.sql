-- Deleting a student with everything the database holds about him, in every
-- school year.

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
