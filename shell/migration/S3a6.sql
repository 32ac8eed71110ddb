-- 3.6: a discipline item's code is unique.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conrelid = 'ans_enzebat'::regclass AND conname = 'ix_ans_enzebat')
       AND to_regclass('ix_ans_enzebat') IS NULL THEN
        ALTER TABLE Ans_Enzebat ADD CONSTRAINT IX_Ans_Enzebat UNIQUE (Code);
    END IF;
END
$$;
GO
