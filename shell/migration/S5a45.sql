-- 5.45: the payments report.
SELECT pg_temp.tlv_grant(ARRAY['ActSalRepPardakht']);
GO
