-- The class score lists: a lesson's scores of a class side by side, the
-- master list of a class (a column per lesson of the grade with the
-- student's, class's and grade's averages) and the one score the master list
-- shows per cell. The lists are returned as rows, so two stations preparing
-- at once never see each other's lists.

-- One figure of the master list for a student in an exam of a year, as text
-- of at most five characters; NULL when there is nothing to show.
--   Type 0: the student's score in the lesson (a lesson of his current
--           grade, from any class): the average on 20 of his rows that count;
--           the absent letter when every row of his is the absent mark -1.
--   Type 1: his weighted average, Round(SUM(on20 * Zarib) / SUM(Zarib), 2);
--   Type 2: the same over every row recorded in his current class;
--   Type 3: the same over every row recorded in any class of its grade.
-- Rows without a ceiling above 0 are left out everywhere (they have no value
-- on 20), so is a weighted average without weight.
DROP FUNCTION IF EXISTS Ans_GetScore(integer, varchar, integer, integer, integer);
CREATE FUNCTION Ans_GetScore(Ar_Student_Ref integer, Ar_Lesson_Ref varchar(50), Ar_Azmoon_Ref integer,
                             Ar_xYear_Ref integer, Type integer)
RETURNS varchar(5) LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_class integer;
    v_paye integer;
    v_absent bigint;
    v_counted bigint;
    v_value double precision;
BEGIN
    SELECT st.Class_ref, c.Paye_Ref INTO v_class, v_paye
      FROM Ans_Student st
      LEFT JOIN Ans_Class c ON c.Class_Id = st.Class_ref
     WHERE st.Student_Id = Ar_Student_Ref;

    IF Type = 0 THEN
        SELECT count(*) FILTER (WHERE s.Num = -1),
               count(*) FILTER (WHERE f_ScoreCounts(s.Num, s.AzNum)),
               avg(f_ScoreOn20(s.Num, s.AzNum))
          INTO v_absent, v_counted, v_value
          FROM Ans_Score s
         WHERE s.Student_Ref = Ar_Student_Ref
           AND s.xYear_Ref = Ar_xYear_Ref
           AND s.Azmoon_Ref = Ar_Azmoon_Ref
           AND s.LessonCodeAmoozesh_Ref = Ar_Lesson_Ref::char(13)
           AND s.Num IS NOT NULL
           AND EXISTS (SELECT 1 FROM Ans_Lesson l
                        WHERE l.Paye_Ref = v_paye AND l.LessonCodeAmoozesh_Ref = s.LessonCodeAmoozesh_Ref);
        IF v_counted > 0 THEN
            RETURN left(f_ScoreText(v_value), 5);
        ELSIF v_absent > 0 THEN
            RETURN 'غ';
        END IF;
        RETURN NULL;
    END IF;

    IF Type NOT IN (1, 2, 3) THEN
        RETURN NULL;
    END IF;
    SELECT round((sum(f_ScoreOn20(s.Num, s.AzNum) * ll.Zarib)
                  / NULLIF(sum(ll.Zarib) FILTER (WHERE f_ScoreCounts(s.Num, s.AzNum)), 0))::numeric, 2)
      INTO v_value
      FROM Ans_Score s
      LEFT JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = s.LessonCodeAmoozesh_Ref
     WHERE s.xYear_Ref = Ar_xYear_Ref
       AND s.Azmoon_Ref = Ar_Azmoon_Ref
       AND f_ScoreCounts(s.Num, s.AzNum)
       AND CASE Type
               WHEN 1 THEN s.Student_Ref = Ar_Student_Ref
               WHEN 2 THEN s.Class_Ref = v_class
               ELSE s.Class_Ref IN (SELECT c.Class_Id FROM Ans_Class c WHERE c.Paye_Ref = v_paye)
           END;
    RETURN left(f_ScoreText(v_value), 5);
END
$$;

