-- 5.11: score report, overall tuition report, card management.
SELECT pg_temp.tlv_grant(ARRAY['ActScoreReport', 'ActSalRepColi', 'ActAnsIOManageKart']);
GO
