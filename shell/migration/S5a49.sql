-- 5.49: numbers the line must not send to.
SELECT pg_temp.tlv_column('Sms_SmsNumber', 'SMSNumber_BlackList', 'character varying(50)');
GO
-- IO_SMSGenerate: kept, in their current form, among the definitions.
