-- 5.1: messages go out as flash messages unless said otherwise.
SELECT pg_temp.tlv_column('Sms_SMS', 'Flash', 'r_flag', '1');
GO
