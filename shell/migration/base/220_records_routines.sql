-- Routines of the school records.

-- Ans_SelStdVahed: gives a student, for a school year and class, the default
-- course units of the class's grade: one Ans_StdVahed row per lesson of the
-- grade that he does not already have for that year and class.
CREATE FUNCTION Ans_SelStdVahed(Ar_Student_Ref integer, Ar_xYear_Ref integer, Ar_Class_Ref integer)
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
