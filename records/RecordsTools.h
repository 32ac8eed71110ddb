#pragma once
#include "DataSet.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class TFrmList;

// Whether any row marked in the list is still used elsewhere: each statement
// selects the rows that use a key given as :Ar_Ref, and is run for the key
// field of every marked row. A statement that fails counts as "in use", so
// nothing is deleted on a doubt.
bool MarkedRowsInUse(const TFrmList *list, const QStringList &usedBy);

// The structure lists open the school list (whose cascade opens the levels
// below it) unless some other window has it open; true when they opened it.
bool OpenSchoolList();
// Closes the shared hierarchy queries, from the school list down.
void CloseStructure();

// The "..." button beside a level's combo: the level's definition window
// adds new rows on its own (Tag 0); afterwards the level's query is opened
// again, so the combo offers them.
template <class TDef>
void NewLevelRow(QWidget *owner, TDataSet *level)
{
    QPointer<TDef> def = new TDef(owner);
    def->Tag = 0;
    def->exec();
    level->close();
    level->open();
}
