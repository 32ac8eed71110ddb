-- 3.5: descriptive scoring. Schools choose their score type, the evaluation
-- levels get their table and scores take the layout that holds either a
-- number or a level.
SELECT pg_temp.tlv_column('Ans_Center', 'ScoreType', 'r_flag', '0');
GO
SELECT pg_temp.tlv_table('Ans_ScoreType');
GO
SELECT pg_temp.tlv_column('Ans_Score', 'Student_Ref', 'integer');
SELECT pg_temp.tlv_column('Ans_Score', 'xYear_Ref', 'integer');
SELECT pg_temp.tlv_column('Ans_Score', 'LessonCodeAmoozesh_Ref', 'character(13)');
SELECT pg_temp.tlv_column('Ans_Score', 'Azmoon_Ref', 'integer');
SELECT pg_temp.tlv_column('Ans_Score', 'Class_Ref', 'integer');
SELECT pg_temp.tlv_column('Ans_Score', 'User_Ref', 'integer');
SELECT pg_temp.tlv_column('Ans_Score', 'ScoreName', 'character varying(50)');
SELECT pg_temp.tlv_column('Ans_Score', 'Num', 'double precision');
SELECT pg_temp.tlv_column('Ans_Score', 'DateSabt', 'timestamp(3) without time zone');
SELECT pg_temp.tlv_column('Ans_Score', 'DateNum', 'timestamp(3) without time zone');
SELECT pg_temp.tlv_column('Ans_Score', 'AzNum', 'double precision', '20');
SELECT pg_temp.tlv_column('Ans_Score', 'SendMail', 'smallint', '0');
SELECT pg_temp.tlv_column('Ans_Score', 'ReadNum', 'integer');
GO
-- vwCenterList: its current form belongs in the definitions.
SELECT pg_temp.tlv_fkey('Ans_Score', 'FK_Ans_Score_Ans_Year', 'xYear_Ref', 'Ans_Year', 'xYear_Id', 'CASCADE');
SELECT pg_temp.tlv_fkey('Ans_Score', 'FK_Ans_Score_Ans_Azmoon', 'Azmoon_Ref', 'Ans_Azmoon', 'Azmoon_Id', 'CASCADE');
SELECT pg_temp.tlv_fkey('Ans_Score', 'FK_Ans_Score_Lev_User', 'User_Ref', 'Lev_User', 'User_id', 'CASCADE');
CREATE INDEX IF NOT EXISTS IX_Ans_Score ON Ans_Score (Student_Ref);
GO
CREATE INDEX IF NOT EXISTS IX_Ans_Score_1 ON Ans_Score (Azmoon_Ref);
GO
