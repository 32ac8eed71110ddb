-- Ans_GradeLessonInUse: whether a lesson of a grade is still in use in one of
-- the grade's classes: a teacher is named for it, or a student holds it as a
-- course unit or has a score in it in the given school year. A grade's
-- lesson is not taken away while anything of that kind hangs on it, since
-- score entry and report cards read the class's lessons from the grade.
CREATE OR REPLACE FUNCTION Ans_GradeLessonInUse(Ar_Paye_Ref integer, Ar_LessonCode text, Ar_xYear_Ref integer)
RETURNS boolean LANGUAGE sql STABLE AS $$
    SELECT EXISTS (SELECT 1 FROM Ans_TeacherLesson t
                     JOIN Ans_Class cl ON cl.Class_Id = t.Class_Ref
                    WHERE cl.Paye_Ref = Ar_Paye_Ref
                      AND rtrim(t.LessonCodeAmoozesh_Ref) = rtrim(Ar_LessonCode))
        OR EXISTS (SELECT 1 FROM Ans_StdVahed v
                     JOIN Ans_Class cl ON cl.Class_Id = v.Class_Ref
                    WHERE cl.Paye_Ref = Ar_Paye_Ref AND v.xYear_Ref = Ar_xYear_Ref
                      AND rtrim(v.LessonCodeAmoozesh_Ref) = rtrim(Ar_LessonCode))
        OR EXISTS (SELECT 1 FROM Ans_Score s
                     JOIN Ans_Class cl ON cl.Class_Id = s.Class_Ref
                    WHERE cl.Paye_Ref = Ar_Paye_Ref AND s.xYear_Ref = Ar_xYear_Ref
                      AND rtrim(s.LessonCodeAmoozesh_Ref) = rtrim(Ar_LessonCode));
$$;
