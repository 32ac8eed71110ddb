-- 5.8: the built-in administrator holds every right without grants.
DELETE FROM Lev_Access WHERE User_Ref = 100100;
GO
