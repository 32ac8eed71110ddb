#include "RecordsTools.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmList.h"

#include <QSqlQuery>

bool MarkedRowsInUse(const TFrmList *list, const QStringList &usedBy)
{
    TDataSet *ds = list->listQuery();
    TDataSetModel *model = list->gridModel();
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
            q.prepare(QStringLiteral("SELECT EXISTS (") + sql + QLatin1Char(')'));
            q.bindValue(QStringLiteral(":Ar_Ref"), value);
            if (!q.exec() || !q.next() || q.value(0).toBool())
                return true;
        }
    }
    return false;
}


bool OpenSchoolList()
{
    TDataSet *centers = DMAnsMain->qrCenterList;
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
