-- Indexes of the SMS reports. The sent report reads the queue by send time
-- (a month out of years of rows); deleting a queued row frees the punches
-- that told of it; the received report ties only the messages that have no
-- member yet to one and lists them by the sender's time.
CREATE INDEX IX_Sms_SMS_AutoSendDate ON Sms_SMS (AutoSendDate);
CREATE INDEX IX_Ans_IO_SMS_Ref ON Ans_IO (SMS_Ref) WHERE SMS_Ref IS NOT NULL;
CREATE INDEX IX_Sms_RecSMS_NoMember ON Sms_RecSMS (RecSms_Id) WHERE COALESCE(Student_Ref, 0) = 0;
CREATE INDEX IX_Sms_RecSMS_RealDate ON Sms_RecSMS (RealDate);
