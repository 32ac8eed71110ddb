-- 4.2.6: the next member code.
DROP VIEW IF EXISTS vwMaxStdCode;
CREATE VIEW vwMaxStdCode AS
SELECT coalesce(max(Code), 0) + 1 AS MaxStdCode FROM Ans_Student;
GO
DROP VIEW IF EXISTS vwMaxPrsCode;
CREATE VIEW vwMaxPrsCode AS
SELECT coalesce(max(Code), 0) + 1 AS MaxPrsCode FROM Ans_Student;
GO
-- vwMaxStdKart and vwMaxPrsKart: current form in 5.12.
