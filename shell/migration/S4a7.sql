-- 4.7: introduction letters.
SELECT pg_temp.tlv_table('Ans_Introduction');
GO
CREATE INDEX IF NOT EXISTS IX_Ans_Introduction_Student ON Ans_Introduction (Student_Ref);
GO
