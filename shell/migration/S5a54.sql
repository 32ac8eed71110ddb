-- 5.54: work tables of the descriptive report card.
SELECT pg_temp.tlv_table('Temp_KarnameTosifi');
GO
SELECT pg_temp.tlv_table('Temp_KarnameTosifiScore');
GO
SELECT pg_temp.tlv_grant(ARRAY['ActTosofi_Karname']);
GO
