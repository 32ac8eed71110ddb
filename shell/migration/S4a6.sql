-- 4.6: the attendance SMS rules in their current layout, values kept.
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'Type', 'r_flag');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'Takhir', 'r_flag', '0');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'TakhirTime', 'smallint');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'MsgTakhir', 'character varying(1000)');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'EnzTakhir', 'r_flag', '0');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'EnzTakhir_Ref', 'r_id');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'Gheibat', 'r_flag', '0');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'GheibatTime', 'smallint');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'MsgGheibat', 'character varying(1000)');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'EnzGheibat', 'r_flag', '0');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'EnzGheibat_Ref', 'r_id');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'Mobile', 'character varying(100)');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'TajilExit', 'r_flag', '0');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'TajilExitTime', 'smallint');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'MsgTajilExit', 'character varying(1000)');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'EnzTajilExit', 'r_flag', '0');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'EnzTajilExit_Ref', 'r_id');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'SMSConfirm', 'r_flag', '0');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'Input_', 'r_flag', '0');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'MsgInput_', 'character varying(1000)');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'Output_', 'r_flag', '0');
SELECT pg_temp.tlv_column('Ans_IOSMSSeting', 'MsgOutput_', 'character varying(1000)');
GO
-- IO_InsertSMS and IO_SMSGenerate: their current form belongs in the
-- definitions.
