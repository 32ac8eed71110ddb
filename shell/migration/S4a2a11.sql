-- 4.2.11: the education office's codes of levels and check-list items; the
-- pass mark of a lesson.
SELECT pg_temp.tlv_column('Ans_ScoreType', 'ScoreCode_Sazman', 'character(13)');
GO
SELECT pg_temp.tlv_column('Ans_CheckList', 'CheckListCode_Sazman', 'character(13)');
SELECT pg_temp.tlv_column('Ans_CheckList', 'CheckListDesc', 'character varying(300)');
GO
SELECT pg_temp.tlv_column('Ans_LessonList', 'HadeGhabuli', 'r_amount');
GO
-- vwLessonColList: its current form belongs in the definitions.
