-- The report cards: the lines of the numeric and the descriptive card for
-- many students at once (one statement per card run, linked to the student
-- band), and the preparation of the analytic descriptive card.
--
-- Values follow the scores' rules once (300_scores_values.sql): a row counts
-- when it has a score that is not the absent mark and a ceiling above 0; a 0
-- counts. A row whose ceiling is 0 or missing has no value on 20 and is left
-- off the card. Only rows recorded in the student's current class count,
-- as in the prepared averages (320_scores_ranking.sql); a date range runs
-- from the first day 00:00 to the day after the last.

-- The numeric card's lines of the given students: one row per score row of
-- the student recorded in his current class in the year, of the exam
-- (Ar_Flag 0) or of the date range (Ar_Flag 1), whose lesson belongs to the
-- class's grade. Num is the text printed: the absent letter for -1, else the
-- score on 20 (Ar_ConvertToBist 1) or as typed. The class and grade means of
-- each lesson, the student's weighted average, total and sum, and the
-- lesson ranks of this station's last preparation (vw_RotbeLesson) come
-- with every line.
DROP FUNCTION IF EXISTS Ans_KarnameLines(integer[], varchar, integer, integer, integer, timestamp, timestamp, integer);
CREATE FUNCTION Ans_KarnameLines(
    Ar_Students integer[], Ar_IP varchar, Ar_xYear_Ref integer, Ar_Azmoon_Ref integer,
    Ar_Flag integer, Ar_DateAz timestamp, Ar_DateTa timestamp, Ar_ConvertToBist integer)
RETURNS TABLE (
    Azmoon_Ref integer, AzmoonName varchar, Student_Id integer, Student_Ref integer, Code double precision,
    Family varchar, Name varchar, FatherName varchar, TeachName varchar, ReshteName varchar, PayeName varchar,
    ClassName varchar, Class_Ref integer, Score_Id integer, Lesson_Id integer, LessonName varchar,
    LessonTitle varchar, LessonCodeAmoozesh varchar, KarnameRow integer, Zarib double precision, AzNum double precision,
    Description varchar, DateNum timestamp, Num_Asli double precision, ScoreDesc varchar, Num varchar,
    MianginClass double precision, MianginPaye double precision, Moadel double precision,
    Total double precision, Sum_Score double precision, Sum_Score_Desc varchar,
    GradeClass integer, GradePaye integer, CountClass_Std integer, CountPaye_Std integer)
