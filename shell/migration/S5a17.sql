-- 5.17: members' names as Unicode text; the tuition columns and sex.
SELECT pg_temp.tlv_column('Ans_Student', 'Name', 'character varying(50)');
SELECT pg_temp.tlv_column('Ans_Student', 'Family', 'character varying(50)');
SELECT pg_temp.tlv_column('Ans_Student', 'FatherName', 'character varying(50)');
SELECT pg_temp.tlv_column('Ans_Student', 'ModerName', 'character varying(50)');
GO
SELECT pg_temp.tlv_column('Ans_Student', 'CodePosti', 'character(10)');
SELECT pg_temp.tlv_column('Ans_Student', 'ChapDast', 'integer', '0');
SELECT pg_temp.tlv_column('Ans_Student', 'WantService', 'integer', '0');
SELECT pg_temp.tlv_column('Ans_Student', 'Section_Ref', 'character varying(50)');
SELECT pg_temp.tlv_column('Ans_Student', 'Sex', 'smallint', '1');
GO
