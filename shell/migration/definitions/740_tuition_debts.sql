-- The debtors' and creditors' lists of a school year. Each build fills a
-- TEMP table of the calling connection in one statement, so two stations
-- building at once never see or replace each other's rows, and the debt
-- reminders read the very figures the station shows.
--
-- Amounts are summed as numeric: a school's totals pass 2^31 and the lists
-- must show them to the last rial. Only active students with a billed row in
-- the year are listed.

-- Sal_Bedehi: what each student owes. Only cash and cashed cheques pay a
-- debt; an instalment is a plan and an uncashed cheque a promise, so both are
-- shown beside the debt but do not lower it. A cheque without status counts
-- as neither cashed nor uncashed.
CREATE OR REPLACE FUNCTION Sal_BuildBedehi(ar_xyear_ref integer, ar_status varchar)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    n integer;
BEGIN
    PERFORM set_config('client_min_messages', 'warning', true);   -- no notice for the first build
    DROP TABLE IF EXISTS pg_temp.Sal_Bedehi;
    CREATE TEMP TABLE Sal_Bedehi AS
    WITH pay AS (
        SELECT Student_Ref, coalesce(sum(xNo::numeric * xAmount::numeric), 0) AS SumSal
          FROM Sal_StdPayRoll WHERE xYear_Ref = ar_xyear_ref GROUP BY Student_Ref),
    liq AS (
        SELECT Student_Ref,
               sum(xAmount::numeric) FILTER (WHERE xIsLiquid = 1) AS PayNaghd,
               sum(xAmount::numeric) FILTER (WHERE coalesce(xIsLiquid, 0) = 0 AND coalesce(xIsPayed, 0) = 0)
                   AS BedehiAghsat
          FROM Sal_Liquid WHERE xYear_Ref = ar_xyear_ref GROUP BY Student_Ref),
    chk AS (
        SELECT Student_Ref,
               sum(xAmount::numeric) FILTER (WHERE xStatus = ar_status) AS CheckVosulShode,
               sum(xAmount::numeric) FILTER (WHERE xStatus <> ar_status) AS CheckVosulNashode
          FROM Sal_Check WHERE xYear_Ref = ar_xyear_ref GROUP BY Student_Ref)
    SELECT v.Student_ID, v.Name, v.Family, v.ClassName, v.Code, p.SumSal,
           coalesce(l.BedehiAghsat, 0) AS BedehiAghsat,
           coalesce(c.CheckVosulNashode, 0) AS CheckVosulNashode,
           coalesce(c.CheckVosulShode, 0) AS CheckVosulShode,
           coalesce(l.PayNaghd, 0) AS PayNaghd,
           p.SumSal - (coalesce(c.CheckVosulShode, 0) + coalesce(l.PayNaghd, 0)) AS BedehiCol
      FROM vwStudentList v
      JOIN pay p ON p.Student_Ref = v.Student_Id
      LEFT JOIN liq l ON l.Student_Ref = v.Student_Id
      LEFT JOIN chk c ON c.Student_Ref = v.Student_Id;
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n;
END;
$$;

-- Sal_Bestan: what each student paid beyond his tuition. Paid is cash and
-- every cheque but a bounced one (money that never came).
CREATE OR REPLACE FUNCTION Sal_BuildBestan(ar_xyear_ref integer)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    n integer;
BEGIN
    PERFORM set_config('client_min_messages', 'warning', true);
    DROP TABLE IF EXISTS pg_temp.Sal_Bestan;
    CREATE TEMP TABLE Sal_Bestan AS
    WITH pay AS (
        SELECT Student_Ref, coalesce(sum(xNo::numeric * xAmount::numeric), 0) AS SumSal
          FROM Sal_StdPayRoll WHERE xYear_Ref = ar_xyear_ref GROUP BY Student_Ref),
    paid AS (
        SELECT Student_Ref, sum(a) AS Pardakhti
          FROM (SELECT Student_Ref, xAmount::numeric AS a FROM Sal_Liquid
                 WHERE xYear_Ref = ar_xyear_ref AND xIsLiquid = 1
                UNION ALL
                SELECT Student_Ref, xAmount::numeric FROM Sal_Check
                 WHERE xYear_Ref = ar_xyear_ref AND xStatus IS DISTINCT FROM 'برگشتي') r
         GROUP BY Student_Ref)
    SELECT v.Student_ID, v.Name, v.Family, v.ClassName, v.Code, p.SumSal,
           coalesce(d.Pardakhti, 0) AS Pardakhti,
           coalesce(d.Pardakhti, 0) - p.SumSal AS Bestan
      FROM vwStudentList v
      JOIN pay p ON p.Student_Ref = v.Student_Id
      LEFT JOIN paid d ON d.Student_Ref = v.Student_Id;
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n;
END;
$$;
