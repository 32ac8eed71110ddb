-- The SMS reports' changes that must happen together or not at all, and the
-- tying of received messages to the members who sent them.

-- Deletes queued rows. A punch whose message is deleted keeps its punch and
-- loses only the reference, in the same transaction as the deletion.
CREATE OR REPLACE FUNCTION Sms_DeleteQueued(ids integer[])
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    deleted integer;
BEGIN
    UPDATE Ans_IO SET SMS_Ref = NULL WHERE SMS_Ref = ANY (ids);
    DELETE FROM Sms_SMS WHERE Sms_Id = ANY (ids);
    GET DIAGNOSTICS deleted = ROW_COUNT;
    RETURN deleted;
END
$$;

-- Ties received messages that have no member (Student_Ref NULL or 0) to the
-- active member holding the sender's number; returns the rows tied.
--
-- Numbers are compared by their last ten digits (Sms_PhoneTail), the
-- caller's and the member's alike, so "+98 912 123 4567", "09121234567" and a
-- member who keeps "9121234567" are one number; a member number of fewer than
-- ten digits ties nothing.
-- exact false (the window's opening): every message without a member.
-- exact true (every rebuild of the list): the messages the sender sent
-- between the first day's start and the end of the last day (both NULL:
-- every date).
--
-- Brothers and sisters share a parent's number: the newest member
-- (largest Student_Id) is taken.
--
-- The numbers are compared byte for byte (COLLATE "C") and by hashing: the
-- messages without a member are read at every opening, and sorting tens of
-- thousands of numbers in the database's Persian collation for a merge join
-- would cost several times as much.
CREATE OR REPLACE FUNCTION Sms_TieSenders(exact boolean, first_day timestamp, last_day timestamp)
RETURNS integer LANGUAGE plpgsql
SET enable_mergejoin = off
AS $$
DECLARE
    tied integer;
BEGIN
    WITH numbers AS (
        SELECT s.Student_Id, n.tail COLLATE "C" AS tail
          FROM Ans_Student s
         CROSS JOIN LATERAL (VALUES (Sms_PhoneTail(s.Mobile)), (Sms_PhoneTail(s.ModerMobile)),
                                    (Sms_PhoneTail(s.FatherMobile))) AS n(tail)
         WHERE f_MemberActive(s.OutPutDate) AND length(n.tail) = 10
    ), found AS (
        SELECT r.RecSms_Id, max(n.Student_Id) AS Student_Id
          FROM Sms_RecSMS r
          JOIN numbers n ON n.tail = Sms_PhoneTail(r.CallerNo) COLLATE "C"
         WHERE COALESCE(r.Student_Ref, 0) = 0
           AND (NOT exact OR first_day IS NULL
                OR (r.RealDate >= f_RangeStart(first_day) AND r.RealDate < f_RangeEnd(last_day)))
         GROUP BY r.RecSms_Id
    )
    UPDATE Sms_RecSMS r
       SET Student_Ref = f.Student_Id
      FROM found f
     WHERE r.RecSms_Id = f.RecSms_Id;
    GET DIAGNOSTICS tied = ROW_COUNT;
    RETURN tied;
END
$$;
