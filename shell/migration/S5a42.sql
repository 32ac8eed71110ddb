-- 5.42: a catalogue lesson's tuition item.
SELECT pg_temp.tlv_column('Ans_LessonList', 'PayRoll_Ref', 'integer');
GO
DROP VIEW IF EXISTS vwLessonColList;
CREATE VIEW vwLessonColList AS
SELECT * FROM Ans_LessonList ORDER BY LessonName;
GO
-- sp_InsertPayRoleByVahedPaye belongs to the tuition routines.
