-- 5.62: the audit log's station code holds a dotted IPv4 address (up to 15
-- characters) like every other station code.
SELECT pg_temp.tlv_column('Ans_Log', 'Ip', 'character varying(50)');
GO
