-- 5.0: the settings table keeps the last message id received on the SMS
-- line; the SMS queue knows its group sending and line; a member's
-- dependants follow him.
SELECT pg_temp.tlv_table('Str_Config');
GO
INSERT INTO Str_Config (xValue, xDescription)
SELECT 'LastSMSID', s.LastSMSID::text
  FROM (SELECT LastSMSID FROM Sms_Setup WHERE LastSMSID IS NOT NULL LIMIT 1) s
 WHERE NOT EXISTS (SELECT 1 FROM Str_Config c WHERE lower(rtrim(c.xValue)) = 'lastsmsid');
GO
-- The delivery states are renumbered once, when the queue takes its new
-- columns: sent (1) becomes 3, then "sending" (-1) becomes 1.
DO $$
BEGIN
    PERFORM pg_temp.tlv_column('Sms_SMS', 'SMSGroup_Ref', 'r_id');
    IF pg_temp.tlv_column('Sms_SMS', 'SMSNumber', 'character varying(50)') THEN
        UPDATE Sms_SMS SET Send_FeedBack = 3 WHERE Send_FeedBack = 1;
        UPDATE Sms_SMS SET Send_FeedBack = 1 WHERE Send_FeedBack = -1;
    END IF;
END
$$;
GO
SELECT pg_temp.tlv_fkey('Ans_Score', 'FK_Score_Student', 'Student_Ref', 'Ans_Student', 'Student_Id', 'CASCADE', 'CASCADE');
SELECT pg_temp.tlv_fkey('Ans_Introduction', 'FK_Ans_Introduction_Ans_Student', 'Student_Ref', 'Ans_Student', 'Student_Id',
                        'CASCADE', 'CASCADE');
SELECT pg_temp.tlv_fkey('Ans_TeacherLesson', 'FK_Ans_TeacherLesson_Ans_Student', 'Student_Ref', 'Ans_Student',
                        'Student_Id', 'CASCADE', 'CASCADE');
SELECT pg_temp.tlv_fkey('Ans_IncomeCall', 'FK_Ans_IncomeCall_Ans_Student', 'Student_Ref', 'Ans_Student', 'Student_Id',
                        'CASCADE', 'CASCADE');
SELECT pg_temp.tlv_fkey('Ans_StdEnzebat', 'FK_Ans_StdEnzebat_Ans_Student', 'Student_Ref', 'Ans_Student', 'Student_Id',
                        'CASCADE', 'CASCADE');
SELECT pg_temp.tlv_fkey('Ans_StudentHistory', 'FK_Ans_StudentHistory_Ans_Student', 'Student_Ref', 'Ans_Student',
                        'Student_Id', 'CASCADE', 'CASCADE');
SELECT pg_temp.tlv_fkey('Prs_Employment', 'FK_Prs_Employment_Ans_Student', 'Student_Ref', 'Ans_Student', 'Student_Id',
                        'CASCADE', 'CASCADE');
-- Deleting a work group leaves its members without one.
SELECT pg_temp.tlv_fkey('Ans_Student', 'FK_Ans_Student_tbl_GroupKari', 'Group_Ref', 'tbl_GroupKari', 'Group_ID',
                        'CASCADE', 'SET NULL');
GO
-- Ans_ModerList and Sms_AnalyzSMS: their current form belongs in the
-- definitions.
