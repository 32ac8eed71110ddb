-- 5.43: members carry no check constraint.
DO $$
DECLARE
    c record;
BEGIN
    FOR c IN SELECT conname FROM pg_constraint WHERE conrelid = 'ans_student'::regclass AND contype = 'c' LOOP
        EXECUTE format('ALTER TABLE Ans_Student DROP CONSTRAINT %I', c.conname);
    END LOOP;
END
$$;
GO
-- Sms_EnzebatSms, Sms_InOutSms, Sms_LessonSms and Sms_RetReq: their current
-- form belongs in the definitions.
