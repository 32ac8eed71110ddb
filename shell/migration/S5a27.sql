-- 5.27: tuition groups and items in their current layout; a student's billed
-- item refers to the item by id instead of by name.
SELECT pg_temp.tlv_column('Sal_PayRollGroup', 'PayRollGroupName', 'character varying(50)');
SELECT pg_temp.tlv_column('Sal_PayRollGroup', 'xYear_Ref', 'integer');
GO
SELECT pg_temp.tlv_column('Sal_PayRoll', 'PayRollName', 'character varying(50)');
SELECT pg_temp.tlv_column('Sal_PayRoll', 'xCode', 'character varying(50)');
SELECT pg_temp.tlv_column('Sal_PayRoll', 'xAmount', 'double precision');
SELECT pg_temp.tlv_column('Sal_PayRoll', 'xNo', 'double precision');
SELECT pg_temp.tlv_column('Sal_PayRoll', 'xDescription', 'character varying(100)');
SELECT pg_temp.tlv_column('Sal_PayRoll', 'PayRollGroup_Ref', 'integer');
GO
DO $$
BEGIN
    IF pg_temp.tlv_column('Sal_StdPayRoll', 'PayRoll_Ref', 'integer')
       AND EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = 'sal_stdpayroll'::regclass
                                                AND attname = 'payrollname' AND NOT attisdropped) THEN
        EXECUTE $sql$
            UPDATE Sal_StdPayRoll s
               SET PayRoll_Ref = (SELECT min(p.PayRoll_Id) FROM Sal_PayRoll p
                                   WHERE lower(rtrim(p.PayRollName)) = lower(rtrim(s.PayRollName)))
        $sql$;
        ALTER TABLE Sal_StdPayRoll DROP COLUMN PayRollName;
    END IF;
END
$$;
GO
