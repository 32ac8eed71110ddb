-- 5.26: settings as key and value; the default text of the discipline SMS;
-- delivery counts; the scanned picture report.
SELECT pg_temp.tlv_column('Str_Config', 'xValue', 'character varying(100)');
SELECT pg_temp.tlv_column('Str_Config', 'xDescription', 'character varying(300)');
GO
CREATE INDEX IF NOT EXISTS IX_Str_Config_xValue ON Str_Config (lower(rtrim(xValue)));
GO
INSERT INTO Str_Config (xValue, xDescription)
SELECT 'SMS_Enzebat', 'ولي دانش آموز *ن* *ف* عملکرد " *ع* " در *ت* براي فرزند شما ثبت شد'
 WHERE NOT EXISTS (SELECT 1 FROM Str_Config WHERE lower(rtrim(xValue)) = 'sms_enzebat');
GO
SELECT pg_temp.tlv_column('Sms_SMS', 'DeliveryCount', 'r_number', '0');
GO
SELECT pg_temp.tlv_grant(ARRAY['ActAnsRepScanPic']);
GO
