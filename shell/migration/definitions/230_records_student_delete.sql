-- Deleting a member (a student or a staff member) with everything the
-- database holds about him, in every school year.

-- Ans_DelStudent: the dependants first (a call's details before the call, the
-- staff person after the member's own rows), the member row last. One
-- statement: when any step fails, nothing of the member is deleted.
--
-- A staff member whose person a login belongs to is refused, with the login
-- named: deleting him would leave a user that points at nobody. The message
-- is the user's to read (the station shows it as it stands).
CREATE OR REPLACE FUNCTION Ans_DelStudent(Ar_Student_Ref integer)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    v_login varchar;
BEGIN
    SELECT rtrim(u.UserLogName) INTO v_login
      FROM Lev_User u
      JOIN Prs_Employment e ON e.Employment_Id = u.Employment_Ref
     WHERE e.Student_Ref = Ar_Student_Ref
     ORDER BY u.User_Id
     LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION 'اين فرد با نام كاربري «%» به سيستم وارد مي شود و حذف نمي شود؛ ابتدا كاربر او را حذف يا به فرد ديگري منتقل نماييد.',
            v_login
            USING ERRCODE = 'TV001';
    END IF;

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
    -- The canteen: swipes, receipts and meal tokens.
    DELETE FROM Ans_BoofeIO WHERE Student_Ref = Ar_Student_Ref;
    DELETE FROM Ans_BoofeFishes WHERE Student_ID = Ar_Student_Ref;
    DELETE FROM Ans_Jeton WHERE Student_Id = Ar_Student_Ref;
    -- A staff member's letters, lessons taught and staff person.
    DELETE FROM Ans_Introduction WHERE Student_Ref = Ar_Student_Ref;
    DELETE FROM Ans_TeacherLesson WHERE Student_Ref = Ar_Student_Ref;
    DELETE FROM Prs_Employment WHERE Student_Ref = Ar_Student_Ref;
    DELETE FROM Ans_Student WHERE Student_Id = Ar_Student_Ref;
END;
$$;
