-- 5.4: punches in their current layout, rows and ids kept; the clock
-- records of the attendance service.
SELECT pg_temp.tlv_column('Ans_IO', 'Device', 'r_number', '1');
SELECT pg_temp.tlv_column('Ans_IO', 'Kart', 'character varying(50)');
SELECT pg_temp.tlv_column('Ans_IO', 'Student_Ref', 'r_id');
SELECT pg_temp.tlv_column('Ans_IO', 'xDate', 'character(10)');
SELECT pg_temp.tlv_column('Ans_IO', 'xTime', 'character(5)');
SELECT pg_temp.tlv_column('Ans_IO', 'Type', 'r_flag');
SELECT pg_temp.tlv_column('Ans_IO', 'TransferDate', 'r_date', 'clock_timestamp()::timestamp');
SELECT pg_temp.tlv_column('Ans_IO', 'xDelete', 'r_flag', '0');
SELECT pg_temp.tlv_column('Ans_IO', 'User_Ref', 'r_id');
SELECT pg_temp.tlv_column('Ans_IO', 'SMS_Ref', 'r_id');
SELECT pg_temp.tlv_column('Ans_IO', 'Enz_Ref', 'r_id');
GO
SELECT pg_temp.tlv_table('tbl_ClockRecord');
GO
-- Clock_Insert (the trigger) and vwStudentList: their current form belongs in
-- the definitions.
