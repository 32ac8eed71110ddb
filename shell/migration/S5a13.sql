-- 5.13: daily reports on members.
SELECT pg_temp.tlv_table('Ans_ReportType');
GO
SELECT pg_temp.tlv_table('Ans_ReportStd');
GO
CREATE INDEX IF NOT EXISTS IX_Ans_ReportStd_Student ON Ans_ReportStd (Student_Ref);
GO
CREATE INDEX IF NOT EXISTS IX_Ans_ReportStd_Type ON Ans_ReportStd (ReportType_Ref);
GO
