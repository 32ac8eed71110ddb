-- 5.53: verdicts for a total score.
DO $$
BEGIN
    IF pg_temp.tlv_table('Ans_SumScoreDesc') THEN
        INSERT INTO Ans_SumScoreDesc (Score_Az, Score_Ta, ScoreDesc) VALUES (0, 59, 'Failed');
        INSERT INTO Ans_SumScoreDesc (Score_Az, Score_Ta, ScoreDesc) VALUES (59, 64, 'Conditional');
        INSERT INTO Ans_SumScoreDesc (Score_Az, Score_Ta, ScoreDesc) VALUES (65, 1000, 'Pass');
    END IF;
END
$$;
GO
-- RetScoreSumDesc: its current form belongs in the definitions.