-- A lesson's scores of the active students now in a class, for one exam
-- (Ar_Flag 0) or the days from Ar_DateAz to Ar_DateTa, the whole last day
-- included (Ar_Flag 1): one row per student with scores, by family; the
-- student's n-th score (by exam, then date, from any class) in FieldN as
-- value, Jalali date and ceiling, each as text of at most five characters
-- (ten for the date). An absent mark shows as -1; a row without a value
-- leaves its columns empty and still takes its place. There are twenty
-- places; MoreScores counts the student's scores beyond them.
DROP FUNCTION IF EXISTS Ans_ClassScoreList(integer, integer, integer, integer, timestamp, timestamp, char);
CREATE FUNCTION Ans_ClassScoreList(Ar_Flag integer, Ar_Azmoon_Ref integer, Ar_xYear_Ref integer,
                                   Ar_Class_ref integer, Ar_DateAz timestamp, Ar_DateTa timestamp,
                                   Ar_LessonCodeAmoozesh_Ref char(13))
RETURNS TABLE ("row" integer, ID integer, Name varchar(50), Family varchar(50), FatherName varchar(50),
               TeacherName varchar(50), ClassName varchar(50),
               Field1 varchar(10), Field1_Date varchar(10), Field1_Az varchar(10),
               Field2 varchar(10), Field2_Date varchar(10), Field2_Az varchar(10),
               Field3 varchar(10), Field3_Date varchar(10), Field3_Az varchar(10),
               Field4 varchar(10), Field4_Date varchar(10), Field4_Az varchar(10),
               Field5 varchar(10), Field5_Date varchar(10), Field5_Az varchar(10),
               Field6 varchar(10), Field6_Date varchar(10), Field6_Az varchar(10),
               Field7 varchar(10), Field7_Date varchar(10), Field7_Az varchar(10),
               Field8 varchar(10), Field8_Date varchar(10), Field8_Az varchar(10),
               Field9 varchar(10), Field9_Date varchar(10), Field9_Az varchar(10),
               Field10 varchar(10), Field10_Date varchar(10), Field10_Az varchar(10),
               Field11 varchar(10), Field11_Date varchar(10), Field11_Az varchar(10),
               Field12 varchar(10), Field12_Date varchar(10), Field12_Az varchar(10),
               Field13 varchar(10), Field13_Date varchar(10), Field13_Az varchar(10),
               Field14 varchar(10), Field14_Date varchar(10), Field14_Az varchar(10),
               Field15 varchar(10), Field15_Date varchar(10), Field15_Az varchar(10),
               Field16 varchar(10), Field16_Date varchar(10), Field16_Az varchar(10),
               Field17 varchar(10), Field17_Date varchar(10), Field17_Az varchar(10),
               Field18 varchar(10), Field18_Date varchar(10), Field18_Az varchar(10),
               Field19 varchar(10), Field19_Date varchar(10), Field19_Az varchar(10),
               Field20 varchar(10), Field20_Date varchar(10), Field20_Az varchar(10),
               Ave varchar(10), MoreScores integer)
