-- 5.14: a daily report's type.
SELECT pg_temp.tlv_fkey('Ans_ReportStd', 'FK_Ans_ReportStd_Ans_ReportType', 'ReportType_Ref', 'Ans_ReportType',
                        'ReportType_Id', 'CASCADE');
GO
SELECT pg_temp.tlv_grant(ARRAY['ActAnsReportStudent']);
GO
