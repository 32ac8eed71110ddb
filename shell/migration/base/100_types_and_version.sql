-- Base schema of the station's database, version 5.62: column types and the
-- version stamp.
--
-- The files of this folder hold the tables, columns, keys, indexes and seed
-- rows; they build a new database when applied in name order, each in one
-- transaction: 1xx the system tables (users, rights, stations, audit log,
-- settings), 2xx the school records, 3xx to 8xx the tables of scores, IVR,
-- SMS, attendance and tuition, which refer to the tables of 1xx and 2xx.
-- Every view, routine and trigger lives in ../definitions/, applied after
-- these files (and again after every upgrade).
--
-- VERSION STAMP. DATABASEVER() (among the definitions) returns the
-- database's version as four numbers (Major, Minor, Release, Build), read
-- from the one row of Str_DbVersion:
--     SELECT Major, Minor, Release, Build FROM DATABASEVER();
-- A migration script stamps the version it brings by updating that row as
-- the last statement of its own transaction, so a script that failed leaves
-- the version where it was and runs again next time:
--     UPDATE Str_DbVersion SET Major = 5, Minor = 62, Release = 0, Build = 0;
-- The 4.2 line sets Release to its number after the second "a" (4a2a7 sets
-- 4, 2, 7, 0). DATABASEVER's form never changes. A fresh base database is
-- stamped 5.62.0.0 (seeded in 190_system_seed.sql). Definitions holds the
-- digest of the definitions applied last, written in their own transaction;
-- a script that lands clears it, so a database whose definitions failed after
-- its scripts gets them again at the next start.

-- The 23 column types every table uses (SQL Server user types become
-- domains): tinyint and bit are smallint, datetime is timestamp(3), money is
-- numeric(19,4), image is bytea. Identity keys declared R_Id are plain
-- integer columns: an identity cannot be of a domain type.
CREATE DOMAIN R_Amount AS double precision;
CREATE DOMAIN R_Blood AS char(2);
CREATE DOMAIN R_Code AS char(13);
CREATE DOMAIN R_Date AS timestamp(3);
CREATE DOMAIN R_FileNo AS char(8) NOT NULL;
CREATE DOMAIN R_Flag AS smallint;
CREATE DOMAIN R_Id AS integer;
CREATE DOMAIN R_LongDescription AS varchar(300);
CREATE DOMAIN R_Marriage AS smallint;
CREATE DOMAIN R_Money AS numeric(19,4);
CREATE DOMAIN R_Name AS varchar(50);
CREATE DOMAIN R_NationalCode AS char(12);
CREATE DOMAIN R_Number AS integer;
CREATE DOMAIN R_PassWord AS varchar(255);
CREATE DOMAIN R_Percent AS double precision;
CREATE DOMAIN R_Phone AS varchar(20);
CREATE DOMAIN R_Pic AS bytea;
CREATE DOMAIN R_Rh AS smallint;
CREATE DOMAIN R_RichEdit AS bytea;
CREATE DOMAIN R_Sex AS smallint;
CREATE DOMAIN R_ShortDescription AS varchar(100);
CREATE DOMAIN R_Stat AS char(2) NOT NULL;
CREATE DOMAIN R_Time AS char(10);

-- The version stamp (see above): exactly one row.
CREATE TABLE Str_DbVersion (
    OneRow   boolean NOT NULL DEFAULT true CONSTRAINT PK_Str_DbVersion PRIMARY KEY
                                           CONSTRAINT CK_Str_DbVersion_OneRow CHECK (OneRow),
    Major    integer NOT NULL,
    Minor    integer NOT NULL,
    Release  integer NOT NULL DEFAULT 0,
    Build    integer NOT NULL DEFAULT 0,
    -- Digest of the definitions applied last; NULL when they are not known
    -- to be current (a migration script landed after them).
    Definitions varchar(32)
);
