-- 4.13: the ranking work tables keep the date of the scores.
SELECT pg_temp.tlv_column('Ans_TmpAverageClass', 'DateNum', 'timestamp(3) without time zone');
GO
SELECT pg_temp.tlv_column('Ans_TmpAverageLesson', 'DateNum', 'timestamp(3) without time zone');
GO
-- SetTempAverage, SetTempAverageLesson, IO_InsertSMS and vw_RotbeLesson:
-- their current form belongs in the definitions.
