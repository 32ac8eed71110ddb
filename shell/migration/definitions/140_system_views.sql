-- Views of the system tables that the windows read.
DROP VIEW IF EXISTS vwLog, vwPersonelList, vwPersonel, vwUser CASCADE;

CREATE VIEW vwUser AS
SELECT * FROM Lev_User;

CREATE VIEW vwPersonel AS
SELECT * FROM Prs_Employment;

CREATE VIEW vwPersonelList AS
SELECT p.*, p.EmpName || ' ' || p.EmpFamily AS EmpNameFamily
  FROM Prs_Employment p;

-- Every audit row, with the acting user's staff person where he has one (the
-- built-in administrator has none; his rows show without a name).
CREATE VIEW vwLog AS
SELECT l.Log_Id, l.User_Ref, l.LogDate, l.LogDate::time(3) AS LogTime, l.Ip AS IP,
       l.StationName, l.xDescLOg AS XDescLog, l.LogType,
       p.EmpName, p.EmpFamily, p.EmpName || ' ' || p.EmpFamily AS EmpNameFamily, p.PrsCode
  FROM Ans_Log l
  LEFT JOIN Lev_User u ON u.User_id = l.User_Ref
  LEFT JOIN Prs_Employment p ON p.Employment_Id = u.Employment_Ref;
