-- A database as an older version left it: what the versions after 3.5
-- brought is missing or has its older form, and the tables that the scripts
-- change hold rows.

-- Views of the later versions.
DROP VIEW vwCenterList, vwUser, vwPersonel, vwPersonelList, vwMaxStdCode, vwMaxPrsCode, vwMaxStdKart,
          vwLesson, vwLessonList, vwLessonColList, vwStdVahed, vwTeacherLessonList, vwStudentDef,
          vwTeacher, vwTeacherList, vwStudentList, vwStudentList_All;
-- Kept on purpose: vwStudent_TeacherList and vwMaxPrsKart stand on the member
-- columns whose type changes, vwLog on the audit log's station code.

-- Routines of the later versions (those of other subsystems, when present).
DROP FUNCTION IF EXISTS Str_MiladiToShamsiStr, MDateStr, f_ShamsiToMiladi, Str_DayOfWeek_Num,
    Sms_AnalyzSMS, Sms_RetReq, Ans_ModerList, Ans_GetScore, IO_JOBSMSGenerate, IO_SMSGenerate, Str_MinuteTo_HM,
    Ans_CreateGrpScoreList, Sms_LessonSms, SetTempAverage, SetTempAverageLesson, IO_InsertSMS,
    Ans_ClassScoreList, f_CutDecimal, sp_InsertPayRoleByVahedPaye, Sms_EnzebatSms, Sms_InOutSms,
    SMS_SendSMSGroup, f_GetMobileStudent, IO_BalanceInOut, RetScoreDesc, RetScoreSumDesc, sp_CreateJeton,
    Str_GetShortTime CASCADE;
DROP VIEW IF EXISTS vw_RotbeLesson;

-- Tables of the later versions.
DROP TABLE Ans_IOSMSSeting, tbl_GroupKariDtl, tbl_Holiday, tbl_Shifts, Ans_Introduction,
           Ans_PublicSoundFile, Ans_TmpAverageClass, Ans_TmpAverageLesson, tbl_ClockRecord,
           Sal_Check, Sal_Liquid, Sal_PayRoll, Sal_PayRollGroup, Sal_Section, Sal_StdPayRoll,
           Ans_ReportStd, Ans_ReportType, Ans_SumScoreDesc, Temp_KarnameTosifi, Temp_KarnameTosifiScore,
           Ans_BoofeFishes, Ans_BoofeIO, Ans_Jeton, Sms_Balance, Sms_Election, Sms_SmsNumber, Str_Config;
DROP TABLE tbl_GroupKari CASCADE;
ALTER TABLE Ans_Score DROP COLUMN Description, DROP COLUMN CheckList_Ref,
                      DROP CONSTRAINT FK_Score_Student;
DROP TABLE Ans_CheckList;
-- The devices of the old attendance.
CREATE TABLE readers (id integer);
CREATE TABLE onlycard (id integer);

-- Columns of the later versions.
ALTER TABLE Ans_Center DROP COLUMN MobileModir;
ALTER TABLE Ans_Student DROP COLUMN Sex, DROP COLUMN Section_Ref, DROP COLUMN WantService, DROP COLUMN ChapDast,
                        DROP COLUMN CodePosti;
ALTER TABLE Lev_User DROP COLUMN YearForm;
ALTER TABLE Ans_Year DROP COLUMN xYearTa;
ALTER TABLE Ans_LessonList DROP COLUMN PayRoll_Ref, DROP COLUMN HadeGhabuli;
ALTER TABLE Ans_ScoreType DROP COLUMN Mokhafaf, DROP COLUMN ScoreCode_Sazman;
ALTER TABLE Prs_Employment DROP COLUMN Center_Ref;
ALTER TABLE Sms_SMS DROP COLUMN DeliveryFlag, DROP COLUMN SMSNumber, ALTER COLUMN Flash DROP DEFAULT;
ALTER TABLE Sms_Setup DROP COLUMN Proxy_IP, DROP COLUMN Proxy_Port, DROP COLUMN Proxy_UserName,
                      DROP COLUMN Proxy_Password, DROP COLUMN Proxy_Use;
ALTER TABLE Ans_IO DROP COLUMN SMS_Ref, DROP COLUMN Enz_Ref;
ALTER TABLE Ans_StdEnzebat DROP COLUMN xDelete, ADD CONSTRAINT IX_Ans_StdEnzebat UNIQUE (Student_Ref, Enz_Ref, xDate);
ALTER TABLE Ans_Enzebat DROP CONSTRAINT IX_Ans_Enzebat;
ALTER TABLE Ans_Student ADD CONSTRAINT CK_Ans_Student CHECK (PersonType IN (0, 1));

-- Older column types, under the views that stay.
DO $$
DECLARE
    members text := pg_get_viewdef('vwstudent_teacherlist');
    cards text := pg_get_viewdef('vwmaxprskart');
    log text := pg_get_viewdef('vwlog');
BEGIN
    DROP VIEW vwStudent_TeacherList, vwMaxPrsKart, vwLog;
    ALTER TABLE Ans_Student ALTER COLUMN Code TYPE integer USING Code::integer,
                            ALTER COLUMN KartNumber TYPE varchar(13),
                            ALTER COLUMN Name TYPE varchar(30);
    ALTER TABLE Ans_Log ALTER COLUMN Ip TYPE varchar(13);
    EXECUTE 'CREATE VIEW vwStudent_TeacherList AS ' || members;
    EXECUTE 'CREATE VIEW vwMaxPrsKart AS ' || cards;
    EXECUTE 'CREATE VIEW vwLog AS ' || log;
END
$$;

-- Older indexes and keys.
DROP INDEX IX_Ans_Azmoon, IX_Ans_IO, IXStd_Ans_IO;
ALTER TABLE Ans_TeacherLesson DROP CONSTRAINT FK_Ans_TeacherLesson_Ans_Student,
    ADD CONSTRAINT FK_Ans_TeacherLesson_Ans_Student FOREIGN KEY (Student_Ref) REFERENCES Ans_Student (Student_Id);

-- Rows the scripts move.
INSERT INTO Ans_Student (Student_Id, Code, KartNumber, Name, PersonType) VALUES (1, 7, '1001', 'الف', 0),
                                                                                (2, 8, '1002', 'ب', 1);
INSERT INTO Sms_SMS (Sms_Id, Msg, Send_FeedBack) VALUES (1, 'a', 1), (2, 'b', -1), (3, 'c', 0);
