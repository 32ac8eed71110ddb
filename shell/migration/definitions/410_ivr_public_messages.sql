-- Public voice messages: the fallback row and the save of a dated row.

-- The fallback message ("Public.wav", played when no dated message covers a
-- call) has exactly one row. Every station that opens the public-message
-- window makes sure of it; the lock, held to the end of the caller's
-- transaction, keeps two stations doing so at once from both inserting.
CREATE OR REPLACE FUNCTION Ans_PublicSoundEnsureFallback(p_center_ref int)
RETURNS void AS $$
BEGIN
    PERFORM pg_advisory_xact_lock(hashtext('Ans_PublicSoundFile fallback'));
    INSERT INTO Ans_PublicSoundFile (Center_Ref, PublicFileName, xDesc, Disable)
    SELECT p_center_ref, 'Public', 'در صورت عدم پخش فايل هاي موجود اين فايل پخش مي شود.', 0
     WHERE NOT EXISTS (SELECT 1 FROM Ans_PublicSoundFile WHERE rtrim(PublicFileName) = 'Public');
END;
$$ LANGUAGE plpgsql;

-- Saves a dated message (p_public_id NULL: a new one) and names its file
-- after its id, "Public_" + id, in the same transaction: a row is never left
-- without its file name. Returns the id.
CREATE OR REPLACE FUNCTION Ans_PublicSoundSave(p_public_id int, p_date_az timestamp, p_date_ta timestamp,
                                               p_desc varchar, p_disable smallint)
RETURNS int AS $$
DECLARE
    v_id int;
BEGIN
    IF p_public_id IS NULL THEN
        INSERT INTO Ans_PublicSoundFile (PublicDateAz, PublicDateTa, xDesc, Disable)
        VALUES (p_date_az, p_date_ta, p_desc, COALESCE(p_disable, 0))
        RETURNING Public_ID INTO v_id;
    ELSE
        UPDATE Ans_PublicSoundFile
           SET PublicDateAz = p_date_az, PublicDateTa = p_date_ta, xDesc = p_desc, Disable = COALESCE(p_disable, 0)
         WHERE Public_ID = p_public_id AND rtrim(COALESCE(PublicFileName, '')) <> 'Public'
        RETURNING Public_ID INTO v_id;
        IF v_id IS NULL THEN
            RAISE EXCEPTION 'public message % not found', p_public_id;
        END IF;
    END IF;
    UPDATE Ans_PublicSoundFile SET PublicFileName = 'Public_' || v_id WHERE Public_ID = v_id;
    RETURN v_id;
END;
$$ LANGUAGE plpgsql;
