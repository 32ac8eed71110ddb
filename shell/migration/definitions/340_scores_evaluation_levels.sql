-- A number as its evaluation level, and a total as its verdict.
--
-- A level holds the values from its lower bound up to, not including, its
-- upper bound; a value on the upper bound of a level that no range holds (20,
-- the top of the last range) still finds that level. The windows refuse
-- overlapping ranges, but rows stored before that rule may overlap: then the
-- range with the lowest lower bound wins rather than the report failing.
-- A NULL value, or a row with a NULL bound, matches nothing.

CREATE OR REPLACE FUNCTION RetScoreDesc(p_score double precision)
RETURNS varchar(150)
LANGUAGE sql STABLE AS $$
    SELECT COALESCE(
        (SELECT ScoreName FROM Ans_ScoreType
          WHERE ScoreValueAz <= p_score AND p_score < ScoreValueTa
          ORDER BY ScoreValueAz, ScoreName LIMIT 1),
        (SELECT ScoreName FROM Ans_ScoreType
          WHERE ScoreValueTa = p_score AND ScoreValueAz IS NOT NULL
          ORDER BY ScoreValueAz, ScoreName LIMIT 1),
        'تعريف نشده')::varchar(150)
$$;

CREATE OR REPLACE FUNCTION RetScoreSumDesc(p_score double precision)
RETURNS varchar(150)
LANGUAGE sql STABLE AS $$
    SELECT COALESCE(
        (SELECT ScoreDesc FROM Ans_SumScoreDesc
          WHERE Score_Az <= p_score AND p_score < Score_Ta
          ORDER BY Score_Az, ID LIMIT 1),
        (SELECT ScoreDesc FROM Ans_SumScoreDesc
          WHERE Score_Ta = p_score
          ORDER BY Score_Az, ID LIMIT 1),
        'تعريف نشده')::varchar(150)
$$;
