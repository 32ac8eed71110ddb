-- Indexes of the main window's dashboard, which counts the SMS queue, the
-- received messages and the day's calls every 5 seconds on every station.
-- Each index holds only the rows one count reads, so a count costs the same
-- with years of sent messages and logged calls behind it.

-- Messages the SMS server has neither sent nor given up, by send time.
CREATE INDEX IX_Sms_SMS_Waiting ON Sms_SMS (AutoSendDate) INCLUDE (Send_FeedBack, TryNo, TryMax)
    WHERE COALESCE(Send_FeedBack, 0) IN (0, -1) AND COALESCE(TryNo, 0) <> TryMax;
CREATE INDEX IX_Sms_SMS_Invalid ON Sms_SMS (Sms_Id) WHERE IsValid = 1;
CREATE INDEX IX_Sms_RecSMS_Unread ON Sms_RecSMS (RecSms_Id) WHERE COALESCE(Flag, 0) = 0;
CREATE INDEX IX_Ans_IncomeCall_StartTime ON Ans_IncomeCall (StartTime);