LANGUAGE sql STABLE
-- Every part is joined by hashing: over a date range a card has hundreds of
-- lines, and the planner, not knowing how many students were chosen, would
-- otherwise look each line's means and ranks up in a loop over all of them,
-- or sort the year's rows to merge them. A year of a grade's rows is held
-- in memory rather than written out and read back. The plan is made anew on
-- every call, and compiling it to machine code costs more than the lines it
-- would speed up.
SET enable_nestloop = off
SET enable_mergejoin = off
SET work_mem = '128MB'
SET jit = off
AS $$
WITH chosen AS (
    SELECT s.Student_Id, s.Class_Ref, c.Paye_Ref
      FROM Ans_Student s
      JOIN Ans_Class c ON c.Class_Id = s.Class_Ref
     WHERE s.Student_Id = ANY (Ar_Students) AND s.PersonType = 0
),
-- The students of the chosen students' grades: every active one, for the
-- means, and the chosen ones whatever their state.
grade_members AS (
    SELECT s.Student_Id, s.Class_Ref, c.Paye_Ref, f_MemberActive(s.OutPutDate) AS Active,
           s.Student_Id = ANY (Ar_Students) AS Chosen
      FROM Ans_Student s
      JOIN Ans_Class c ON c.Class_Id = s.Class_Ref
     WHERE c.Paye_Ref IN (SELECT DISTINCT Paye_Ref FROM chosen)
       AND s.PersonType = 0 AND (f_MemberActive(s.OutPutDate) OR s.Student_Id = ANY (Ar_Students))
),
grade_students AS (
    SELECT Student_Id, Class_Ref, Paye_Ref FROM grade_members WHERE Active
),
-- Each lesson of the chosen grades once: its place on the card.
grade_lesson AS (
    SELECT x.Paye_Ref, x.LessonCodeAmoozesh_Ref, min(x.Lesson_Id) AS Lesson_Id, min(x.KarnameRow) AS KarnameRow
      FROM Ans_Lesson x
     WHERE x.Paye_Ref IN (SELECT DISTINCT Paye_Ref FROM chosen)
     GROUP BY x.Paye_Ref, x.LessonCodeAmoozesh_Ref
),
-- The grade members' rows of the year in scope, read once, student by student
-- through the index (with memory to spare the planner would rather read the
-- whole year's rows of the school). OnCard marks the rows printed on the cards:
-- a chosen student's, recorded in his current class, with a ceiling. One
-- column rather than three conditions keeps the planner from taking the
-- lines for a handful and hashing them instead of the small table they
-- meet. CardRow is the lesson's row on the student's card.
year_rows AS MATERIALIZED (
    SELECT g.Student_Id, g.Class_Ref AS Std_Class, g.Paye_Ref, g.Active, g.Chosen,
           g.Chosen AND sc.Class_Ref = g.Class_Ref AND sc.AzNum > 0 AS OnCard, sc.Score_Id, sc.Class_Ref,
           sc.LessonCodeAmoozesh_Ref, sc.Azmoon_Ref, sc.Num, sc.AzNum, sc.DateNum, sc.Description,
           coalesce(gl.KarnameRow, 0) AS CardRow
      FROM grade_members g
      JOIN Ans_Score sc ON sc.Student_Ref = g.Student_Id
      LEFT JOIN grade_lesson gl ON gl.Paye_Ref = g.Paye_Ref AND gl.LessonCodeAmoozesh_Ref = sc.LessonCodeAmoozesh_Ref
     WHERE sc.Student_Ref = ANY (ARRAY(SELECT Student_Id FROM grade_members))
       AND sc.xYear_Ref = Ar_xYear_Ref AND sc.Num IS NOT NULL
       AND CASE WHEN Ar_Flag = 1
                THEN sc.DateNum >= f_RangeStart(Ar_DateAz) AND sc.DateNum < f_RangeEnd(Ar_DateTa)
                ELSE sc.Azmoon_Ref = Ar_Azmoon_Ref END
),
-- Those that count, on 20.
in_scope AS (
    SELECT y.Student_Id, y.Std_Class, y.Paye_Ref, y.Class_Ref, y.LessonCodeAmoozesh_Ref,
           y.Num, f_ScoreOn20(y.Num, y.AzNum) AS On20, ll.Zarib
      FROM year_rows y
      JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = y.LessonCodeAmoozesh_Ref
     WHERE y.Active AND f_ScoreCounts(y.Num, y.AzNum) AND ll.Zarib <> 0
),
-- The class and grade means of each lesson and the chosen students'
-- figures, in one pass over the rows: a lesson's class mean and a student's
-- figures count the rows recorded in the student's current class, the grade
-- mean every row of the grade.
sums AS MATERIALIZED (
    SELECT GROUPING(i.Std_Class, i.Paye_Ref, i.Student_Id) AS Kind, i.Std_Class, i.Paye_Ref, i.Student_Id,
           i.LessonCodeAmoozesh_Ref,
           avg(i.On20) FILTER (WHERE i.Class_Ref = i.Std_Class) AS ClassMean,
           avg(i.On20) AS GradeMean,
           SUM(i.On20 * i.Zarib) FILTER (WHERE i.Class_Ref = i.Std_Class) AS Total,
           SUM(i.Zarib) FILTER (WHERE i.Class_Ref = i.Std_Class) AS Weights,
           SUM(i.Num) FILTER (WHERE i.Class_Ref = i.Std_Class) AS Sum_Score
      FROM in_scope i
     GROUP BY GROUPING SETS ((i.Std_Class, i.LessonCodeAmoozesh_Ref), (i.Paye_Ref, i.LessonCodeAmoozesh_Ref),
                             (i.Student_Id))
),
-- GROUPING() above: 3 for a class's lesson, 5 for a grade's, 6 for a student.
class_mean AS (
    SELECT Std_Class, LessonCodeAmoozesh_Ref, ClassMean AS Miangin
      FROM sums WHERE Kind = 3 AND ClassMean IS NOT NULL
),
grade_mean AS (
    SELECT Paye_Ref, LessonCodeAmoozesh_Ref, GradeMean AS Miangin FROM sums WHERE Kind = 5
),
student_total AS (
    SELECT t.Student_Id, f_CutAverage(t.Total / t.Weights)::double precision AS Moadel, t.Total, t.Sum_Score,
           RetScoreSumDesc(t.Sum_Score) AS Sum_Score_Desc
      FROM sums t
     WHERE t.Kind = 6 AND t.Weights IS NOT NULL AND t.Student_Id IN (SELECT Student_Id FROM chosen)
),
lesson_rank AS MATERIALIZED (
    SELECT vr.Student_Ref, vr.LessonCodeAmoozesh_Ref, vr.GradeClass, vr.GradePaye
      FROM vw_RotbeLesson vr
     WHERE vr.IpAddress = Ar_IP AND vr.Student_Ref = ANY (Ar_Students)
       AND (Ar_Flag = 1 OR vr.Azmoon_Ref = Ar_Azmoon_Ref)
),
class_count AS (
    SELECT Class_Ref, count(*)::integer AS n FROM grade_students GROUP BY Class_Ref
),
grade_count AS (
    SELECT Paye_Ref, count(*)::integer AS n FROM grade_students GROUP BY Paye_Ref
),
-- The teacher of each lesson in each chosen class: the greatest name of
-- the staff given it.
teacher AS (
    SELECT tl.Class_Ref, tl.LessonCodeAmoozesh_Ref, max(rtrim(t.Name) || ' ' || rtrim(t.Family)) AS TeachName
      FROM Ans_TeacherLesson tl
      JOIN Ans_Student t ON t.Student_Id = tl.Student_Ref
     WHERE tl.Class_Ref IN (SELECT DISTINCT Class_Ref FROM chosen)
       AND t.PersonType = 1 AND coalesce(t.Disable, 0) <> 1 AND coalesce(t.SMSFlag, 0) = 0
     GROUP BY tl.Class_Ref, tl.LessonCodeAmoozesh_Ref
),
-- What a line prints of its exam and score (the exam's name, the score's
-- level and text), found once per exam, score and ceiling. A line without an
-- exam finds its texts by NoExam, as a join matches no missing value.
line_text AS MATERIALIZED (
    SELECT d.NoExam, d.Exam, d.Num, d.AzNum, az.AzmoonName, RetScoreDesc(d.Num) AS ScoreDesc,
           CASE WHEN d.Num = -1 THEN 'غ'
                WHEN Ar_ConvertToBist = 1 THEN f_ScoreText(d.Num * 20 / d.AzNum)
                ELSE f_ScoreText(d.Num) END AS NumText
      FROM (SELECT DISTINCT Azmoon_Ref IS NULL AS NoExam, coalesce(Azmoon_Ref, 0) AS Exam, Num, AzNum
              FROM year_rows WHERE OnCard) d
      LEFT JOIN Ans_Azmoon az ON az.Azmoon_Id = d.Exam AND NOT d.NoExam
),
-- The chosen students' lines, each with its exam's name and its score's
-- texts. Ord is the line's place on the cards (by student, the lesson's row
-- on the card, date, score), found while the lines are narrow: the wide
-- lines below are then put in order by that one number.
lines AS (
    SELECT row_number() OVER (ORDER BY y.Student_Id, y.CardRow, y.DateNum, y.Score_Id) AS Ord,
           y.Student_Id, y.LessonCodeAmoozesh_Ref, y.Azmoon_Ref, tx.AzmoonName, y.Score_Id, y.Num, y.AzNum,
           y.DateNum, y.Description, tx.ScoreDesc, tx.NumText
      FROM year_rows y
      JOIN line_text tx ON tx.NoExam = (y.Azmoon_Ref IS NULL) AND tx.Exam = coalesce(y.Azmoon_Ref, 0)
                       AND tx.Num = y.Num AND tx.AzNum = y.AzNum
     WHERE y.OnCard
),
-- What a card prints once per student, and once per student and lesson
-- (the student's figures repeated on each of his lessons): each line then
-- takes all of them by one join.
student_info AS (
    SELECT s.Student_Id, s.Code, s.Family, s.Name, s.FatherName, s.Class_Ref, c.Paye_Ref,
           r.ReshteName, p.PayeName, c.ClassName, st.Moadel, st.Total, st.Sum_Score, st.Sum_Score_Desc,
           coalesce(cc.n, 0) AS CountClass, coalesce(gc.n, 0) AS CountPaye
      FROM chosen ch
      JOIN Ans_Student s ON s.Student_Id = ch.Student_Id
      JOIN Ans_Class c ON c.Class_Id = s.Class_Ref
      JOIN Ans_Paye p ON p.Paye_Id = c.Paye_Ref
      LEFT JOIN Ans_Reshte r ON r.Reshte_Id = p.Reshte_Ref
      LEFT JOIN student_total st ON st.Student_Id = s.Student_Id
      LEFT JOIN class_count cc ON cc.Class_Ref = s.Class_Ref
      LEFT JOIN grade_count gc ON gc.Paye_Ref = c.Paye_Ref
),
lesson_info AS MATERIALIZED (
    SELECT si.*, l.LessonCodeAmoozesh_Ref, l.Lesson_Id, l.KarnameRow, ll.LessonName, ll.LessonCodeAmoozesh,
           ll.Zarib, te.TeachName, cm.Miangin AS MianginClass, gm.Miangin AS MianginPaye, lr.GradeClass, lr.GradePaye
      FROM student_info si
      JOIN grade_lesson l ON l.Paye_Ref = si.Paye_Ref
      JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = l.LessonCodeAmoozesh_Ref
      LEFT JOIN teacher te ON te.Class_Ref = si.Class_Ref AND te.LessonCodeAmoozesh_Ref = l.LessonCodeAmoozesh_Ref
      LEFT JOIN class_mean cm ON cm.Std_Class = si.Class_Ref AND cm.LessonCodeAmoozesh_Ref = l.LessonCodeAmoozesh_Ref
      LEFT JOIN grade_mean gm ON gm.Paye_Ref = si.Paye_Ref AND gm.LessonCodeAmoozesh_Ref = l.LessonCodeAmoozesh_Ref
      LEFT JOIN lesson_rank lr ON lr.Student_Ref = si.Student_Id AND lr.LessonCodeAmoozesh_Ref = l.LessonCodeAmoozesh_Ref
)
SELECT sc.Azmoon_Ref, sc.AzmoonName::varchar, li.Student_Id, li.Student_Id, li.Code::double precision,
       li.Family::varchar, li.Name::varchar, li.FatherName::varchar,
       li.TeachName::varchar,
       li.ReshteName::varchar, li.PayeName::varchar, li.ClassName::varchar, li.Class_Ref::integer,
       sc.Score_Id, li.Lesson_Id, li.LessonName::varchar,
       CASE WHEN Ar_Flag = 1 THEN rtrim(li.LessonName) || ' - ' || rtrim(sc.AzmoonName) ELSE li.LessonName END::varchar,
       rtrim(li.LessonCodeAmoozesh)::varchar, coalesce(li.KarnameRow, 0)::integer, li.Zarib::double precision, sc.AzNum,
       sc.Description::varchar, sc.DateNum::timestamp, sc.Num, sc.ScoreDesc::varchar, sc.NumText::varchar,
       li.MianginClass, li.MianginPaye, li.Moadel, li.Total, li.Sum_Score,
       li.Sum_Score_Desc::varchar,
       li.GradeClass, li.GradePaye, li.CountClass, li.CountPaye
  FROM lines sc
  JOIN lesson_info li ON li.Student_Id = sc.Student_Id AND li.LessonCodeAmoozesh_Ref = sc.LessonCodeAmoozesh_Ref
 ORDER BY sc.Ord
$$;

-- The descriptive card's lines of the given students: their rows of the
-- exam recorded in their current class in the year that name a check-list
-- item and a level. The teacher is the greatest name among the staff given
-- the lesson in the class, as on the numeric card.
DROP FUNCTION IF EXISTS Ans_KarnameTosifiLines(integer[], integer, integer);
CREATE FUNCTION Ans_KarnameTosifiLines(Ar_Students integer[], Ar_xYear_Ref integer, Ar_Azmoon_Ref integer)
RETURNS TABLE (
    Azmoon_Ref integer, AzmoonName varchar, Student_Id integer, Student_Ref integer, Code double precision,
    Family varchar, Name varchar, FatherName varchar, ReshteName varchar, PayeName varchar, ClassName varchar,
    Score_Id integer, Lesson_Id integer, LessonName varchar, LessonCodeAmoozesh varchar, KarnameRow integer,
    TeachName varchar, ScoreTypeReal integer, CheckList_Ref integer, CheckListName varchar,
    CheckListDesc varchar, ScoreCode varchar, ScoreName varchar, Mokhafaf varchar, Description varchar)
LANGUAGE sql STABLE AS $$
SELECT sc.Azmoon_Ref, az.AzmoonName::varchar, s.Student_Id, s.Student_Id, s.Code::double precision,
       s.Family::varchar, s.Name::varchar, s.FatherName::varchar, r.ReshteName::varchar, p.PayeName::varchar,
       c.ClassName::varchar, sc.Score_Id, l.Lesson_Id, ll.LessonName::varchar,
       rtrim(ll.LessonCodeAmoozesh)::varchar, coalesce(l.KarnameRow, 0)::integer,
       (SELECT max(rtrim(t.Name) || ' ' || rtrim(t.Family))
          FROM Ans_TeacherLesson tl
          JOIN Ans_Student t ON t.Student_Id = tl.Student_Ref
         WHERE tl.Class_Ref = s.Class_Ref AND tl.LessonCodeAmoozesh_Ref = sc.LessonCodeAmoozesh_Ref
           AND t.PersonType = 1 AND coalesce(t.Disable, 0) <> 1 AND coalesce(t.SMSFlag, 0) = 0)::varchar,
       coalesce(c.ScoreType, 0)::integer, sc.CheckList_Ref, ck.CheckListName::varchar, ck.CheckListDesc::varchar,
       rtrim(lv.ScoreCode)::varchar, sc.ScoreName::varchar, rtrim(lv.Mokhafaf)::varchar, sc.Description::varchar
  FROM Ans_Student s
  JOIN Ans_Class c ON c.Class_Id = s.Class_Ref
  JOIN Ans_Paye p ON p.Paye_Id = c.Paye_Ref
  LEFT JOIN Ans_Reshte r ON r.Reshte_Id = p.Reshte_Ref
  JOIN Ans_Score sc ON sc.Student_Ref = s.Student_Id AND sc.Class_Ref = s.Class_Ref
  JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = sc.LessonCodeAmoozesh_Ref
  LEFT JOIN LATERAL (SELECT min(x.Lesson_Id) AS Lesson_Id, min(x.KarnameRow) AS KarnameRow
                       FROM Ans_Lesson x
                      WHERE x.Paye_Ref = c.Paye_Ref AND x.LessonCodeAmoozesh_Ref = sc.LessonCodeAmoozesh_Ref) l ON true
  LEFT JOIN Ans_Azmoon az ON az.Azmoon_Id = sc.Azmoon_Ref
  LEFT JOIN Ans_CheckList ck ON ck.CheckList_Id = sc.CheckList_Ref
  LEFT JOIN Ans_ScoreType lv ON rtrim(lv.ScoreName) = rtrim(sc.ScoreName)
 WHERE s.Student_Id = ANY (Ar_Students) AND s.PersonType = 0
   AND sc.xYear_Ref = Ar_xYear_Ref AND sc.Azmoon_Ref = Ar_Azmoon_Ref
   AND coalesce(sc.CheckList_Ref, 0) <> 0 AND coalesce(rtrim(sc.ScoreName), '') <> ''
 ORDER BY s.Student_Id, coalesce(l.KarnameRow, 0), ck.CheckListName, sc.Score_Id
$$;

-- The analytic descriptive card of the given students of one class, for one
-- exam: this station's rows of both work tables are replaced (other
-- stations' rows stay), in the caller's one transaction. Levels are taken
-- in the order of their names; the tables have room for six, and the names
-- of the levels beyond the sixth are returned (joined by " ، ", empty when
-- there are none) so the station can say which were left off. Counts are of the exam's descriptive rows of the year: in
-- the class (recorded there), and in every class of the grade.
CREATE OR REPLACE FUNCTION Ans_PrepareKarnameTosifi(
    Ar_IP varchar, Ar_StudentList integer[], Ar_Azmoon_Ref integer, Ar_xYear_Ref integer,
    Ar_Class_Ref integer, Ar_Paye_Ref integer)
RETURNS text LANGUAGE plpgsql AS $$
DECLARE
    v_levels varchar[] := ARRAY(SELECT ScoreName FROM Ans_ScoreType ORDER BY ScoreName);
BEGIN
    DELETE FROM Temp_KarnameTosifiScore WHERE IpAddress = Ar_IP;
    DELETE FROM Temp_KarnameTosifi WHERE IpAddress = Ar_IP;

    INSERT INTO Temp_KarnameTosifi (IpAddress, Student_Ref, ScoreName1, ScoreName2, ScoreName3, ScoreName4,
                                    ScoreName5, ScoreName6)
    SELECT DISTINCT Ar_IP, id, v_levels[1], v_levels[2], v_levels[3], v_levels[4], v_levels[5], v_levels[6]
      FROM unnest(Ar_StudentList) AS id
     WHERE id IS NOT NULL;

    INSERT INTO Temp_KarnameTosifiScore (IpAddress, Student_Ref, CheckList_Ref, LessonName, Amalkard)
    SELECT Ar_IP, sc.Student_Ref, sc.CheckList_Ref, left(ck.CheckListName, 50), sc.ScoreName
      FROM Ans_Score sc
      JOIN Ans_Student s ON s.Student_Id = sc.Student_Ref AND s.PersonType = 0
      LEFT JOIN Ans_CheckList ck ON ck.CheckList_Id = sc.CheckList_Ref
     WHERE sc.Student_Ref IN (SELECT Student_Ref FROM Temp_KarnameTosifi WHERE IpAddress = Ar_IP)
       AND sc.Azmoon_Ref = Ar_Azmoon_Ref AND sc.Class_Ref = Ar_Class_Ref AND sc.xYear_Ref = Ar_xYear_Ref
       AND coalesce(sc.CheckList_Ref, 0) <> 0 AND coalesce(rtrim(sc.ScoreName), '') <> ''
     ORDER BY s.Family, s.Name, sc.Student_Ref, ck.CheckListName, sc.Score_Id;

    WITH items AS (
        SELECT DISTINCT CheckList_Ref FROM Temp_KarnameTosifiScore WHERE IpAddress = Ar_IP
    ),
    counted AS (
        SELECT sc.CheckList_Ref, rtrim(sc.ScoreName) AS ScoreName,
               count(*) FILTER (WHERE sc.Class_Ref = Ar_Class_Ref)::integer AS InClass,
               count(*)::integer AS InPaye
          FROM Ans_Score sc
          JOIN Ans_Class c ON c.Class_Id = sc.Class_Ref
         WHERE c.Paye_Ref = Ar_Paye_Ref
           AND sc.Azmoon_Ref = Ar_Azmoon_Ref AND sc.xYear_Ref = Ar_xYear_Ref
           AND sc.CheckList_Ref IN (SELECT CheckList_Ref FROM items)
           AND coalesce(rtrim(sc.ScoreName), '') <> ''
         GROUP BY sc.CheckList_Ref, rtrim(sc.ScoreName)
    ),
    per_item AS (
        SELECT i.CheckList_Ref,
               array_agg(coalesce(k.InClass, 0) ORDER BY lv.n) AS InClass,
               array_agg(coalesce(k.InPaye, 0) ORDER BY lv.n) AS InPaye
          FROM items i
         CROSS JOIN unnest(v_levels[1:6]) WITH ORDINALITY AS lv(ScoreName, n)
          LEFT JOIN counted k ON k.CheckList_Ref = i.CheckList_Ref AND k.ScoreName = rtrim(lv.ScoreName)
         GROUP BY i.CheckList_Ref
    )
    UPDATE Temp_KarnameTosifiScore t
       SET ScoreName1 = v_levels[1], DarClass1 = p.InClass[1], DarPaye1 = p.InPaye[1],
           ScoreName2 = v_levels[2], DarClass2 = p.InClass[2], DarPaye2 = p.InPaye[2],
           ScoreName3 = v_levels[3], DarClass3 = p.InClass[3], DarPaye3 = p.InPaye[3],
           ScoreName4 = v_levels[4], DarClass4 = p.InClass[4], DarPaye4 = p.InPaye[4],
           ScoreName5 = v_levels[5], DarClass5 = p.InClass[5], DarPaye5 = p.InPaye[5],
           ScoreName6 = v_levels[6], DarClass6 = p.InClass[6], DarPaye6 = p.InPaye[6]
      FROM per_item p
     WHERE t.IpAddress = Ar_IP AND t.CheckList_Ref = p.CheckList_Ref;

    RETURN coalesce(array_to_string(v_levels[7:], ' ، '), '');
END
$$;
