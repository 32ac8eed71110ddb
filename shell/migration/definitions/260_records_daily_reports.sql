-- Daily reports on students.

-- Ans_ReportStd_InsertMany: one report written for several students at once,
-- one row each, in family-name order with consecutive serials of the school
-- year. Serials are numbered per year; the year's lock makes a second station
-- writing reports of the same year wait until this call commits, so it reads
-- the highest serial only after these rows are in and no two reports share
-- one. One statement: a failure writes none of the rows. Returns the number
-- of rows written.
DROP FUNCTION IF EXISTS Ans_ReportStd_InsertMany(integer, integer[], timestamp, integer, varchar, text, varchar,
                                                 integer, varchar, varchar);
CREATE FUNCTION Ans_ReportStd_InsertMany(Ar_xYear_Ref integer, Ar_Students integer[], Ar_xDate timestamp,
                                         Ar_ReportType_Ref integer, Ar_ReportTitle varchar, Ar_xBody text,
                                         Ar_xUser varchar, Ar_NiazBePeigiri integer, Ar_MasoolPeigiri varchar,
                                         Ar_Description varchar)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    first_serial integer;
    written integer;
BEGIN
    PERFORM pg_advisory_xact_lock(hashtext('Ans_ReportStd.Serial'), Ar_xYear_Ref);
    SELECT coalesce(max(Serial), 0) + 1 INTO first_serial FROM Ans_ReportStd WHERE xYear_Ref = Ar_xYear_Ref;
    INSERT INTO Ans_ReportStd (Serial, Student_Ref, xYear_Ref, xDate, ReportType_Ref, ReportTitle, xUser, xPrint,
                               xExport, xBody, NiazBePeigiri, MasoolPeigiri, Description)
    SELECT first_serial + (row_number() OVER (ORDER BY s.Family, s.Name, s.Student_Id))::integer - 1,
           s.Student_Id, Ar_xYear_Ref, Ar_xDate, Ar_ReportType_Ref, Ar_ReportTitle, Ar_xUser, 0, 0, Ar_xBody,
           Ar_NiazBePeigiri, Ar_MasoolPeigiri, Ar_Description
      FROM Ans_Student s
     WHERE s.Student_Id = ANY (Ar_Students);
    GET DIAGNOSTICS written = ROW_COUNT;
    RETURN written;
END $$;
