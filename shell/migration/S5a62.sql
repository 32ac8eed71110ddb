-- 5.62: the audit log's station code holds a dotted IPv4 address (up to 15
-- characters) like every other station code.
SELECT pg_temp.tlv_column('Ans_Log', 'Ip', 'character varying(50)');
GO

-- 5.62: indexes of the main window's dashboard.
CREATE INDEX IF NOT EXISTS IX_Sms_SMS_Waiting ON Sms_SMS (AutoSendDate) INCLUDE (Send_FeedBack, TryNo, TryMax)
    WHERE COALESCE(Send_FeedBack, 0) IN (0, -1) AND COALESCE(TryNo, 0) <> TryMax;
CREATE INDEX IF NOT EXISTS IX_Sms_SMS_Invalid ON Sms_SMS (Sms_Id) WHERE IsValid = 1;
CREATE INDEX IF NOT EXISTS IX_Sms_RecSMS_Unread ON Sms_RecSMS (RecSms_Id) WHERE COALESCE(Flag, 0) = 0;
CREATE INDEX IF NOT EXISTS IX_Ans_IncomeCall_StartTime ON Ans_IncomeCall (StartTime);
GO
