-- 5.28: a student's rank in his class and grade.
SELECT pg_temp.tlv_column('Ans_TmpAverageClass', 'RotbeStd_Class', 'integer');
SELECT pg_temp.tlv_column('Ans_TmpAverageClass', 'RotbeStd_Paye', 'integer');
GO
-- SetTempAverage: its current form belongs in the definitions.
