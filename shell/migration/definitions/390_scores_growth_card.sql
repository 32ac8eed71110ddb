-- The decline and growth card: one student's lessons in a previous and a
-- current exam of a school year, beside the class's and the grade's means.
--
-- A row counts when f_ScoreCounts says so (a real 0 counts; the absent mark
-- and rows without a ceiling do not) and its lesson weighs something. Means
-- and averages are weighted by the lesson's Zarib and cut to two decimals
-- like every other average (f_CutAverage).

-- The weighted mean on 20 of one exam in a year over the students now in a
-- class (Ar_Class_Ref), or when that is NULL over the students of every
-- class of a grade (Ar_Paye_Ref): their rows recorded in their current class.
CREATE OR REPLACE FUNCTION f_ExamGroupMean(
    Ar_Class_Ref integer, Ar_Paye_Ref integer, Ar_Azmoon_Ref integer, Ar_xYear_Ref integer)
RETURNS double precision LANGUAGE sql STABLE AS $$
    SELECT f_CutAverage(SUM(f_ScoreOn20(sc.Num, sc.AzNum) * ll.Zarib) / SUM(ll.Zarib))::double precision
      FROM Ans_Student s
      JOIN Ans_Score sc ON sc.Student_Ref = s.Student_Id AND sc.Class_Ref = s.Class_Ref
      JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = sc.LessonCodeAmoozesh_Ref
     WHERE s.PersonType = 0 AND f_MemberActive(s.OutPutDate)
       AND CASE WHEN Ar_Class_Ref IS NOT NULL THEN s.Class_Ref = Ar_Class_Ref
                ELSE s.Class_Ref IN (SELECT c.Class_Id FROM Ans_Class c WHERE c.Paye_Ref = Ar_Paye_Ref) END
       AND sc.xYear_Ref = Ar_xYear_Ref AND sc.Azmoon_Ref = Ar_Azmoon_Ref
       AND f_ScoreCounts(sc.Num, sc.AzNum) AND ll.Zarib <> 0
$$;

-- One row per lesson the student has counting rows of in the first exam,
-- grouped by the class the rows were recorded in. Num2 is the lesson in the
-- second exam in that same class; a lesson scored only in the second exam
-- has no row.
DROP FUNCTION IF EXISTS Ans_OftRoshd(integer, integer, integer, integer);
CREATE FUNCTION Ans_OftRoshd(
    Ar_Azmoon_Ref2 integer, Ar_Student_Ref integer, Ar_Azmoon_Ref1 integer, Ar_xYear_Ref integer)
RETURNS TABLE (Student_Ref integer, xYear_Ref integer, LessonCodeAmoozesh_Ref varchar, Azmoon_Ref integer,
               Class_Ref integer, LessonName varchar, Num1 double precision, Num2 double precision,
               MianginClass1 double precision, MianginClass2 double precision,
               MianginPaye1 double precision, MianginPaye2 double precision,
               Moadel1 double precision, Moadel2 double precision)
LANGUAGE sql STABLE AS $$
    WITH Own AS (
        SELECT sc.Student_Ref, sc.xYear_Ref, rtrim(sc.LessonCodeAmoozesh_Ref)::varchar AS Lesson, sc.Azmoon_Ref,
               sc.Class_Ref, ll.LessonName, f_ScoreOn20(sc.Num, sc.AzNum) AS On20, ll.Zarib
          FROM Ans_Score sc
          JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = sc.LessonCodeAmoozesh_Ref
         WHERE sc.Student_Ref = Ar_Student_Ref AND sc.xYear_Ref = Ar_xYear_Ref
           AND sc.Azmoon_Ref IN (Ar_Azmoon_Ref1, Ar_Azmoon_Ref2)
           AND f_ScoreCounts(sc.Num, sc.AzNum) AND ll.Zarib <> 0
    ), Lessons AS (
        SELECT o.Student_Ref, o.xYear_Ref, o.Lesson, o.Azmoon_Ref, o.Class_Ref, o.LessonName,
               SUM(o.On20 * o.Zarib) / SUM(o.Zarib) AS Num1
          FROM Own o
         WHERE o.Azmoon_Ref = Ar_Azmoon_Ref1
         GROUP BY o.Student_Ref, o.xYear_Ref, o.Lesson, o.Azmoon_Ref, o.Class_Ref, o.LessonName
    ), Classes AS (
        SELECT k.Class_Ref, c.Paye_Ref
          FROM (SELECT DISTINCT l.Class_Ref FROM Lessons l) k
          LEFT JOIN Ans_Class c ON c.Class_Id = k.Class_Ref
    ), Means AS (
        SELECT k.Class_Ref,
               f_ExamGroupMean(k.Class_Ref, NULL, Ar_Azmoon_Ref1, Ar_xYear_Ref) AS MianginClass1,
               f_ExamGroupMean(k.Class_Ref, NULL, Ar_Azmoon_Ref2, Ar_xYear_Ref) AS MianginClass2,
               f_ExamGroupMean(NULL, k.Paye_Ref, Ar_Azmoon_Ref1, Ar_xYear_Ref) AS MianginPaye1,
               f_ExamGroupMean(NULL, k.Paye_Ref, Ar_Azmoon_Ref2, Ar_xYear_Ref) AS MianginPaye2
          FROM Classes k
    )
    SELECT l.Student_Ref, l.xYear_Ref, l.Lesson, l.Azmoon_Ref, l.Class_Ref, l.LessonName,
           f_CutAverage(l.Num1)::double precision,
           (SELECT f_CutAverage(SUM(o.On20 * o.Zarib) / SUM(o.Zarib))::double precision
              FROM Own o
             WHERE o.Azmoon_Ref = Ar_Azmoon_Ref2 AND o.Lesson = l.Lesson AND o.Class_Ref = l.Class_Ref),
           m.MianginClass1, m.MianginClass2, m.MianginPaye1, m.MianginPaye2,
           (SELECT f_CutAverage(SUM(o.On20 * o.Zarib) / SUM(o.Zarib))::double precision
              FROM Own o WHERE o.Azmoon_Ref = Ar_Azmoon_Ref1),
           (SELECT f_CutAverage(SUM(o.On20 * o.Zarib) / SUM(o.Zarib))::double precision
              FROM Own o WHERE o.Azmoon_Ref = Ar_Azmoon_Ref2)
      FROM Lessons l
      LEFT JOIN Means m ON m.Class_Ref IS NOT DISTINCT FROM l.Class_Ref
     ORDER BY l.LessonName, l.Lesson
$$;
