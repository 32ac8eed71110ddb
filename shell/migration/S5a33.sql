-- 5.33: a setting whose value is one of the SMS line numbers is no longer
-- read under its old key.
UPDATE Str_Config c SET xValue = '0'
 WHERE rtrim(c.xDescription) IN (SELECT rtrim(n.SMSNumber) FROM Sms_SmsNumber n)
   AND c.xValue IS DISTINCT FROM '0';
GO
