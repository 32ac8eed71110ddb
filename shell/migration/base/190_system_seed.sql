-- Rows every new database starts with.

INSERT INTO Str_DbVersion (Major, Minor, Release, Build) VALUES (5, 62, 0, 0);

-- This program is system 1; its owner row.
INSERT INTO Str_Center (Center_Id, CenterName) VALUES (1, 'Telvarino');
INSERT INTO Str_System (System_Id, SystemName, Center_Ref) VALUES (1, 'Telvarino', 1);
SELECT setval(pg_get_serial_sequence('str_center', 'center_id'), 1);

-- The built-in administrator (user 100100) logs in with the name and
-- password of "Pass.txt", never through this row: it has no password, so no
-- database login can match it, and it is left out of the rights editors
-- (Disable 1; he holds every right without grants). It exists so that the
-- rows he writes (audit log, scores, queued messages) satisfy their foreign
-- keys.
INSERT INTO Lev_User (User_id, UserLogName, UserPass, UserOrGrp, Disable, Remote, Admin, YearForm)
VALUES (100100, '100100', NULL, 0, 1, 0, 1, 1);

-- The default text of the discipline SMS.
INSERT INTO Str_Config (xValue, xDescription)
VALUES ('SMS_Enzebat', 'ولي دانش آموز *ن* *ف* عملکرد " *ع* " در *ت* براي فرزند شما ثبت شد');
