-- Billing tuition items to many students at once: one statement each, so a
-- run bills all the chosen students or, when anything fails, none of them.
-- A (student, year, item) already held is skipped. No students given means
-- every active student of the school (those with a class, as the pick lists
-- show them). Both return the number of rows written.
--
-- Two stations billing at the same moment must not both find an item not
-- yet held: every "bill unless held" of a year runs under one lock of that
-- year (Sal_LockBilling), taken before the test, so the second run waits for
-- the first to commit and then sees its rows (each statement of a function
-- reads the rows committed when it starts). The one-item dialog of the
-- student's items window bills unconditionally and takes no lock.

-- Every item of a group, with the item's own count and amount.
CREATE OR REPLACE FUNCTION Sal_BillGroup(Ar_xYear_Ref integer, Ar_Center_Ref integer, Ar_Students integer[],
                                         Ar_PayRollGroup_Ref integer)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    n integer;
BEGIN
    PERFORM Sal_LockBilling(Ar_xYear_Ref);
    INSERT INTO Sal_StdPayRoll (InputDate, xYear_Ref, Student_Ref, PayRoll_Ref, xNo, xAmount, xDescription)
    SELECT clock_timestamp()::timestamp, Ar_xYear_Ref, s.Student_Id, p.PayRoll_Id, p.xNo, p.xAmount,
           left(p.xDescription, 200)
      FROM (SELECT v.Student_Id FROM vwStudentList v
             WHERE v.Center_Id = Ar_Center_Ref
               AND (cardinality(coalesce(Ar_Students, '{}')) = 0 OR v.Student_Id = ANY (Ar_Students))) s
     CROSS JOIN Sal_PayRoll p
     WHERE p.PayRollGroup_Ref = Ar_PayRollGroup_Ref
       AND NOT EXISTS (SELECT 1 FROM Sal_StdPayRoll h
                        WHERE h.xYear_Ref = Ar_xYear_Ref AND h.Student_Ref = s.Student_Id
                          AND h.PayRoll_Ref = p.PayRoll_Id)
     ORDER BY s.Student_Id, p.PayRoll_Id;
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n;
END
$$;

-- One item with the count, amount and description typed for this run.
CREATE OR REPLACE FUNCTION Sal_BillItem(Ar_xYear_Ref integer, Ar_Center_Ref integer, Ar_Students integer[],
                                        Ar_PayRoll_Ref integer, Ar_xNo double precision,
                                        Ar_xAmount double precision, Ar_xDescription varchar)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    n integer;
BEGIN
    PERFORM Sal_LockBilling(Ar_xYear_Ref);
    INSERT INTO Sal_StdPayRoll (InputDate, xYear_Ref, Student_Ref, PayRoll_Ref, xNo, xAmount, xDescription)
    SELECT clock_timestamp()::timestamp, Ar_xYear_Ref, v.Student_Id, Ar_PayRoll_Ref, Ar_xNo, Ar_xAmount,
           left(Ar_xDescription, 200)
      FROM vwStudentList v
     WHERE v.Center_Id = Ar_Center_Ref
       AND (cardinality(coalesce(Ar_Students, '{}')) = 0 OR v.Student_Id = ANY (Ar_Students))
       AND NOT EXISTS (SELECT 1 FROM Sal_StdPayRoll h
                        WHERE h.xYear_Ref = Ar_xYear_Ref AND h.Student_Ref = v.Student_Id
                          AND h.PayRoll_Ref = Ar_PayRoll_Ref)
     ORDER BY v.Student_Id;
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n;
END
$$;
