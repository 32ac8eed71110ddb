-- 4.2.11: the education office's codes of levels and check-list items; the
-- pass mark of a lesson.
SELECT pg_temp.tlv_column('Ans_ScoreType', 'ScoreCode_Sazman', 'character(13)');
GO
SELECT pg_temp.tlv_column('Ans_CheckList', 'CheckListCode_Sazman', 'character(13)');
SELECT pg_temp.tlv_column('Ans_CheckList', 'CheckListDesc', 'character varying(300)');
GO
SELECT pg_temp.tlv_column('Ans_LessonList', 'HadeGhabuli', 'r_amount');
GO
DROP VIEW IF EXISTS vwLesson;
CREATE VIEW vwLesson AS
SELECT l.Lesson_Id, l.LessonCodeAmoozesh_Ref, ll.LessonName, l.Paye_Ref, p.PayeName, r.ReshteName,
       sh.ShakheName, c.CenterName, l.KarnameRow, l.Disable, ll.HadeGhabuli, ll.LessonCode
  FROM Ans_Lesson l
  JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = l.LessonCodeAmoozesh_Ref
  JOIN Ans_Paye p ON p.Paye_Id = l.Paye_Ref
  JOIN Ans_Reshte r ON r.Reshte_Id = p.Reshte_Ref
  JOIN Ans_Shakhe sh ON sh.Shakhe_Id = r.Shakhe_Ref
  JOIN Ans_Center c ON c.Center_Id = sh.Center_Ref;
GO
DROP VIEW IF EXISTS vwLessonList;
CREATE VIEW vwLessonList AS
SELECT l.Lesson_Id, l.LessonCodeAmoozesh_Ref, l.Paye_Ref, l.KarnameRow, l.Disable,
       ll.LessonName, ll.HadeGhabuli, ll.LessonCode
  FROM Ans_Lesson l
  JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = l.LessonCodeAmoozesh_Ref
 ORDER BY l.LessonCodeAmoozesh_Ref;
GO
-- vwLessonColList: current form in 5.42.
