-- 5.58: the canteen: tokens, swipes and receipts.
SELECT pg_temp.tlv_table('Ans_BoofeFishes');
GO
SELECT pg_temp.tlv_table('Ans_BoofeIO');
GO
CREATE INDEX IF NOT EXISTS IX_Ans_BoofeIO ON Ans_BoofeIO (xDate);
GO
CREATE INDEX IF NOT EXISTS IXStd_Ans_BoofeIO ON Ans_BoofeIO (Student_Ref);
GO
SELECT pg_temp.tlv_table('Ans_Jeton');
GO
SELECT pg_temp.tlv_grant(ARRAY['ActBoofeJeton', 'ActReportJeton', 'ActSettingBoofe']);
GO
-- BoofeIo_Insert (the trigger) and sp_CreateJeton: their current form belongs
-- in the definitions.
