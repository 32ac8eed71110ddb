-- 5.35: every queued message asks for a delivery report.
UPDATE Sms_SMS SET IsNeedDelivery = 1 WHERE IsNeedDelivery IS DISTINCT FROM 1;
GO
