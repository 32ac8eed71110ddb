-- 5.39: the score workbook report.
SELECT pg_temp.tlv_grant(ARRAY['ActAnsRepExcellScore']);
GO
