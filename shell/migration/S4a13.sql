-- 4.13: the ranking work tables keep the date of the scores.
SELECT pg_temp.tlv_column('Ans_TmpAverageClass', 'DateNum', 'timestamp(3) without time zone');
GO
SELECT pg_temp.tlv_column('Ans_TmpAverageLesson', 'DateNum', 'timestamp(3) without time zone');
GO
-- SetTempAverage (5.28), SetTempAverageLesson (5.32), IO_InsertSMS (5.7) and
-- vw_RotbeLesson (4.16) belong to the score and attendance routines.
