-- 4.0: the settings table. (The old device table "readers" it changed is
-- dropped in 4.1.)
SELECT pg_temp.tlv_table('Str_Config');
GO
CREATE INDEX IF NOT EXISTS IX_Str_Config_xValue ON Str_Config (lower(rtrim(xValue)));
GO
