-- 4.11: a note on a score.
SELECT pg_temp.tlv_column('Ans_Score', 'Description', 'character varying(300)');
GO
