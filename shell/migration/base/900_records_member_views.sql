-- Members' attendance work group: it comes after the attendance tables,
-- which own tbl_GroupKari.

-- A member's work group: renumbering a group follows into its members;
-- deleting a group leaves its members without one.
ALTER TABLE Ans_Student ADD CONSTRAINT FK_Ans_Student_tbl_GroupKari
    FOREIGN KEY (Group_Ref) REFERENCES tbl_GroupKari (Group_ID) ON UPDATE CASCADE ON DELETE SET NULL;
CREATE INDEX IX_Ans_Student_Group ON Ans_Student (Group_Ref);
