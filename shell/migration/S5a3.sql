-- 5.3: member codes are numbers with decimals, card numbers text.
SELECT pg_temp.tlv_column('Ans_Student', 'Code', 'double precision');
SELECT pg_temp.tlv_column('Ans_Student', 'KartNumber', 'character varying(50)');
GO
CREATE INDEX IF NOT EXISTS IX_Ans_Student_Code ON Ans_Student (Code);
GO
CREATE INDEX IF NOT EXISTS IX_Ans_Student_KartNumber ON Ans_Student (KartNumber);
GO
DROP VIEW IF EXISTS vwStdVahed;
CREATE VIEW vwStdVahed AS
SELECT v.Vahed_ID, v.Student_Ref, v.LessonCodeAmoozesh_Ref, v.xYear_Ref, v.Class_Ref, ll.LessonName, ll.Zarib
  FROM Ans_StdVahed v
  LEFT JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = v.LessonCodeAmoozesh_Ref;
GO
DROP VIEW IF EXISTS vwStudent_TeacherList;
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
GO
DROP VIEW IF EXISTS vwTeacherLessonList;
CREATE VIEW vwTeacherLessonList AS
SELECT tl.LessonCodeAmoozesh_Ref, ll.LessonName, s.Center_Ref, tl.Class_Ref, tl.Student_Ref AS Student_REF,
       s.Name, s.Family, s.Code, tl.TeacherLesson_Id
  FROM Ans_TeacherLesson tl
  JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = tl.LessonCodeAmoozesh_Ref
  JOIN Ans_Student s ON s.Student_Id = tl.Student_Ref
 WHERE s.PersonType = 1 AND coalesce(s.Disable, 0) <> 1 AND coalesce(s.SMSFlag, 0) = 0;
GO
-- vwStudentDef (5.24), vwStudentList (5.36), vwTeacher (5.17),
-- vwTeacherList (5.19): later.
