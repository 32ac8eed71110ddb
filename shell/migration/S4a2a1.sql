-- 4.2.1: an exam code occurs once per school.
CREATE UNIQUE INDEX IF NOT EXISTS IX_Ans_Azmoon ON Ans_Azmoon (lower(AzmoonCode), Center_Ref) WITH (fillfactor = 90);
GO
-- Sms_LessonSms: its current form belongs in the definitions.
