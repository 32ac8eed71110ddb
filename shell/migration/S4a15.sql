-- 4.15: a member may have the same discipline event more than once.
ALTER TABLE Ans_StdEnzebat DROP CONSTRAINT IF EXISTS IX_Ans_StdEnzebat;
DROP INDEX IF EXISTS IX_Ans_StdEnzebat;
GO
-- IO_InsertSMS: its current form belongs in the definitions.
