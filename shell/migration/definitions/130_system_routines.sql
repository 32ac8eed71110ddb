-- Routines of the base database that the shell calls: id counters, grants
-- and user names.

-- GetNextId: the next value of a named counter in Str_Identity, started at 1
-- for a new name. Atomic under concurrent stations (one upsert).
--   SELECT GetNextId('Lev_Access');           -- or SELECT MaxId FROM GetNextId(...)
-- Grant ids are drawn under two names, 'Lev_Accese' (single grants and the
-- grants migration scripts add) and 'Lev_Access' (group copies, the reset).
-- Both are served by the one 'Lev_Access' counter, which never falls below
-- the highest Access_Id, so grant ids stay unique whoever drew them.
CREATE OR REPLACE FUNCTION GetNextId(TableName varchar(50), OUT MaxId integer)
LANGUAGE plpgsql AS $$
#variable_conflict use_column
DECLARE
    counter varchar(50) := rtrim(GetNextId.TableName);
    floor_id integer := 0;
BEGIN
    IF lower(counter) IN ('lev_accese', 'lev_access') THEN
        counter := 'Lev_Access';
        SELECT coalesce(max(a.Access_Id), 0) INTO floor_id FROM Lev_Access a;
    END IF;
    INSERT INTO Str_Identity AS i (TableName, LastId)
    VALUES (counter, floor_id + 1)
    ON CONFLICT ((lower(rtrim(TableName))))
    DO UPDATE SET LastId = greatest(i.LastId, floor_id) + 1
    RETURNING i.LastId INTO MaxId;
END
$$;

-- Acs_SaveAcc: grants (AllPatFlg = 1) or revokes one command of one user or
-- group. An id is drawn whether or not a row is inserted; an existing grant
-- is kept as it is, RecCtrl included.
CREATE OR REPLACE FUNCTION Acs_SaveAcc(SYSTEM_REF integer, USER_REF integer, ACTIONNAME varchar(50), GRPORUSER_REF integer,
                            RECCTRL varchar(1000), AllPatFlg integer)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    new_id integer := GetNextId('Lev_Accese');
BEGIN
    IF Acs_SaveAcc.AllPatFlg = 1 THEN
        IF NOT EXISTS (SELECT 1 FROM Lev_Access a
                        WHERE lower(rtrim(a.ActionName)) = lower(rtrim(Acs_SaveAcc.ACTIONNAME))
                          AND a.User_Ref = Acs_SaveAcc.USER_REF
                          AND a.GrpOrUser_Ref IS NOT DISTINCT FROM Acs_SaveAcc.GRPORUSER_REF
                          AND a.System_Ref = Acs_SaveAcc.SYSTEM_REF) THEN
            INSERT INTO Lev_Access (Access_Id, System_Ref, User_Ref, ActionName, GrpOrUser_Ref, RecCtrl)
            VALUES (new_id, Acs_SaveAcc.SYSTEM_REF, Acs_SaveAcc.USER_REF, Acs_SaveAcc.ACTIONNAME,
                    Acs_SaveAcc.GRPORUSER_REF, Acs_SaveAcc.RECCTRL);
        END IF;
    ELSE
        DELETE FROM Lev_Access a
         WHERE lower(rtrim(a.ActionName)) = lower(rtrim(Acs_SaveAcc.ACTIONNAME))
           AND a.User_Ref = Acs_SaveAcc.USER_REF
           AND a.GrpOrUser_Ref IS NOT DISTINCT FROM Acs_SaveAcc.GRPORUSER_REF
           AND a.System_Ref = Acs_SaveAcc.SYSTEM_REF;
    END IF;
END
$$;

-- Acs_SaveGrpAcc: every member of the group ends up holding exactly the
-- group's grants of the system (with an empty RecCtrl), whatever he held.
-- The ids of the whole copy are drawn from the counter in one step: the
-- counter's row stays locked until the caller's transaction ends, so no other
-- station can draw an id in between.
CREATE OR REPLACE FUNCTION Acs_SaveGrpAcc(Ar_System_Ref integer, Ar_Group_Ref integer)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    copies integer;
    first_id integer;
BEGIN
    DELETE FROM Lev_Access a
     WHERE a.System_Ref = Ar_System_Ref
       AND a.User_Ref IN (SELECT g.User_Ref FROM Lev_UserInGrp g WHERE g.Group_Ref = Ar_Group_Ref);
    SELECT count(*) INTO copies
      FROM (SELECT DISTINCT g.User_Ref FROM Lev_UserInGrp g
             WHERE g.Group_Ref = Ar_Group_Ref AND g.User_Ref IS NOT NULL) m
      CROSS JOIN Lev_Access a
     WHERE a.User_Ref = Ar_Group_Ref AND a.System_Ref = Ar_System_Ref;
    IF copies = 0 THEN
        RETURN;
    END IF;
    first_id := GetNextId('Lev_Access');
    UPDATE Str_Identity SET LastId = LastId + copies - 1 WHERE lower(rtrim(TableName)) = 'lev_access';
    INSERT INTO Lev_Access (Access_Id, System_Ref, User_Ref, ActionName, GrpOrUser_Ref, RecCtrl)
    SELECT first_id - 1 + row_number() OVER (ORDER BY m.User_Ref, a.Access_Id),
           Ar_System_Ref, m.User_Ref, a.ActionName, m.User_Ref, ''
      FROM (SELECT DISTINCT g.User_Ref FROM Lev_UserInGrp g
             WHERE g.Group_Ref = Ar_Group_Ref AND g.User_Ref IS NOT NULL) m
      CROSS JOIN Lev_Access a
     WHERE a.User_Ref = Ar_Group_Ref AND a.System_Ref = Ar_System_Ref;
END
$$;

-- FindUser: a group's name (flag 1) or a user's staff person as family name,
-- two blanks and given name (flag 0); null otherwise. At most 50 characters.
CREATE OR REPLACE FUNCTION FindUser(FlagUserOrGroup integer, UserId integer)
RETURNS varchar(50) LANGUAGE sql STABLE AS $$
    SELECT CASE FindUser.FlagUserOrGroup
             WHEN 1 THEN (SELECT left(u.UserLogName, 50) FROM Lev_User u WHERE u.User_id = FindUser.UserId)
             WHEN 0 THEN (SELECT left(p.EmpFamily || '  ' || p.EmpName, 50)
                            FROM Lev_User u JOIN Prs_Employment p ON p.Employment_Id = u.Employment_Ref
                           WHERE u.User_id = FindUser.UserId)
           END::varchar(50)
$$;
