-- 5.40: punches by date; the camp satisfaction report.
CREATE INDEX IF NOT EXISTS IX_Ans_IO ON Ans_IO (xDate);
GO
SELECT pg_temp.tlv_grant(ARRAY['ActAnsRepRezayatOrdu']);
GO
