-- Preparing a class's score list: one row per active student of the class
-- for a lesson (or one of its check-list items) in an exam.

-- Ans_CreateGrpScoreList: a student who already has a row of the list keeps
-- it; a whole-lesson list counts rows of any item, an item's list only rows
-- of that item, and an item of another lesson adds nothing. Two stations
-- preparing the same list at once would both find the row missing, so the
-- list's key is locked for the statement and the second one finds the rows
-- of the first.
CREATE OR REPLACE FUNCTION Ans_CreateGrpScoreList(
    Ar_xYear_Ref integer, Ar_Class_Ref integer, Ar_Azmoon_Ref integer,
    Ar_LessonCodeAmoozesh_Ref char(13), Ar_AzNum double precision, Ar_User_Ref integer,
    Ar_DateNum timestamp, Ar_CheckList_Ref integer)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    v_item integer := coalesce(Ar_CheckList_Ref, 0);
BEGIN
    IF Ar_AzNum IS NULL OR NOT Ar_AzNum > 0 THEN
        RAISE EXCEPTION 'سقف نمره بايد عددي بزرگتر از صفر باشد' USING ERRCODE = '22023';
    END IF;
    PERFORM pg_advisory_xact_lock(hashtext('Ans_CreateGrpScoreList'),
                                  hashtext(concat_ws('|', Ar_xYear_Ref, Ar_Class_Ref, Ar_Azmoon_Ref,
                                                     rtrim(Ar_LessonCodeAmoozesh_Ref))));
    IF v_item <> 0 AND NOT EXISTS (SELECT 1 FROM Ans_CheckList c
                                    WHERE c.CheckList_Id = v_item
                                      AND c.LessonCodeAmoozesh_Ref = Ar_LessonCodeAmoozesh_Ref) THEN
        RETURN;
    END IF;
    INSERT INTO Ans_Score (Student_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, AzNum, xYear_Ref, User_Ref,
                           Class_Ref, DateNum, CheckList_Ref)
    SELECT s.Student_Id, Ar_LessonCodeAmoozesh_Ref, Ar_Azmoon_Ref, Ar_AzNum, Ar_xYear_Ref, Ar_User_Ref,
           Ar_Class_Ref, Ar_DateNum, nullif(v_item, 0)
      FROM Ans_Student s
     WHERE s.Class_Ref = Ar_Class_Ref
       AND f_MemberActive(s.OutPutDate)
       AND NOT EXISTS (SELECT 1 FROM Ans_Score sc
                        WHERE sc.Student_Ref = s.Student_Id
                          AND sc.LessonCodeAmoozesh_Ref = Ar_LessonCodeAmoozesh_Ref
                          AND sc.Azmoon_Ref = Ar_Azmoon_Ref
                          AND sc.xYear_Ref = Ar_xYear_Ref
                          AND sc.Class_Ref = Ar_Class_Ref
                          AND (v_item = 0 OR sc.CheckList_Ref = v_item))
     ORDER BY s.Family, s.Student_Id;
END
$$;
