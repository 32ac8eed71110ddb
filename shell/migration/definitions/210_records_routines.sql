-- Routines of the school records.

-- Ans_SelStdVahed: gives a student, for a school year and class, the default
-- course units of the class's grade: one Ans_StdVahed row per lesson of the
-- grade that he does not already have for that year and class.
CREATE OR REPLACE FUNCTION Ans_SelStdVahed(Ar_Student_Ref integer, Ar_xYear_Ref integer, Ar_Class_Ref integer)
RETURNS void LANGUAGE sql AS $$
    INSERT INTO Ans_StdVahed (Student_Ref, LessonCodeAmoozesh_Ref, xYear_Ref, Class_Ref)
    SELECT DISTINCT Ar_Student_Ref, l.LessonCodeAmoozesh_Ref, Ar_xYear_Ref, Ar_Class_Ref
      FROM Ans_Class cl
      JOIN Ans_Lesson l ON l.Paye_Ref = cl.Paye_Ref
     WHERE cl.Class_Id = Ar_Class_Ref
       AND l.LessonCodeAmoozesh_Ref IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM Ans_StdVahed v
                        WHERE v.Student_Ref = Ar_Student_Ref AND v.xYear_Ref = Ar_xYear_Ref
                          AND v.Class_Ref = Ar_Class_Ref
                          AND v.LessonCodeAmoozesh_Ref = l.LessonCodeAmoozesh_Ref);
$$;

-- One active school year per school: the routines that read "the active
-- year" of a school (SMS texts, attendance SMS, the start-up's default year)
-- expect exactly one. A year saved as active takes the flag from the
-- school's other years in the same transaction.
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
CREATE OR REPLACE TRIGGER trAns_Year_OneActive
    AFTER INSERT OR UPDATE OF ActiveYear, Center_Ref ON Ans_Year
    FOR EACH ROW WHEN (NEW.ActiveYear = 1)
    EXECUTE FUNCTION Ans_Year_OneActive();
