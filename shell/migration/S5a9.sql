-- 5.9: tuition.
SELECT pg_temp.tlv_table('Sal_PayRollGroup');
GO
SELECT pg_temp.tlv_table('Sal_PayRoll');
GO
SELECT pg_temp.tlv_table('Sal_StdPayRoll');
GO
SELECT pg_temp.tlv_table('Sal_Liquid');
GO
SELECT pg_temp.tlv_table('Sal_Check');
GO
SELECT pg_temp.tlv_table('Sal_Section');
GO
SELECT pg_temp.tlv_column('Ans_Student', 'CodePosti', 'character(10)');
SELECT pg_temp.tlv_column('Ans_Student', 'ChapDast', 'integer', '0');
SELECT pg_temp.tlv_column('Ans_Student', 'WantService', 'integer', '0');
SELECT pg_temp.tlv_column('Ans_Student', 'Section_Ref', 'character varying(50)');
GO
SELECT pg_temp.tlv_grant(ARRAY['ActSalPayRollGroup', 'ActSalSection', 'ActSalTakhsis', 'ActSalRecive', 'ActSalRepRecive', 'ActSalRepBedehi', 'ActSalRepBestankari', 'ActSalRepCheck', 'ActSalRepService']);
GO
-- vwStudentDef and vwStudentList: their current form belongs in the
-- definitions.
