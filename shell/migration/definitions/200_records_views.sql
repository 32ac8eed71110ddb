-- Views of the school records that the windows read. A member is active
-- while OutPutDate is empty: NULL or one of the zero dates (1900-01-01 of
-- the old server, 1899-12-30 of the old client).

DROP VIEW IF EXISTS vwJobList, vwMaxPrsKart, vwMaxStdKart, vwMaxPrsCode, vwMaxStdCode, vwStudent_TeacherList,
    vwTeacher, vwStudentDef, vwStdVahed, vwTeacherLessonList, vwLesson, vwLessonList, vwLessonColList,
    vwAzmoonList, vwClass, vwPaye, vwReshte, vwShakhe, vwClassList, vwPayeList, vwReshteList, vwShakheList,
    vwCenterList CASCADE;

CREATE VIEW vwCenterList AS
SELECT * FROM Ans_Center ORDER BY CenterName;

CREATE VIEW vwShakheList AS
SELECT Shakhe_Id, Center_Ref, ShakheName FROM Ans_Shakhe;

CREATE VIEW vwReshteList AS
SELECT Reshte_Id, Shakhe_Ref, ReshteName FROM Ans_Reshte;

CREATE VIEW vwPayeList AS
SELECT Paye_Id, Reshte_Ref, PayeName FROM Ans_Paye;

CREATE VIEW vwClassList AS
SELECT cl.*,
       coalesce(a1.AzmoonName, '')::varchar(50) AS AzmoonName1,
       coalesce(a2.AzmoonName, '')::varchar(50) AS AzmoonName2,
       coalesce(a3.AzmoonName, '')::varchar(50) AS AzmoonName3,
       coalesce(a4.AzmoonName, '')::varchar(50) AS AzmoonName4
  FROM Ans_Class cl
  LEFT JOIN Ans_Azmoon a1 ON a1.Azmoon_Id = cl.Azmoon_Ref1
  LEFT JOIN Ans_Azmoon a2 ON a2.Azmoon_Id = cl.Azmoon_Ref2
  LEFT JOIN Ans_Azmoon a3 ON a3.Azmoon_Id = cl.Azmoon_Ref3
  LEFT JOIN Ans_Azmoon a4 ON a4.Azmoon_Id = cl.Azmoon_Ref4;

CREATE VIEW vwShakhe AS
SELECT sh.Shakhe_Id, sh.Center_Ref, sh.ShakheName, c.CenterName, c.Center_Id
  FROM Ans_Shakhe sh
  LEFT JOIN Ans_Center c ON c.Center_Id = sh.Center_Ref;

CREATE VIEW vwReshte AS
SELECT r.Reshte_Id, r.Shakhe_Ref, r.ReshteName, sh.ShakheName, c.CenterName, c.Center_Id
  FROM Ans_Reshte r
  LEFT JOIN Ans_Shakhe sh ON sh.Shakhe_Id = r.Shakhe_Ref
  LEFT JOIN Ans_Center c ON c.Center_Id = sh.Center_Ref;

CREATE VIEW vwPaye AS
SELECT p.Paye_Id, p.Reshte_Ref, p.PayeName, r.ReshteName, sh.ShakheName, c.CenterName, c.Center_Id
  FROM Ans_Paye p
  LEFT JOIN Ans_Reshte r ON r.Reshte_Id = p.Reshte_Ref
  LEFT JOIN Ans_Shakhe sh ON sh.Shakhe_Id = r.Shakhe_Ref
  LEFT JOIN Ans_Center c ON c.Center_Id = sh.Center_Ref;

