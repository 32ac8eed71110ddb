-- 4.2: check-list items of lessons; members and staff belong to a school.
SELECT pg_temp.tlv_table('Ans_CheckList');
GO
SELECT pg_temp.tlv_column('Ans_Score', 'CheckList_Ref', 'integer');
GO
SELECT pg_temp.tlv_fkey('Ans_Score', 'FK_Ans_Score_Ans_CheckList', 'CheckList_Ref', 'Ans_CheckList', 'CheckList_Id',
                        'CASCADE');
GO
-- A member or staff person without a school belongs to the first one.
DO $$
BEGIN
    IF pg_temp.tlv_column('Ans_Student', 'Center_Ref', 'r_id') THEN
        UPDATE Ans_Student SET Center_Ref = (SELECT min(Center_Id) FROM Ans_Center);
    END IF;
    IF pg_temp.tlv_column('Prs_Employment', 'Center_Ref', 'r_id') THEN
        UPDATE Prs_Employment SET Center_Ref = (SELECT min(Center_Id) FROM Ans_Center);
    END IF;
END
$$;
GO
-- Ans_CreateGrpScoreList, vwTeacher, vwTeacherLessonList and vwTeacherList:
-- their current form belongs in the definitions.
