-- Indexes of the deletion of a student with everything the database holds
-- about him (Ans_DelStudent): they come after the tables of every subsystem.

-- A member's rows are found by Student_Ref in each of these tables, both by
-- this deletion and by the foreign keys' checks when the member row goes.
CREATE INDEX IX_Ans_StdEnzebat_Student ON Ans_StdEnzebat (Student_Ref);
CREATE INDEX IX_Ans_TmpAverageClass_Student ON Ans_TmpAverageClass (Student_Ref);
CREATE INDEX IX_Ans_TmpAverageLesson_Student ON Ans_TmpAverageLesson (Student_Ref);
CREATE INDEX IX_Temp_KarnameTosifiScore_Student ON Temp_KarnameTosifiScore (Student_Ref);
CREATE INDEX IX_Ans_IncomeCall_Student ON Ans_IncomeCall (Student_Ref);
CREATE INDEX IX_Ans_IncomeCallDetail_Call ON Ans_IncomeCallDetail (Call_Ref);
CREATE INDEX IX_Sms_SMS_Student ON Sms_SMS (Student_Ref);
CREATE INDEX IX_Sms_RecSMS_Student ON Sms_RecSMS (Student_Ref);
CREATE INDEX IX_Sal_StdPayRoll_Student ON Sal_StdPayRoll (Student_Ref);
CREATE INDEX IX_Sal_Liquid_Student ON Sal_Liquid (Student_Ref);
CREATE INDEX IX_Sal_Check_Student ON Sal_Check (Student_Ref);
CREATE INDEX IX_Ans_BoofeFishes_Student ON Ans_BoofeFishes (Student_ID);
CREATE INDEX IX_Ans_Jeton_Student ON Ans_Jeton (Student_Id);
