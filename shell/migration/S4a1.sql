-- 4.1: attendance: SMS rules, work groups and their calendars, holidays and
-- shifts; the old device tables go.
SELECT pg_temp.tlv_table('Ans_IOSMSSeting');
GO
SELECT pg_temp.tlv_table('tbl_GroupKari');
GO
SELECT pg_temp.tlv_table('tbl_Shifts');
GO
SELECT pg_temp.tlv_table('tbl_GroupKariDtl');
GO
SELECT pg_temp.tlv_table('tbl_Holiday');
GO
DROP TABLE IF EXISTS onlycard;
DROP TABLE IF EXISTS persons;
DROP TABLE IF EXISTS readers;
DROP TABLE IF EXISTS stations;
GO
SELECT pg_temp.tlv_column('Ans_Center', 'MobileModir', 'r_phone');
GO
SELECT pg_temp.tlv_column('Ans_IO', 'SMS_Ref', 'r_id');
SELECT pg_temp.tlv_column('Ans_IO', 'Enz_Ref', 'r_id');
GO
SELECT pg_temp.tlv_column('Ans_Student', 'Group_Ref', 'r_id');
GO
SELECT pg_temp.tlv_column('Lev_User', 'YearForm', 'r_flag', '1');
GO
SELECT pg_temp.tlv_column('Ans_Year', 'xYearTa', 'r_name');
GO
SELECT pg_temp.tlv_column('Ans_StdEnzebat', 'xDelete', 'smallint', '0');
GO
SELECT pg_temp.tlv_fkey('Ans_Student', 'FK_Ans_Student_tbl_GroupKari', 'Group_Ref', 'tbl_GroupKari', 'Group_ID',
                        'CASCADE', 'SET NULL');
CREATE INDEX IF NOT EXISTS IX_Ans_Student_Group ON Ans_Student (Group_Ref);
GO
-- Members' sex comes with their layout of 5.17, after the tuition columns.
-- Str_MiladiToShamsiStr, vwStudentDef, vwTeacher, vwTeacherList,
-- IO_JOBSMSGenerate, IO_SMSGenerate, Sms_AnalyzSMS and Str_MinuteTo_HM: their
-- current form belongs in the definitions. The scheduled job IO_SMSControl:
-- with the attendance jobs.
