-- 5.52: follow-up of daily reports.
SELECT pg_temp.tlv_column('Ans_ReportStd', 'NiazBePeigiri', 'smallint', '0');
SELECT pg_temp.tlv_column('Ans_ReportStd', 'MasoolPeigiri', 'character varying(50)');
SELECT pg_temp.tlv_column('Ans_ReportStd', 'Description', 'character varying(300)');
GO
SELECT pg_temp.tlv_grant(ARRAY['ActAnsReportStudentReport']);
GO
