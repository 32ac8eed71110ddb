-- 4.15: a member may have the same discipline event more than once.
ALTER TABLE Ans_StdEnzebat DROP CONSTRAINT IF EXISTS IX_Ans_StdEnzebat;
DROP INDEX IF EXISTS IX_Ans_StdEnzebat;
GO
-- IO_InsertSMS (5.7) belongs to the attendance routines.
