-- Users, logins and groups: deleting a person, a login or a group with what
-- hangs under it, and the holders of grants. Each deletion is one statement,
-- so a refusal (a row that other tables still refer to) deletes nothing.

-- Acs_DelLoginsOf: the login rows of one staff person (he may have several)
-- with their grants, memberships and stations' login rows; with
-- Ar_WithLog also their audit rows. Scores and queued messages of a login
-- are kept: they refuse the deletion.
CREATE OR REPLACE FUNCTION Acs_DelLoginsOf(Ar_Employment_Ref integer, Ar_WithLog boolean)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    logins integer[];
BEGIN
    SELECT coalesce(array_agg(u.User_id), '{}') INTO logins
      FROM Lev_User u
     WHERE u.Employment_Ref = Ar_Employment_Ref AND coalesce(u.UserOrGrp, 0) = 0;
    DELETE FROM Lev_Access WHERE User_Ref = ANY (logins);
    DELETE FROM Lev_UserInGrp WHERE User_Ref = ANY (logins);
    DELETE FROM Lev_StationStat WHERE User_Ref = ANY (logins);
    IF Ar_WithLog THEN
        DELETE FROM Ans_Log WHERE User_Ref = ANY (logins);
    END IF;
    DELETE FROM Lev_User WHERE User_id = ANY (logins);
END
$$;

-- Acs_DelLogin (the login list): the person's logins and their audit rows;
-- the person stays.
CREATE OR REPLACE FUNCTION Acs_DelLogin(Ar_Employment_Ref integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM Acs_DelLoginsOf(Ar_Employment_Ref, true);
END
$$;

-- Acs_DelPersonnel (the user list): the person with his logins. Audit rows
-- are history and stay, so a login that has any refuses the deletion.
CREATE OR REPLACE FUNCTION Acs_DelPersonnel(Ar_Employment_Ref integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM Acs_DelLoginsOf(Ar_Employment_Ref, false);
    DELETE FROM Prs_Employment WHERE Employment_Id = Ar_Employment_Ref;
END
$$;

-- Acs_DelGroup: the group's memberships, then its own grants, then the
-- group. Its members keep the grants already copied to them.
CREATE OR REPLACE FUNCTION Acs_DelGroup(Ar_Group_Ref integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM Lev_User WHERE User_id = Ar_Group_Ref AND UserOrGrp = 1) THEN
        RETURN;
    END IF;
    DELETE FROM Lev_UserInGrp WHERE Group_Ref = Ar_Group_Ref;
    DELETE FROM Lev_Access WHERE User_Ref = Ar_Group_Ref;
    DELETE FROM Lev_User WHERE User_id = Ar_Group_Ref;
END
$$;

-- vwRightsHolder: who can hold grants: each staff person with an enabled
-- login (by his first login) and each enabled group. Name is what the
-- rights windows show; EmpName and EmpFamily narrow them (a group's name
-- stands in both).
DROP VIEW IF EXISTS vwRightsHolder CASCADE;
CREATE VIEW vwRightsHolder AS
SELECT h.Name, h.Type, h.UserOrGrp, h.User_Id, h.EmpName, h.EmpFamily
  FROM (SELECT DISTINCT ON (u.Employment_Ref)
               FindUser(0, u.User_id) AS Name, 'كاربر'::varchar(10) AS Type, 0 AS UserOrGrp, u.User_id AS User_Id,
               p.EmpName, p.EmpFamily
          FROM Lev_User u
          JOIN Prs_Employment p ON p.Employment_Id = u.Employment_Ref
         WHERE u.Disable = 0 AND COALESCE(u.UserOrGrp, 0) = 0 AND COALESCE(u.Employment_Ref, 0) <> 0
         ORDER BY u.Employment_Ref, u.User_id) h
UNION ALL
SELECT FindUser(1, g.User_id), 'گروه'::varchar(10), 1, g.User_id, g.UserLogName, g.UserLogName
  FROM Lev_User g
 WHERE g.Disable = 0 AND g.UserOrGrp = 1;