LANGUAGE sql STABLE AS $$
    WITH Score AS (
        SELECT s.Student_Ref,
               left(f_ScoreText(s.Num), 5) AS v,
               NULLIF(Str_MiladiToShamsiStr(s.DateNum), '') AS d,
               left(f_ScoreText(s.AzNum), 5) AS a,
               row_number() OVER (PARTITION BY s.Student_Ref ORDER BY s.Azmoon_Ref, s.DateNum, s.Score_Id) AS n
          FROM Ans_Score s
          JOIN Ans_Student st ON st.Student_Id = s.Student_Ref
         WHERE s.xYear_Ref = Ar_xYear_Ref
           AND s.LessonCodeAmoozesh_Ref = Ar_LessonCodeAmoozesh_Ref
           AND st.Class_ref = Ar_Class_ref
           AND st.PersonType = 0 AND f_MemberActive(st.OutPutDate)
           AND CASE WHEN Ar_Flag = 1
                    THEN s.DateNum >= f_RangeStart(Ar_DateAz) AND s.DateNum < f_RangeEnd(Ar_DateTa)
                    ELSE s.Azmoon_Ref = Ar_Azmoon_Ref END
    ), Student AS (
        SELECT Student_Ref,
               array_agg(v ORDER BY n) AS v, array_agg(d ORDER BY n) AS d, array_agg(a ORDER BY n) AS a,
               count(*) AS c
          FROM Score
         GROUP BY Student_Ref
    )
    SELECT (row_number() OVER (ORDER BY st.Family, st.Student_Id))::integer, st.Student_Id,
           st.Name, st.Family, st.FatherName, NULL::varchar(50), c.ClassName,
           p.v[1]::varchar(10), p.d[1]::varchar(10), p.a[1]::varchar(10),
           p.v[2]::varchar(10), p.d[2]::varchar(10), p.a[2]::varchar(10),
           p.v[3]::varchar(10), p.d[3]::varchar(10), p.a[3]::varchar(10),
           p.v[4]::varchar(10), p.d[4]::varchar(10), p.a[4]::varchar(10),
           p.v[5]::varchar(10), p.d[5]::varchar(10), p.a[5]::varchar(10),
           p.v[6]::varchar(10), p.d[6]::varchar(10), p.a[6]::varchar(10),
           p.v[7]::varchar(10), p.d[7]::varchar(10), p.a[7]::varchar(10),
           p.v[8]::varchar(10), p.d[8]::varchar(10), p.a[8]::varchar(10),
           p.v[9]::varchar(10), p.d[9]::varchar(10), p.a[9]::varchar(10),
           p.v[10]::varchar(10), p.d[10]::varchar(10), p.a[10]::varchar(10),
           p.v[11]::varchar(10), p.d[11]::varchar(10), p.a[11]::varchar(10),
           p.v[12]::varchar(10), p.d[12]::varchar(10), p.a[12]::varchar(10),
           p.v[13]::varchar(10), p.d[13]::varchar(10), p.a[13]::varchar(10),
           p.v[14]::varchar(10), p.d[14]::varchar(10), p.a[14]::varchar(10),
           p.v[15]::varchar(10), p.d[15]::varchar(10), p.a[15]::varchar(10),
           p.v[16]::varchar(10), p.d[16]::varchar(10), p.a[16]::varchar(10),
           p.v[17]::varchar(10), p.d[17]::varchar(10), p.a[17]::varchar(10),
           p.v[18]::varchar(10), p.d[18]::varchar(10), p.a[18]::varchar(10),
           p.v[19]::varchar(10), p.d[19]::varchar(10), p.a[19]::varchar(10),
           p.v[20]::varchar(10), p.d[20]::varchar(10), p.a[20]::varchar(10),
           NULL::varchar(10), greatest(p.c - 20, 0)::integer
      FROM Student p
      JOIN Ans_Student st ON st.Student_Id = p.Student_Ref
      LEFT JOIN Ans_Class c ON c.Class_Id = st.Class_ref
     ORDER BY st.Family, st.Student_Id
$$;

-- The master list of a class for one exam: first the title row (Row and ID
-- 0) with the column headings, the n-th lesson of the grade (by report-card
-- row, then name) in FieldN; then one row per active student of the class
-- by family, with Ans_GetScore of each lesson and the three averages. There
-- are twenty-five lesson columns; the window names the lessons beyond them.
DROP FUNCTION IF EXISTS Ans_ModerList(integer, integer, integer, integer);
CREATE FUNCTION Ans_ModerList(Ar_Paye_Ref integer, Ar_Azmoon_Ref integer, Ar_xYear_Ref integer,
                              Ar_Class_ref integer)
RETURNS TABLE ("row" integer, ID integer, Name varchar(50), Family varchar(50), FatherName varchar(50),
               TeacherName varchar(50), ClassName varchar(50),
               Field1 varchar(50), Field2 varchar(50), Field3 varchar(50), Field4 varchar(50), Field5 varchar(50), Field6 varchar(50), Field7 varchar(50), Field8 varchar(50), Field9 varchar(50), Field10 varchar(50), Field11 varchar(50), Field12 varchar(50), Field13 varchar(50), Field14 varchar(50), Field15 varchar(50), Field16 varchar(50), Field17 varchar(50), Field18 varchar(50), Field19 varchar(50), Field20 varchar(50), Field21 varchar(50), Field22 varchar(50), Field23 varchar(50), Field24 varchar(50), Field25 varchar(50),
               Ave varchar(50), AveClass varchar(50), AvePaye varchar(50))
