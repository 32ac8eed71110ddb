-- The results of SMS contests and polls: the counts their charts show and
-- the participant lists. A message takes part when it was stored within the
-- election's period; a caller's first message is the one stored first (the
-- lower RecSms_Id among equal times). Texts match as the automatic reply
-- matches them: no case, no escape character in a contest's answer, and a
-- poll counts only its own options.

-- The messages of an election's period with each caller's first one marked.
CREATE OR REPLACE FUNCTION Sms_ElectionRows(election integer)
RETURNS TABLE (RecSms_Id integer, CallerNo varchar(20), RecDate timestamp(3), Msg text, RecKind integer,
               Student_Ref integer, IsFirst boolean)
LANGUAGE sql STABLE AS $$
    SELECT r.RecSms_Id, r.CallerNo, r.RecDate, r.Msg, r.RecKind, r.Student_Ref,
           -- Numbers are digits: grouped byte by byte, not by the Persian collation.
           row_number() OVER (PARTITION BY r.CallerNo COLLATE "C" ORDER BY r.RecDate, r.RecSms_Id) = 1
      FROM Sms_Election e
      JOIN Sms_RecSMS r ON r.RecDate >= e.DateAz AND r.RecDate <= e.DateTa
     WHERE e.Election_Id = election
$$;

-- A text is a contest's correct answer when it is like the answer pattern.
CREATE OR REPLACE FUNCTION Sms_ContestMatch(msg text, answer varchar)
RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT lower(left(btrim(msg), 1000)) LIKE lower(rtrim(answer)) ESCAPE ''
$$;

-- A poll's options Q1 .. Q10 that are not empty, with the titles the chart
-- shows (the option itself when it has no title).
CREATE OR REPLACE FUNCTION Sms_PollOptions(election integer)
RETURNS TABLE (OptionNo integer, Answer text, Title text)
LANGUAGE sql STABLE AS $$
    SELECT o.n::integer, lower(rtrim(o.q)), coalesce(nullif(btrim(o.t), ''), btrim(o.q))
      FROM Sms_Election e,
           unnest(ARRAY[e.Q1, e.Q2, e.Q3, e.Q4, e.Q5, e.Q6, e.Q7, e.Q8, e.Q9, e.Q10],
                  ARRAY[e.Q1Title, e.Q2Title, e.Q3Title, e.Q4Title, e.Q5Title, e.Q6Title, e.Q7Title,
                        e.Q8Title, e.Q9Title, e.Q10Title]) WITH ORDINALITY AS o(q, t, n)
     WHERE e.Election_Id = election AND btrim(coalesce(o.q, '')) <> ''
$$;

-- A contest chart's bars in their order: first messages that are wrong,
-- first messages that are right and of an allowed length, all messages, and
-- the repeated ones (all minus the callers). A right answer of a length
-- outside the limits is in neither of the first two.
CREATE OR REPLACE FUNCTION Sms_ContestCounts(election integer)
RETURNS TABLE (BarNo integer, Label text, Cnt integer)
LANGUAGE sql STABLE AS $$
    -- Sms_ContestMatch written out with the pattern lowered once, not per message.
    WITH e AS MATERIALIZED (SELECT lower(rtrim(Answer)) AS pattern, AnswerMin, AnswerMax
                              FROM Sms_Election WHERE Election_Id = election),
         m AS (SELECT *, lower(left(btrim(Msg), 1000)) AS answer FROM Sms_ElectionRows(election)),
         c AS (SELECT count(*) FILTER (WHERE m.IsFirst AND NOT m.answer LIKE e.pattern ESCAPE '') AS wrong,
                      count(*) FILTER (WHERE m.IsFirst AND m.answer LIKE e.pattern ESCAPE ''
                                         AND length(btrim(m.Msg)) BETWEEN e.AnswerMin AND e.AnswerMax) AS rightful,
                      count(m.RecSms_Id) AS total,
                      count(m.RecSms_Id) FILTER (WHERE NOT m.IsFirst) AS repeated
                 FROM e LEFT JOIN m ON true)
    SELECT b.n, b.label, b.cnt::integer
      FROM c, LATERAL (VALUES (1, 'نادرست', c.wrong), (2, 'صحيح', c.rightful), (3, 'كل', c.total),
                              (4, 'تكراري', c.repeated)) AS b(n, label, cnt)
$$;

