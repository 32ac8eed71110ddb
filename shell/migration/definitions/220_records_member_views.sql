-- Member views that show the attendance work group.

DROP VIEW IF EXISTS vwTeacherList, vwStudentList_All, vwStudentList CASCADE;

-- Every grade with its structure, its classes and their active students: a
-- grade without classes, or a class without active students, gives one row
-- with empty member columns. Students whose class is missing are left out.
CREATE VIEW vwStudentList AS
SELECT s.Student_Id, s.Class_ref, s.Code, s.Name, s.Family, s.FatherName, s.Ident, s.MelliCode,
       s.BirthDate, s.InputDate, s.OutPutDate, s.Password, s.PrintKart, s.KartNumber, s.Tel1, s.Tel2,
       s.Mobile, s.Address, s.Description, s.VIP1, s.VIP2, s.VIP3, s.Email, s.EmailSend, s.IOSend,
       s.FatherJobName_Ref, s.FatherJobTel, s.FatherJobAddress, s.FatherMobile,
       s.ModerName, s.ModerJobName_Ref, s.ModerJobTel, s.ModerJobAddress, s.ModerMobile,
       s.ShiftName_Ref, cl.ClassName, p.PayeName, r.ReshteName, r.Reshte_Id, sh.ShakheName, sh.Shakhe_Id,
       c.CenterName, c.Center_Id, p.Paye_Id, s.DocHealth, s.ActiveYet, s.PersonType,
       s.KartNumber AS KartCode39, s.IDIO, g.GroupName, s.WantService, s.CodePosti, s.Section_Ref,
       s.ChapDast, s.Sex
  FROM Ans_Paye p
  LEFT JOIN Ans_Reshte r ON r.Reshte_Id = p.Reshte_Ref
  LEFT JOIN Ans_Shakhe sh ON sh.Shakhe_Id = r.Shakhe_Ref
  LEFT JOIN Ans_Center c ON c.Center_Id = sh.Center_Ref
  LEFT JOIN Ans_Class cl ON cl.Paye_Ref = p.Paye_Id
  LEFT JOIN Ans_Student s ON s.Class_ref = cl.Class_Id AND s.PersonType = 0
        AND (s.OutPutDate IS NULL OR s.OutPutDate::date IN (DATE '1900-01-01', DATE '1899-12-30'))
  LEFT JOIN tbl_GroupKari g ON g.Group_ID = s.Group_Ref;

-- Every student, discharged ones and those without a class included.
CREATE VIEW vwStudentList_All AS
SELECT s.Student_Id, s.Class_ref, s.Code, s.Name, s.Family, s.FatherName, s.Ident, s.MelliCode,
       s.BirthDate, s.InputDate, s.OutPutDate, s.Password, s.PrintKart, s.KartNumber, s.Tel1, s.Tel2,
       s.Mobile, s.Address, s.Description, s.VIP1, s.VIP2, s.VIP3, s.Email, s.EmailSend, s.IOSend,
       s.FatherJobName_Ref, s.FatherJobTel, s.FatherJobAddress, s.FatherMobile,
       s.ModerName, s.ModerJobName_Ref, s.ModerJobTel, s.ModerJobAddress, s.ModerMobile,
       s.ShiftName_Ref, cl.ClassName, p.PayeName, r.ReshteName, r.Reshte_Id, sh.ShakheName, sh.Shakhe_Id,
       c.CenterName, c.Center_Id, p.Paye_Id, s.DocHealth, s.ActiveYet, s.PersonType,
       s.KartNumber AS KartCode39, s.IDIO, g.GroupName, s.WantService, s.CodePosti, s.Section_Ref,
       s.ChapDast, s.Sex
  FROM Ans_Student s
  LEFT JOIN Ans_Class cl ON cl.Class_Id = s.Class_ref
  LEFT JOIN Ans_Paye p ON p.Paye_Id = cl.Paye_Ref
  LEFT JOIN Ans_Reshte r ON r.Reshte_Id = p.Reshte_Ref
  LEFT JOIN Ans_Shakhe sh ON sh.Shakhe_Id = r.Shakhe_Ref
  LEFT JOIN Ans_Center c ON c.Center_Id = sh.Center_Ref
  LEFT JOIN tbl_GroupKari g ON g.Group_ID = s.Group_Ref
 WHERE s.PersonType = 0;

-- Staff that the pick lists offer: neither disabled nor kept for SMS only.
CREATE VIEW vwTeacherList AS
SELECT s.*, g.GroupName
  FROM Ans_Student s
  LEFT JOIN tbl_GroupKari g ON g.Group_ID = s.Group_Ref
 WHERE s.PersonType = 1 AND coalesce(s.Disable, 0) <> 1 AND coalesce(s.SMSFlag, 0) = 0
 ORDER BY s.Family;
