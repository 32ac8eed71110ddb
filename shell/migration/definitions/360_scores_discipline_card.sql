-- The totals of a student's discipline card over the events of a school
-- year, within [az, ta) when both are given: each undesirable item counts
-- with all its events once they pass its tolerable count; desirable items
-- always count; the mark is 20 at most, what passes 20 is the
-- encouragement. An empty score or tolerable count counts as 0.
CREATE OR REPLACE FUNCTION Ans_EnzebatTotals(student integer, year integer, az timestamp, ta timestamp)
RETURNS TABLE (SumManfi float8, SumMosbat float8, Moadel float8, Tashvigh float8)
LANGUAGE sql STABLE AS $$
    WITH ev AS (
        SELECT e.Enz_Id, e.Type, COALESCE(e.Score, 0) AS Score, COALESCE(e.NumEghmaz, 0) AS NumEghmaz
          FROM Ans_StdEnzebat se JOIN Ans_Enzebat e ON e.Enz_Id = se.Enz_Ref
         WHERE se.Student_Ref = student AND se.xYear_Ref = year
           AND (az IS NULL OR ta IS NULL OR (se.xDate >= az AND se.xDate < ta))),
    sums AS (
        SELECT COALESCE((SELECT sum(CASE WHEN g.n > g.tolerated THEN -g.total ELSE 0 END)
                           FROM (SELECT count(*) AS n, max(NumEghmaz) AS tolerated, sum(Score) AS total
                                   FROM ev WHERE Type = 0 GROUP BY Enz_Id) g), 0)::float8 AS m,
               COALESCE((SELECT sum(Score) FROM ev WHERE Type = 1), 0)::float8 AS p)
    SELECT m, p,
           CASE WHEN 20 + m + p >= 20 THEN 20 ELSE 20 + m + p END,
           CASE WHEN 20 + m + p > 20 THEN m + p END
      FROM sums
$$;
