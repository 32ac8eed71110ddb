-- 5.42: a catalogue lesson's tuition item.
SELECT pg_temp.tlv_column('Ans_LessonList', 'PayRoll_Ref', 'integer');
GO
-- sp_InsertPayRoleByVahedPaye: its current form belongs in the definitions.
