-- 5.23: the lesson averages report.
SELECT pg_temp.tlv_grant(ARRAY['ActAnsRepMoadelDuroos']);
GO
