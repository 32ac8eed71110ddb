-- Averages and ranks prepared ahead of a report card. Each station keeps its
-- own rows (told apart by the station code), and preparing a grade replaces
-- only that station's rows of that grade, so a report card of several grades
-- prepares them one after the other.
--
-- A row enters an average when it counts (f_ScoreCounts: a score, not the
-- absent mark, a ceiling above 0) and its lesson weighs something (Zarib not
-- 0 and not NULL). Only rows recorded in the student's current class count.
-- A date range runs from the first day 00:00 to the day after the last.
--
-- A year's rows of a grade are some 80,000, which the planner takes for a few
-- hundred (a student's rows pass several filters at once): the lessons' weights
-- are read once into a hashed table rather than looked up row by row, and the
-- grouping sorts in memory.

-- The rows that enter a grade's averages: its active students' rows of the
-- year, recorded in their current class, of the exam or of the date range,
-- that count, each on 20 with its lesson's weight. A plain SQL function, so
-- the planner writes it into each caller's statement.
CREATE OR REPLACE FUNCTION f_GradeAverageRows(
    Ar_Paye_Ref integer, Ar_xYear_Ref integer, Ar_Azmoon_Ref integer,
    Ar_Flag integer, Ar_DateAz timestamp, Ar_DateTa timestamp)
RETURNS TABLE (Student_Id integer, LessonCodeAmoozesh_Ref char(13), On20 double precision,
               Zarib double precision, DateNum timestamp)
LANGUAGE sql STABLE AS $$
    WITH ll AS MATERIALIZED (SELECT LessonCodeAmoozesh, Zarib FROM Ans_LessonList WHERE Zarib <> 0)
    SELECT s.Student_Id, sc.LessonCodeAmoozesh_Ref, f_ScoreOn20(sc.Num, sc.AzNum), ll.Zarib, sc.DateNum
      FROM Ans_Class c
      JOIN Ans_Student s ON s.Class_Ref = c.Class_Id
      JOIN Ans_Score sc ON sc.Student_Ref = s.Student_Id AND sc.Class_Ref = s.Class_Ref
      JOIN ll ON ll.LessonCodeAmoozesh = sc.LessonCodeAmoozesh_Ref
     WHERE c.Paye_Ref = Ar_Paye_Ref
       AND s.PersonType = 0 AND f_MemberActive(s.OutPutDate)
       AND sc.xYear_Ref = Ar_xYear_Ref
       AND f_ScoreCounts(sc.Num, sc.AzNum)
       AND CASE WHEN Ar_Flag = 1
                THEN sc.DateNum >= f_RangeStart(Ar_DateAz) AND sc.DateNum < f_RangeEnd(Ar_DateTa)
                ELSE sc.Azmoon_Ref = Ar_Azmoon_Ref END
$$;

CREATE OR REPLACE FUNCTION SetTempAverage(
    Ar_Class_Ref integer, Ar_IP varchar, Ar_xYear_Ref integer, Ar_Azmoon_Ref integer,
    Ar_Flag integer, Ar_DateAz timestamp, Ar_DateTa timestamp)
RETURNS void LANGUAGE plpgsql SET work_mem = '64MB' AS $$
DECLARE
    v_paye integer := (SELECT Paye_Ref FROM Ans_Class WHERE Class_Id = Ar_Class_Ref);
BEGIN
    DELETE FROM Ans_TmpAverageClass WHERE IPAddress = Ar_IP AND Paye_Ref = v_paye;
    INSERT INTO Ans_TmpAverageClass (IPAddress, Azmoon_Ref, Paye_Ref, Class_Ref, Student_Ref, Code, Name,
                                     Family, FatherName, Average, RotbeStd_Class, RotbeStd_Paye)
    -- Grouped by the student alone: his names are joined to the few
    -- averages, not compared row by row.
    WITH sums AS (
        SELECT r.Student_Id, f_CutAverage(SUM(r.On20 * r.Zarib) / SUM(r.Zarib))::double precision AS Average
          FROM f_GradeAverageRows(v_paye, Ar_xYear_Ref, Ar_Azmoon_Ref, Ar_Flag, Ar_DateAz, Ar_DateTa) r
         GROUP BY r.Student_Id
    )
    SELECT Ar_IP, Ar_Azmoon_Ref, v_paye, s.Class_Ref, s.Student_Id, s.Code, s.Name, s.Family, s.FatherName,
           a.Average,
           rank() OVER (PARTITION BY s.Class_Ref ORDER BY a.Average DESC),
           rank() OVER (ORDER BY a.Average DESC)
      FROM sums a
      JOIN Ans_Student s ON s.Student_Id = a.Student_Id
     ORDER BY s.Class_Ref, a.Average DESC;
END
$$;

-- Each student's weighted score on 20 in each lesson, with the date of its
-- latest row. Not cut here: vw_RotbeLesson ranks the cut value.
CREATE OR REPLACE FUNCTION SetTempAverageLesson(
    Ar_Class_Ref integer, Ar_IP varchar, Ar_xYear_Ref integer, Ar_Azmoon_Ref integer,
    Ar_Flag integer, Ar_DateAz timestamp, Ar_DateTa timestamp)
RETURNS void LANGUAGE plpgsql SET work_mem = '64MB' AS $$
DECLARE
    v_paye integer := (SELECT Paye_Ref FROM Ans_Class WHERE Class_Id = Ar_Class_Ref);
BEGIN
    DELETE FROM Ans_TmpAverageLesson WHERE IpAddress = Ar_IP AND Paye_Ref = v_paye;
    INSERT INTO Ans_TmpAverageLesson (IpAddress, Azmoon_Ref, Paye_Ref, Class_Ref, Student_Ref, Code, Name,
                                      Family, FatherName, LessonCodeAmoozesh_Ref, Grade, DateNum)
    WITH sums AS (
        SELECT r.Student_Id, r.LessonCodeAmoozesh_Ref, SUM(r.On20 * r.Zarib) / SUM(r.Zarib) AS Grade,
               max(r.DateNum) AS DateNum
          FROM f_GradeAverageRows(v_paye, Ar_xYear_Ref, Ar_Azmoon_Ref, Ar_Flag, Ar_DateAz, Ar_DateTa) r
         GROUP BY r.Student_Id, r.LessonCodeAmoozesh_Ref
    )
    SELECT Ar_IP, Ar_Azmoon_Ref, v_paye, s.Class_Ref, s.Student_Id, s.Code, s.Name, s.Family, s.FatherName,
           a.LessonCodeAmoozesh_Ref, a.Grade, a.DateNum
      FROM sums a
      JOIN Ans_Student s ON s.Student_Id = a.Student_Id
     ORDER BY s.Class_Ref, s.Family;
END
$$;

-- Dense ranks of each lesson's cut score, within one station's preparation:
-- among the grade's rows (GradePaye) and the class's (GradeClass). Readers
-- choose their station's rows; the station code is in every partition, so
-- such a filter reaches the table.
DROP VIEW IF EXISTS vw_RotbeLesson CASCADE;
CREATE VIEW vw_RotbeLesson AS
SELECT t.*,
       dense_rank() OVER (PARTITION BY t.IpAddress, t.Paye_Ref, t.LessonCodeAmoozesh_Ref
                          ORDER BY f_CutAverage(t.Grade) DESC)::integer AS GradePaye,
       dense_rank() OVER (PARTITION BY t.IpAddress, t.Class_Ref, t.LessonCodeAmoozesh_Ref
                          ORDER BY f_CutAverage(t.Grade) DESC)::integer AS GradeClass
  FROM Ans_TmpAverageLesson t
 WHERE t.Grade IS NOT NULL;

-- One student's weighted average for the ranking list: the rows recorded in
-- the class given (the student's current one) in the year, of one exam, or
-- when no exam is given of the date range; on 20 when Ar_Scaled is 1, else
-- as they were typed. A routine of its own so the list runs it once per
-- student with the student's rows found by index, and the planner does not
-- take the list for a costly statement.
CREATE OR REPLACE FUNCTION f_RankingAverage(
    Ar_Student_Ref integer, Ar_Class_Ref integer, Ar_xYear_Ref integer, Ar_Azmoon_Ref integer,
    Ar_DateAz timestamp, Ar_DateTa timestamp, Ar_Scaled integer)
RETURNS double precision LANGUAGE plpgsql STABLE COST 20 AS $$
BEGIN
    RETURN (SELECT SUM(CASE WHEN Ar_Scaled = 1 THEN sm.Num * 20 / sm.AzNum ELSE sm.Num END * llm.Zarib)
                   / SUM(llm.Zarib)
              FROM Ans_Score sm
              JOIN Ans_LessonList llm ON llm.LessonCodeAmoozesh = sm.LessonCodeAmoozesh_Ref
             WHERE sm.Student_Ref = Ar_Student_Ref AND sm.Class_Ref = Ar_Class_Ref
               AND sm.xYear_Ref = Ar_xYear_Ref
               AND f_ScoreCounts(sm.Num, sm.AzNum) AND llm.Zarib <> 0
               AND CASE WHEN Ar_Azmoon_Ref IS NOT NULL THEN sm.Azmoon_Ref = Ar_Azmoon_Ref
                        ELSE sm.DateNum >= Ar_DateAz AND sm.DateNum < Ar_DateTa END);
END
$$;