CREATE VIEW vwClass AS
SELECT cl.Class_Id, cl.Paye_Ref, cl.ClassName, p.PayeName, r.ReshteName, sh.ShakheName, c.CenterName,
       c.Center_Id, cl.CallTimeAz, cl.CallTimeTa, cl.ScoreType
  FROM Ans_Class cl
  LEFT JOIN Ans_Paye p ON p.Paye_Id = cl.Paye_Ref
  LEFT JOIN Ans_Reshte r ON r.Reshte_Id = p.Reshte_Ref
  LEFT JOIN Ans_Shakhe sh ON sh.Shakhe_Id = r.Shakhe_Ref
  LEFT JOIN Ans_Center c ON c.Center_Id = sh.Center_Ref;

CREATE VIEW vwAzmoonList AS
SELECT * FROM Ans_Azmoon;

CREATE VIEW vwLessonColList AS
SELECT * FROM Ans_LessonList ORDER BY LessonName;

CREATE VIEW vwLessonList AS
SELECT l.Lesson_Id, l.LessonCodeAmoozesh_Ref, l.Paye_Ref, l.KarnameRow, l.Disable,
       ll.LessonName, ll.HadeGhabuli, ll.LessonCode
  FROM Ans_Lesson l
  JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = l.LessonCodeAmoozesh_Ref
 ORDER BY l.LessonCodeAmoozesh_Ref;

CREATE VIEW vwLesson AS
SELECT l.Lesson_Id, l.LessonCodeAmoozesh_Ref, ll.LessonName, l.Paye_Ref, p.PayeName, r.ReshteName,
       sh.ShakheName, c.CenterName, l.KarnameRow, l.Disable, ll.HadeGhabuli, ll.LessonCode
  FROM Ans_Lesson l
  JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = l.LessonCodeAmoozesh_Ref
  JOIN Ans_Paye p ON p.Paye_Id = l.Paye_Ref
  JOIN Ans_Reshte r ON r.Reshte_Id = p.Reshte_Ref
  JOIN Ans_Shakhe sh ON sh.Shakhe_Id = r.Shakhe_Ref
  JOIN Ans_Center c ON c.Center_Id = sh.Center_Ref;

-- Teachers' lessons of listed teachers (staff neither disabled nor SMS-only).
CREATE VIEW vwTeacherLessonList AS
SELECT tl.LessonCodeAmoozesh_Ref, ll.LessonName, s.Center_Ref, tl.Class_Ref, tl.Student_Ref AS Student_REF,
       s.Name, s.Family, s.Code, tl.TeacherLesson_Id
  FROM Ans_TeacherLesson tl
  JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = tl.LessonCodeAmoozesh_Ref
  JOIN Ans_Student s ON s.Student_Id = tl.Student_Ref
 WHERE s.PersonType = 1 AND coalesce(s.Disable, 0) <> 1 AND coalesce(s.SMSFlag, 0) = 0;

CREATE VIEW vwStdVahed AS
SELECT v.Vahed_ID, v.Student_Ref, v.LessonCodeAmoozesh_Ref, v.xYear_Ref, v.Class_Ref, ll.LessonName, ll.Zarib
  FROM Ans_StdVahed v
  LEFT JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = v.LessonCodeAmoozesh_Ref;

-- The active students; the student record window edits through it.
CREATE VIEW vwStudentDef AS
SELECT s.Student_Id, s.Group_Ref, s.Class_ref, s.Code, s.Name, s.Family, s.FatherName, s.Ident, s.MelliCode,
       s.BirthDate, s.InputDate, s.OutPutDate, s.Password, s.PrintKart, s.KartNumber, s.Tel1, s.Tel2,
       s.Mobile, s.Address, s.Description, s.VIP1, s.VIP2, s.VIP3, s.Email, s.EmailSend, s.IOSend,
       s.FatherJobName_Ref, s.FatherJobTel, s.FatherJobAddress, s.FatherMobile,
       s.ModerName, s.ModerJobName_Ref, s.ModerJobTel, s.ModerJobAddress, s.ModerMobile,
       s.ShiftName_Ref, s.DocHealth, s.ActiveYet, s.PersonType,
       s.Sat, s.Sun, s.Mon, s.Tue, s.Wed, s.Thu, s.Fri,
       s.ChapDast, s.WantService, s.CodePosti, s.Section_Ref, s.Center_Ref
  FROM Ans_Student s
 WHERE s.PersonType = 0
   AND (s.OutPutDate IS NULL OR s.OutPutDate::date IN (DATE '1900-01-01', DATE '1899-12-30'));

