#pragma once
#include "DataSet.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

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

// The school levels a school or lesson carries, in the order of their
// columns: elementary, middle school, high school, vocational school,
// pre-university.
inline const QStringList &SchoolLevelFields()
{
    static const QStringList fields = {QStringLiteral("Ebt"), QStringLiteral("Rah"), QStringLiteral("Dab"),
                                       QStringLiteral("Hon"), QStringLiteral("Pish")};
    return fields;
}
QStringList SchoolLevelCaptions();
// The levels the login's school teaches (all false when it has none or
// can't be read).
QList<bool> LoginSchoolLevels();
// "(Ebt = 1 OR Dab = 1)" for the levels ticked; empty when none is.
QString LevelCondition(const QList<bool> &levels, const QString &prefix = QString());

class QSqlQuery;
// Runs the statements of one change on the station's connection in one
// transaction: work runs them on the query it is given and returns false at
// the first failure, and then nothing of the change stays. *error holds the
// driver's message of the failure.
bool RunInTransaction(const std::function<bool(QSqlQuery &q)> &work, QString *error = nullptr);
