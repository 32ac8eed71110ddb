-- 4.3: public voice messages; the ranking work tables; call details.
SELECT pg_temp.tlv_table('Ans_PublicSoundFile');
GO
SELECT pg_temp.tlv_table('Ans_TmpAverageClass');
GO
SELECT pg_temp.tlv_table('Ans_TmpAverageLesson');
GO
SELECT pg_temp.tlv_column('Ans_IncomeCallDetail', 'xFlag', 'integer');
SELECT pg_temp.tlv_column('Ans_IncomeCallDetail', 'ID_Ref', 'character(13)');
GO
-- SetTempAverage, SetTempAverageLesson, vwStudentList and vwTeacherList:
-- their current form belongs in the definitions.
