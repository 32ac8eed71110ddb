-- 5.24: a member without a school belongs to the last one.
UPDATE Ans_Student SET Center_Ref = (SELECT max(Center_Id) FROM Ans_Center) WHERE Center_Ref IS NULL;
GO
