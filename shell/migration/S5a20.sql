-- 5.20: the short name of an evaluation level.
SELECT pg_temp.tlv_column('Ans_ScoreType', 'Mokhafaf', 'character(4)');
GO
