-- 5.49: numbers the line must not send to.
SELECT pg_temp.tlv_column('Sms_SmsNumber', 'SMSNumber_BlackList', 'character varying(50)');
GO
-- IO_SMSGenerate: its current form belongs in the definitions.
