-- 3.9: attendance weekdays of members, SMS line and contests.
SELECT pg_temp.tlv_column('Ans_Student', 'Sat', 'r_name');
SELECT pg_temp.tlv_column('Ans_Student', 'Sun', 'r_name');
SELECT pg_temp.tlv_column('Ans_Student', 'Mon', 'r_name');
SELECT pg_temp.tlv_column('Ans_Student', 'Tue', 'r_name');
SELECT pg_temp.tlv_column('Ans_Student', 'Wed', 'r_name');
SELECT pg_temp.tlv_column('Ans_Student', 'Thu', 'r_name');
SELECT pg_temp.tlv_column('Ans_Student', 'Fri', 'r_name');
GO
SELECT pg_temp.tlv_column('Sms_Setup', 'LastSMSID', 'integer');
GO
SELECT pg_temp.tlv_column('Sms_RecSMS', 'Web_ID', 'integer');
GO
SELECT pg_temp.tlv_column('Sms_SMS', 'Flash', 'r_flag', '1');
GO
SELECT pg_temp.tlv_table('Sms_Election');
GO
SELECT pg_temp.tlv_table('Sms_SmsNumber');
GO
-- vwStudentDef: its current form belongs in the definitions.
