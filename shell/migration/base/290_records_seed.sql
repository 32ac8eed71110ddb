-- A new database holds one school, as the full reset leaves it; the school
-- window fills in its name and details.
INSERT INTO Ans_Center (CenterName, ModirName, SmsNumber, TelIVR, ScoreType)
VALUES ('مدرسه تاويلو', ' ', '3000', '021', 0);
