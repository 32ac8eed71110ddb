-- 5.3: member codes are numbers with decimals, card numbers text.
SELECT pg_temp.tlv_column('Ans_Student', 'Code', 'double precision');
SELECT pg_temp.tlv_column('Ans_Student', 'KartNumber', 'character varying(50)');
GO
CREATE INDEX IF NOT EXISTS IX_Ans_Student_Code ON Ans_Student (Code);
GO
CREATE INDEX IF NOT EXISTS IX_Ans_Student_KartNumber ON Ans_Student (KartNumber);
GO
-- vwStudentDef, vwStudentList, vwTeacher and vwTeacherList: their current
-- form belongs in the definitions.