-- A poll chart's bars in their order: all messages, first messages that are
-- none of the poll's options, the repeated messages, then for each option
-- Q1 .. Q4 that is not empty one bar per Jalali day of the period on which
-- first messages came, with the first messages of that day that are it,
-- labelled with the option's title and the day (a period without first
-- messages gives each option one empty bar, labelled with its title alone).
CREATE OR REPLACE FUNCTION Sms_PollCounts(election integer)
RETURNS TABLE (BarNo integer, Label text, Cnt integer)
LANGUAGE sql STABLE AS $$
    WITH m AS (SELECT * FROM Sms_ElectionRows(election)),
         o AS (SELECT * FROM Sms_PollOptions(election)),
         f AS (SELECT lower(rtrim(m.Msg)) AS answer, jalali_from_date(m.RecDate::date)::text AS xDay
                 FROM m WHERE m.IsFirst),
         days AS (SELECT DISTINCT xDay FROM f
                  UNION ALL
                  SELECT NULL WHERE NOT EXISTS (SELECT 1 FROM f)),
         per_day AS (SELECT answer, xDay, count(*) AS n FROM f GROUP BY answer, xDay)
    SELECT 1, 'تعداد كل', (SELECT count(*) FROM m)::integer
     WHERE EXISTS (SELECT 1 FROM Sms_Election WHERE Election_Id = election)
    UNION ALL
    SELECT 2, 'غير قابل قبول', (SELECT count(*) FROM f WHERE NOT EXISTS (SELECT 1 FROM o WHERE o.Answer = f.answer))::integer
     WHERE EXISTS (SELECT 1 FROM Sms_Election WHERE Election_Id = election)
    UNION ALL
    SELECT 3, 'تكراي', (SELECT count(*) FROM m WHERE NOT m.IsFirst)::integer
     WHERE EXISTS (SELECT 1 FROM Sms_Election WHERE Election_Id = election)
    UNION ALL
    SELECT (3 + row_number() OVER (ORDER BY o.OptionNo, d.xDay))::integer,
           o.Title || coalesce(' ' || d.xDay, ''),
           coalesce((SELECT sum(p.n) FROM per_day p WHERE p.answer = o.Answer AND p.xDay = d.xDay), 0)::integer
      FROM o CROSS JOIN days d
     WHERE o.OptionNo <= 4
    ORDER BY 1
$$;

-- The participants of a contest or poll: every message of the period, or
-- only the right answers (a contest's answer pattern, lengths not tested; a
-- poll's options Q1 .. Q4), or only the callers' first messages; with the
-- name of the members whose number sent it. xRank orders a contest's list:
-- 1 + the later poll-kind messages (RecKind 2) in the same list.
CREATE OR REPLACE FUNCTION Sms_ElectionParticipants(election integer, right_only boolean, first_only boolean)
RETURNS TABLE (RecSms_Id integer, CallerNo varchar(20), MemberName text, RecDate timestamp(3), Msg text,
               RecKind integer, xRank integer)
LANGUAGE sql STABLE AS $$
    WITH e AS (SELECT xType, Answer FROM Sms_Election WHERE Election_Id = election),
         q AS (SELECT Answer FROM Sms_PollOptions(election) WHERE OptionNo <= 4),
         m AS (SELECT m.*
                 FROM Sms_ElectionRows(election) m, e
                WHERE (NOT first_only OR m.IsFirst)
                  AND (NOT right_only
                       OR (COALESCE(e.xType, 0) = 0 AND Sms_ContestMatch(m.Msg, e.Answer))
                       OR (e.xType = 1 AND lower(rtrim(m.Msg)) IN (SELECT Answer FROM q)))),
         -- Each member's three numbers once, grouped: one pass over the
         -- members, however many callers the list has.
         n AS (SELECT rtrim(x.no) AS CallerNo,
                      nullif(btrim(coalesce(max(s.Name), '') || ' ' || coalesce(max(s.Family), '')), '') AS MemberName
                 FROM Ans_Student s
                 CROSS JOIN LATERAL (VALUES (s.Mobile), (s.FatherMobile), (s.ModerMobile)) AS x(no)
                WHERE rtrim(x.no) IN (SELECT CallerNo FROM m)
                GROUP BY 1)
    SELECT m.RecSms_Id, m.CallerNo, n.MemberName, m.RecDate, m.Msg, m.RecKind,
           (1 + count(*) FILTER (WHERE m.RecKind = 2)
                    OVER (ORDER BY m.RecSms_Id DESC ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING))::integer
      FROM m LEFT JOIN n ON n.CallerNo = m.CallerNo
$$;
