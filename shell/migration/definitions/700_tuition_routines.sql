-- Routines of the tuition.

-- The lock under which a year's items are billed unless already held, until
-- the caller's transaction ends: two stations' runs for one year take turns,
-- so the second sees what the first billed.
CREATE OR REPLACE FUNCTION Sal_LockBilling(Ar_xYear_Ref integer)
RETURNS void LANGUAGE sql AS $$
    SELECT pg_advisory_xact_lock(hashtext('Sal_StdPayRoll'), coalesce(Ar_xYear_Ref, 0))
$$;

-- sp_InsertPayRoleByVahedPaye: bills a student, once per school year, the
-- tuition item that the lessons of his class's grade are linked to (through
-- the lesson catalogue). When the lessons link to several items the lowest
-- item id is billed; a student without a class, an unknown student or a grade
-- whose lessons link to no item gets nothing.
CREATE OR REPLACE FUNCTION sp_InsertPayRoleByVahedPaye(Ar_Student_ID integer, Ar_xYear_Ref integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM Sal_LockBilling(Ar_xYear_Ref);
    INSERT INTO Sal_StdPayRoll (InputDate, xYear_Ref, Student_Ref, xNo, xAmount, xDescription, PayRoll_Ref)
    SELECT clock_timestamp()::timestamp, Ar_xYear_Ref, Ar_Student_ID, i.xNo, i.xAmount, 'سيستم', i.PayRoll_Id
      FROM (SELECT pr.PayRoll_Id, pr.xNo, pr.xAmount
              FROM Ans_Student s
              JOIN Ans_Class cl ON cl.Class_Id = s.Class_ref
              JOIN Ans_Lesson l ON l.Paye_Ref = cl.Paye_Ref
              JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = l.LessonCodeAmoozesh_Ref
              JOIN Sal_PayRoll pr ON pr.PayRoll_Id = ll.PayRoll_Ref
             WHERE s.Student_Id = Ar_Student_ID
             ORDER BY pr.PayRoll_Id
             LIMIT 1) i
     WHERE NOT EXISTS (SELECT 1 FROM Sal_StdPayRoll sp
                        WHERE sp.Student_Ref = Ar_Student_ID AND sp.xYear_Ref = Ar_xYear_Ref
                          AND sp.PayRoll_Ref = i.PayRoll_Id);
END
$$;
