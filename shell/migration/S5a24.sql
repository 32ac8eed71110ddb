-- 5.24: a member without a school belongs to the last one.
UPDATE Ans_Student SET Center_Ref = (SELECT max(Center_Id) FROM Ans_Center) WHERE Center_Ref IS NULL;
GO
DROP VIEW IF EXISTS vwStudentDef;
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
GO
