-- 5.6: date routines of the attendance reports (MDateStr, Str_DayOfWeek_Num:
-- their current form belongs in the definitions); the row-by-row attendance
-- report.
SELECT pg_temp.tlv_grant(ARRAY['ActAnsIOSatrReport']);
GO
