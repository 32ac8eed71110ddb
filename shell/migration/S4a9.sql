-- 4.9: check-list items in their current layout; the scores' key to them.
SELECT pg_temp.tlv_column('Ans_CheckList', 'LessonCodeAmoozesh_Ref', 'character(13)');
SELECT pg_temp.tlv_column('Ans_CheckList', 'CheckListCode', 'character(13)');
SELECT pg_temp.tlv_column('Ans_CheckList', 'CheckListName', 'character varying(300)');
SELECT pg_temp.tlv_column('Ans_CheckList', 'Disable', 'smallint', '0');
SELECT pg_temp.tlv_column('Ans_CheckList', 'CheckListCode_Sazman', 'character(13)');
SELECT pg_temp.tlv_column('Ans_CheckList', 'CheckListDesc', 'character varying(300)');
GO
SELECT pg_temp.tlv_fkey('Ans_CheckList', 'FK_Ans_CheckList_Ans_LessonList', 'LessonCodeAmoozesh_Ref',
                        'Ans_LessonList', 'LessonCodeAmoozesh', 'CASCADE');
SELECT pg_temp.tlv_fkey('Ans_Score', 'FK_Ans_Score_Ans_CheckList', 'CheckList_Ref', 'Ans_CheckList', 'CheckList_Id',
                        'CASCADE');
GO
