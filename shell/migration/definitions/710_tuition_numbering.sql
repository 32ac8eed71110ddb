-- Row numbers of receipts and cheques: one sequence per school year over all
-- students, for Sal_Liquid (cash receipts and instalments together) and one
-- for Sal_Check. A new row gets the year's highest number plus one, read
-- under a lock on (table, year) held until its transaction ends, so two
-- stations saving at once never share a number. An edited row keeps its
-- number: a printed receipt goes on naming its payment.
CREATE OR REPLACE FUNCTION Sal_NumberRow()
RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    last integer;
BEGIN
    IF NEW.xYear_Ref IS NULL THEN
        RETURN NEW;
    END IF;
    PERFORM pg_advisory_xact_lock(hashtext(TG_TABLE_NAME), NEW.xYear_Ref);
    -- Written as "the highest row" so the plan kept for the session reads
    -- the (year, number) index from its end however the table has grown.
    IF TG_TABLE_NAME = 'sal_check' THEN
        SELECT xRow INTO last FROM Sal_Check WHERE xYear_Ref = NEW.xYear_Ref AND xRow IS NOT NULL
         ORDER BY xYear_Ref DESC, xRow DESC LIMIT 1;
    ELSE
        SELECT xRow INTO last FROM Sal_Liquid WHERE xYear_Ref = NEW.xYear_Ref AND xRow IS NOT NULL
         ORDER BY xYear_Ref DESC, xRow DESC LIMIT 1;
    END IF;
    NEW.xRow := COALESCE(last, 0) + 1;
    RETURN NEW;
END
$$;

-- On an edit the number stays what it was, whatever the client sends.
CREATE OR REPLACE FUNCTION Sal_KeepRow()
RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.xYear_Ref IS NOT DISTINCT FROM OLD.xYear_Ref AND OLD.xRow IS NOT NULL THEN
        NEW.xRow := OLD.xRow;
    END IF;
    RETURN NEW;
END
$$;

DROP TRIGGER IF EXISTS trSal_Liquid_Number ON Sal_Liquid;
CREATE TRIGGER trSal_Liquid_Number BEFORE INSERT ON Sal_Liquid
    FOR EACH ROW EXECUTE FUNCTION Sal_NumberRow();
DROP TRIGGER IF EXISTS trSal_Liquid_KeepRow ON Sal_Liquid;
CREATE TRIGGER trSal_Liquid_KeepRow BEFORE UPDATE ON Sal_Liquid
    FOR EACH ROW EXECUTE FUNCTION Sal_KeepRow();
DROP TRIGGER IF EXISTS trSal_Check_Number ON Sal_Check;
CREATE TRIGGER trSal_Check_Number BEFORE INSERT ON Sal_Check
    FOR EACH ROW EXECUTE FUNCTION Sal_NumberRow();
DROP TRIGGER IF EXISTS trSal_Check_KeepRow ON Sal_Check;
CREATE TRIGGER trSal_Check_KeepRow BEFORE UPDATE ON Sal_Check
    FOR EACH ROW EXECUTE FUNCTION Sal_KeepRow();
