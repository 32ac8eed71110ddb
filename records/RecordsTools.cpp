/*
 * Helpers for the record windows. One checks whether marked list rows are still referenced
 * elsewhere; others open and close the main data module's shared structure lists. The login
 * school's level flags are read and turned into an SQL condition, and work can be run in one
 * transaction on the HisDB connection.
 */
#include "RecordsTools.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmList.h"
#include "LoginContext.h"
#include "MainDM.h"

#include <QSqlError>

#include <QSqlQuery>

bool MarkedRowsInUse(const TFrmList *list, const QStringList &usedBy)
{
    TDataSet *ds = list->listQuery();
    TDataSetModel *model = list->gridModel();
    // Without an open list nothing is reported as in use.
    if (!ds || !model || !ds->isActive())
        return false;
    const QString key = list->KeyFieldName.trimmed();
    for (TBookmark b : model->markedBookmarks()) {
        const int row = ds->rowOfBookmark(b);
        if (row < 0)
            continue;
        const QVariant value = ds->value(row, key);
        if (value.isNull())
            continue;
        for (const QString &sql : usedBy) {
            QSqlQuery q(ds->database());
            // Each usedBy entry must be a SELECT that uses :Ar_Ref; it is wrapped in EXISTS, so
            // only whether any row exists counts.
            q.prepare(QStringLiteral("SELECT EXISTS (") + sql + QLatin1Char(')'));
            q.bindValue(QStringLiteral(":Ar_Ref"), value);
            // A query that fails or returns no row counts as in use, the same as a found
            // reference.
            if (!q.exec() || !q.next() || q.value(0).toBool())
                return true;
        }
    }
    return false;
}


bool OpenSchoolList()
{
    TDataSet *centers = DMAnsMain->qrCenterList;
    // The result tells whether this call did the opening: false when the list was already open.
    if (centers->isActive())
        return false;
    centers->open();
    return true;
}

void CloseStructure()
{
    for (TDataSet *ds : {DMAnsMain->qrCenterList, DMAnsMain->qrShakheList, DMAnsMain->qrReshteList,
                         DMAnsMain->qrPayeList, DMAnsMain->qrClassList})
        ds->close();
}

QStringList SchoolLevelCaptions()
{
    return {QStringLiteral("ابتدايي"), QStringLiteral("راهنمايي"), QStringLiteral("دبيرستان"), QStringLiteral("هنرستان"),
            QStringLiteral("پيش دانشگاهي")};
}

QList<bool> LoginSchoolLevels()
{
    QList<bool> levels(SchoolLevelFields().size(), false);
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT ") + SchoolLevelFields().join(u',') + QStringLiteral(" FROM Ans_Center WHERE Center_Id = ?"));
    q.addBindValue(LoginContext().CenterId);
    if (q.exec() && q.next())
        for (int i = 0; i < levels.size(); ++i)
            levels[i] = q.value(i).toInt() == 1;
    return levels;
}

QString LevelCondition(const QList<bool> &levels, const QString &prefix)
{
    QStringList terms;
    for (int i = 0; i < levels.size() && i < SchoolLevelFields().size(); ++i)
        if (levels[i])
            terms << prefix + SchoolLevelFields()[i] + QStringLiteral(" = 1");
    // With the first and third levels ticked and prefix "c.", this gives "(c.A = 1 OR c.C = 1)"
    // for fields A and C; with none ticked it is empty.
    return terms.isEmpty() ? QString() : u'(' + terms.join(QStringLiteral(" OR ")) + u')';
}

bool RunInTransaction(const std::function<bool(QSqlQuery &q)> &work, QString *error)
{
    QSqlDatabase db = TDMMain::HisDB();
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    // Commits only when work returns true; a false result or a failed commit rolls back.
    if (work(q) && db.commit())
        return true;
    if (error)
        *error = q.lastError().isValid() ? q.lastError().text() : db.lastError().text();
    db.rollback();
    return false;
}
