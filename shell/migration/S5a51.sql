-- 5.51: punches by member.
CREATE INDEX IF NOT EXISTS IXStd_Ans_IO ON Ans_IO (Student_Ref);
GO
