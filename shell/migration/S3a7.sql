-- 3.7: SMS auto-replies and server settings; the credit history.
SELECT pg_temp.tlv_column('Sms_MsgPublic', 'Code_Id', 'character(13)');
SELECT pg_temp.tlv_column('Sms_MsgPublic', 'NameE', 'character varying(50)');
SELECT pg_temp.tlv_column('Sms_MsgPublic', 'NameF', 'character varying(50)');
SELECT pg_temp.tlv_column('Sms_MsgPublic', 'Msg', 'text');
SELECT pg_temp.tlv_column('Sms_MsgPublic', 'xFlag', 'smallint', '0');
SELECT pg_temp.tlv_column('Sms_MsgPublic', 'Disable', 'smallint', '0');
GO
SELECT pg_temp.tlv_column('Sms_Setup', 'FirstSms', 'character varying(1000)');
SELECT pg_temp.tlv_column('Sms_Setup', 'EndSms', 'character varying(1000)');
SELECT pg_temp.tlv_column('Sms_Setup', 'ActiveSmsServer', 'smallint', '0');
SELECT pg_temp.tlv_column('Sms_Setup', 'ActiveIVRServer', 'smallint', '0');
SELECT pg_temp.tlv_column('Sms_Setup', 'ActiveAutoSms', 'smallint');
SELECT pg_temp.tlv_column('Sms_Setup', 'StatusRecive', 'smallint', '0');
GO
SELECT pg_temp.tlv_column('Sms_SMS', 'LenSms', 'r_name');
GO
SELECT pg_temp.tlv_table('Sms_Balance');
GO
-- Sms_AnalyzSMS and Sms_RetReq: their current form belongs in the
-- definitions.
