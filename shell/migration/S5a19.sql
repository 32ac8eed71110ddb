-- 5.19: staff offered by the pick lists.
DROP VIEW IF EXISTS vwTeacherList;
CREATE VIEW vwTeacherList AS
SELECT s.*, g.GroupName
  FROM Ans_Student s
  LEFT JOIN tbl_GroupKari g ON g.Group_ID = s.Group_Ref
 WHERE s.PersonType = 1 AND coalesce(s.Disable, 0) <> 1 AND coalesce(s.SMSFlag, 0) = 0
 ORDER BY s.Family;
GO
