-- 5.12: the next card number counts whole-number cards of active members.
DROP VIEW IF EXISTS vwMaxStdKart;
CREATE VIEW vwMaxStdKart AS
SELECT coalesce(max(btrim(KartNumber)::bigint), 0) + 1 AS MaxStdKart
  FROM Ans_Student
 WHERE btrim(KartNumber) ~ '^[0-9]{1,18}$'
   AND (OutPutDate IS NULL OR OutPutDate::date IN (DATE '1900-01-01', DATE '1899-12-30'));
GO
DROP VIEW IF EXISTS vwMaxPrsKart;
CREATE VIEW vwMaxPrsKart AS
SELECT coalesce(max(btrim(KartNumber)::bigint), 0) + 1 AS MaxPrsKart
  FROM Ans_Student
 WHERE btrim(KartNumber) ~ '^[0-9]{1,18}$'
   AND (OutPutDate IS NULL OR OutPutDate::date IN (DATE '1900-01-01', DATE '1899-12-30'));
GO
