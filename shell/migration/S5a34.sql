-- 5.34: delivery flag of queued messages; existing rows get 1.
DO $$
BEGIN
    IF pg_temp.tlv_column('Sms_SMS', 'DeliveryFlag', 'r_number', '1') THEN
        UPDATE Sms_SMS SET DeliveryFlag = 1;
    END IF;
END
$$;
GO
