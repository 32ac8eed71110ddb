/*
 * Builds four labelled level combos on one grid and reads the chosen class back from the central
 * module's datasets. start() opens the school list and places it on the login's centre. finish()
 * closes the hierarchy only when that open succeeded. The accessors read the current row of
 * qrClassList, or of qrPayeList for payeName(), and give 0 or an empty string when the dataset is
 * closed or has no current row.
 */
#include "ClassChoice.h"

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "DataSet.h"
#include "LoginContext.h"
#include "RecordsTools.h"

#include <QGridLayout>
#include <QLabel>

TClassChoice::TClassChoice(QWidget *parent)
    : QGroupBox(parent)
{
    TDMAnsMain *dm = DMAnsMain;
    m_grid = new QGridLayout(this);
    // Each level puts its caption in column 0 and its combo in column 1 of the given row, so
    // column 2 onward stays free for what grid() callers add.
    auto level = [this](int row, const char *caption, TDataSet *query, const char *key, const char *name,
                        const char *objectName) {
        auto *combo = new TAnsLevelCombo(query, QString::fromUtf8(key), QString::fromUtf8(name), this);
        combo->setObjectName(QLatin1String(objectName));
        auto *label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(combo);
        m_grid->addWidget(label, row, 0);
        m_grid->addWidget(combo, row, 1);
        // The score-entry window presets the combos by setting their index.
        connect(combo, &QComboBox::currentIndexChanged, combo, &TAnsLevelCombo::choose);
        return combo;
    };
    dblShakheList = level(0, "شاخه تحصيلي :", dm->qrShakheList, "Shakhe_Id", "ShakheName", "dblShakheList");
    dblReshteList = level(1, "رشته تحصيلي :", dm->qrReshteList, "Reshte_Id", "ReshteName", "dblReshteList");
    dblPayeList = level(2, "پايه تحصيلي :", dm->qrPayeList, "Paye_Id", "PayeName", "dblPayeList");
    dblClassList = level(3, "كلاس :", dm->qrClassList, "Class_Id", "ClassName", "dblClassList");
}

void TClassChoice::start()
{
    // m_opened records whether this choice opened the list, so finish() never closes a hierarchy
    // it did not open.
    m_opened = OpenSchoolList();
    if (m_opened)
        DMAnsMain->qrCenterList->locate(QStringLiteral("Center_Id"), LoginContext().CenterId);
}

void TClassChoice::finish()
{
    // The central module may already be gone, so it is checked before closing; m_opened is cleared
    // either way.
    if (m_opened && DMAnsMain)
        CloseStructure();
    m_opened = false;
}

bool TClassChoice::hasClass() const
{
    const TDataSet *q = DMAnsMain->qrClassList;
    // A closed dataset or one with no current row (for example an empty class list) means no
    // class.
    return q->isActive() && q->currentRow() >= 0;
}

int TClassChoice::classId() const
{
    // With no class this gives 0, so a caller filtering on it gets "Class_Id = 0".
    return hasClass() ? DMAnsMain->qrClassList->value(QStringLiteral("Class_Id")).toInt() : 0;
}

int TClassChoice::payeId() const
{
    return hasClass() ? DMAnsMain->qrClassList->value(QStringLiteral("Paye_Ref")).toInt() : 0;
}

QString TClassChoice::className() const
{
    return hasClass() ? DMAnsMain->qrClassList->value(QStringLiteral("ClassName")).toString().trimmed() : QString();
}

QString TClassChoice::payeName() const
{
    // This reads the grade list's own row, so a grade name can come back while hasClass() is
    // false.
    const TDataSet *q = DMAnsMain->qrPayeList;
    return q->isActive() && q->currentRow() >= 0 ? q->value(QStringLiteral("PayeName")).toString().trimmed()
                                                 : QString();
}
