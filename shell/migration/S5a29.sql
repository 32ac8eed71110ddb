-- 5.29: the line's name is entered again; the web service.
UPDATE Sms_SmsNumber SET SMSName = NULL WHERE SMSName IS NOT NULL;
GO
SELECT pg_temp.tlv_grant(ARRAY['ActWebService']);
GO
