-- Private and daily voice messages of the members.

-- The bare file names (pVip + name + ".wav") that some active member hears:
-- a private message (VIP1..VIP3) or the message of a weekday, in lower case
-- because the files are matched without regard to case. A file listed here
-- must not be deleted.
DROP VIEW IF EXISTS vwVipVoiceUse CASCADE;
CREATE VIEW vwVipVoiceUse AS
SELECT DISTINCT lower(rtrim(m.FileName)) AS FileName
  FROM Ans_Student s
 CROSS JOIN LATERAL (VALUES (s.VIP1), (s.VIP2), (s.VIP3), (s.Sat), (s.Sun), (s.Mon), (s.Tue), (s.Wed), (s.Thu),
                            (s.Fri)) AS m(FileName)
 WHERE (s.OutPutDate IS NULL OR s.OutPutDate::date IN (DATE '1900-01-01', DATE '1899-12-30'))
   AND rtrim(COALESCE(m.FileName, '')) <> '';