LANGUAGE sql STABLE AS $$
    WITH Lesson AS (
        SELECT ll.LessonCodeAmoozesh AS Code, ll.LessonName,
               row_number() OVER (ORDER BY coalesce(l.KarnameRow, 0), ll.LessonName, l.Lesson_Id) AS n
          FROM Ans_Lesson l
          JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = l.LessonCodeAmoozesh_Ref
         WHERE l.Paye_Ref = Ar_Paye_Ref
    ), Student AS (
        SELECT st.Student_Id, st.Name, st.Family, st.FatherName,
               row_number() OVER (ORDER BY st.Family, st.Student_Id) AS n
          FROM Ans_Student st
         WHERE st.Class_ref = Ar_Class_ref
           AND st.PersonType = 0 AND f_MemberActive(st.OutPutDate) AND coalesce(st.Disable, 0) <> 1
    ), Cell AS (
        SELECT s.Student_Id,
               array_agg(Ans_GetScore(s.Student_Id, l.Code, Ar_Azmoon_Ref, Ar_xYear_Ref, 0) ORDER BY l.n) AS v
          FROM Student s
          CROSS JOIN Lesson l
         WHERE l.n <= 25
         GROUP BY s.Student_Id
    ), Title AS (
        SELECT array_agg(LessonName::varchar(50) ORDER BY n) AS v FROM Lesson WHERE n <= 25
    ), ClassAverage AS (
        -- Every listed student is now in the class, so one of them answers
        -- for all: the class's and the grade's averages are worked out once.
        SELECT Ans_GetScore(s.Student_Id, NULL, Ar_Azmoon_Ref, Ar_xYear_Ref, 2) AS AveClass,
               Ans_GetScore(s.Student_Id, NULL, Ar_Azmoon_Ref, Ar_xYear_Ref, 3) AS AvePaye
          FROM Student s
         ORDER BY s.n
         LIMIT 1
    )
    SELECT 0, 0, 'نام'::varchar(50), 'نام خانوادگي'::varchar(50), 'نام پدر'::varchar(50),
           'دبير'::varchar(50), 'كلاس'::varchar(50),
           t.v[1], t.v[2], t.v[3], t.v[4], t.v[5], t.v[6], t.v[7], t.v[8], t.v[9], t.v[10], t.v[11], t.v[12], t.v[13], t.v[14], t.v[15], t.v[16], t.v[17], t.v[18], t.v[19], t.v[20], t.v[21], t.v[22], t.v[23], t.v[24], t.v[25],
           'معدل'::varchar(50), 'ميانگين كلاس'::varchar(50), 'ميانگين پايه'::varchar(50)
      FROM Title t
    UNION ALL
    SELECT * FROM (
        SELECT s.n::integer, s.Student_Id, s.Name, s.Family, s.FatherName, NULL::varchar(50), NULL::varchar(50),
               c.v[1]::varchar(50), c.v[2]::varchar(50), c.v[3]::varchar(50), c.v[4]::varchar(50), c.v[5]::varchar(50), c.v[6]::varchar(50), c.v[7]::varchar(50), c.v[8]::varchar(50), c.v[9]::varchar(50), c.v[10]::varchar(50), c.v[11]::varchar(50), c.v[12]::varchar(50), c.v[13]::varchar(50), c.v[14]::varchar(50), c.v[15]::varchar(50), c.v[16]::varchar(50), c.v[17]::varchar(50), c.v[18]::varchar(50), c.v[19]::varchar(50), c.v[20]::varchar(50), c.v[21]::varchar(50), c.v[22]::varchar(50), c.v[23]::varchar(50), c.v[24]::varchar(50), c.v[25]::varchar(50),
               Ans_GetScore(s.Student_Id, NULL, Ar_Azmoon_Ref, Ar_xYear_Ref, 1)::varchar(50),
               a.AveClass::varchar(50), a.AvePaye::varchar(50)
          FROM Student s
          LEFT JOIN Cell c ON c.Student_Id = s.Student_Id
          CROSS JOIN ClassAverage a
         ORDER BY s.n) Rows
$$;
