-- 5.41: the SMS server's proxy.
SELECT pg_temp.tlv_column('Sms_Setup', 'Proxy_IP', 'character varying(20)');
SELECT pg_temp.tlv_column('Sms_Setup', 'Proxy_Port', 'integer');
SELECT pg_temp.tlv_column('Sms_Setup', 'Proxy_UserName', 'character varying(50)');
SELECT pg_temp.tlv_column('Sms_Setup', 'Proxy_Password', 'character varying(50)');
SELECT pg_temp.tlv_column('Sms_Setup', 'Proxy_Use', 'integer');
GO