-- Every staff member; the staff window edits through it.
CREATE VIEW vwTeacher AS
SELECT * FROM Ans_Student WHERE PersonType = 1;

-- Every member of both kinds, active or not, with the structure above his
-- class and his card number as a Code 39 text.
CREATE VIEW vwStudent_TeacherList AS
SELECT s.Student_Id, s.Class_ref, s.Code, s.Name, s.Family, s.FatherName, s.Ident, s.MelliCode,
       s.BirthDate, s.InputDate, s.OutPutDate, s.Password, s.PrintKart, s.KartNumber, s.Tel1, s.Tel2,
       s.Mobile, s.Address, s.Description, s.VIP1, s.VIP2, s.VIP3, s.Email, s.EmailSend, s.IOSend,
       s.FatherJobName_Ref, s.FatherJobTel, s.FatherJobAddress, s.FatherMobile,
       s.ModerName, s.ModerJobName_Ref, s.ModerJobTel, s.ModerJobAddress, s.ModerMobile,
       s.ShiftName_Ref, cl.ClassName, p.PayeName, r.ReshteName, r.Reshte_Id, sh.ShakheName, sh.Shakhe_Id,
       c.CenterName, c.Center_Id, p.Paye_Id, s.DocHealth, s.ActiveYet, s.PersonType,
       ('*' || CASE WHEN btrim(s.KartNumber) ~ '^[0-9]{1,18}$' THEN btrim(s.KartNumber)::numeric::text
                    ELSE btrim(s.KartNumber) END || '*')::varchar(52) AS KartCode39
  FROM Ans_Student s
  LEFT JOIN Ans_Class cl ON cl.Class_Id = s.Class_ref
  LEFT JOIN Ans_Paye p ON p.Paye_Id = cl.Paye_Ref
  LEFT JOIN Ans_Reshte r ON r.Reshte_Id = p.Reshte_Ref
  LEFT JOIN Ans_Shakhe sh ON sh.Shakhe_Id = r.Shakhe_Ref
  LEFT JOIN Ans_Center c ON c.Center_Id = sh.Center_Ref;

-- Next member code: the highest code of all members plus one (1 when none).
CREATE VIEW vwMaxStdCode AS
SELECT coalesce(max(Code), 0) + 1 AS MaxStdCode FROM Ans_Student;

CREATE VIEW vwMaxPrsCode AS
SELECT coalesce(max(Code), 0) + 1 AS MaxPrsCode FROM Ans_Student;

-- Next card number: the highest whole-number card number of the active
-- members plus one (1 when none). Card numbers that are not whole numbers
-- are passed over rather than failing the new record.
CREATE VIEW vwMaxStdKart AS
SELECT coalesce(max(btrim(KartNumber)::bigint), 0) + 1 AS MaxStdKart
  FROM Ans_Student
 WHERE btrim(KartNumber) ~ '^[0-9]{1,18}$'
   AND (OutPutDate IS NULL OR OutPutDate::date IN (DATE '1900-01-01', DATE '1899-12-30'));

CREATE VIEW vwMaxPrsKart AS
SELECT coalesce(max(btrim(KartNumber)::bigint), 0) + 1 AS MaxPrsKart
  FROM Ans_Student
 WHERE btrim(KartNumber) ~ '^[0-9]{1,18}$'
   AND (OutPutDate IS NULL OR OutPutDate::date IN (DATE '1900-01-01', DATE '1899-12-30'));

CREATE VIEW vwJobList AS
SELECT JobName FROM Str_Job ORDER BY JobName;
