-- Every discipline item, as the item lists read and edit it.
DROP VIEW IF EXISTS vwEnzebatList CASCADE;
CREATE VIEW vwEnzebatList AS
SELECT Enz_Id, Code, xDesc, Score, NumEghmaz, Type, IO
  FROM Ans_Enzebat;
