/*
 * Builds the staff pick list on TMemberPickList. The constructor titles the window, adds four
 * search boxes and hands setUp the staff query, the grid's fields and titles, a row colour and the
 * lines of a query text with an :Ar_Center_Ref parameter. searchCondition turns the boxes' texts
 * into one condition through TSearchTerms, each a starts-with match. SpeedButton1Click empties CLB
 * and then runs the search again through SrchFamilyChange.
 */
#include "FrmListPrs.h"

#include "DataSet.h"
#include "KvpEditBox.h"
#include "QueryText.h"

#include <QGroupBox>
#include <QListWidget>

TFrmListPrs::TFrmListPrs(QWidget *parent)
    : TMemberPickList(parent)
{
    setObjectName(QStringLiteral("FrmListPrs"));
    setWindowTitle(QStringLiteral("ليست پرسنل"));
    gbList->setTitle(QStringLiteral("ليست پرسنل"));
    cbSelectAll->setText(QStringLiteral("همه"));
    SrchFamily = addSearchBox("SrchFamily", QStringLiteral("نام خانوادگي"));
    SrchName = addSearchBox("SrchName", QStringLiteral("نام"));
    SrchJob = addSearchBox("SrchJob", QStringLiteral("شغل"));
    SrchCode = addSearchBox("SrchCode", QStringLiteral("کد عضويت"));
    // The member code is typed left to right, unlike the other boxes, which keep the window's
    // right-to-left direction.
    SrchCode->setLayoutDirection(Qt::LeftToRight);
    setUp(PickListQueries().staff,
          {QStringLiteral("Selected"), QStringLiteral("Family"), QStringLiteral("Name"), QStringLiteral("Code")},
          {QStringLiteral("عمليات"), QStringLiteral("نام خانوادگي"), QStringLiteral("نام"), QStringLiteral("کد عضويت")},
          QColor(215, 218, 253),
          {QStringLiteral("Select *"), QStringLiteral("From vwTeacherList"),
           QStringLiteral("Where Center_Ref = :Ar_Center_Ref")});
}

void TFrmListPrs::FormShow()
{
    // The family box has the focus before the base handler runs.
    SrchFamily->setFocus();
    TMemberPickList::FormShow();
}

void TFrmListPrs::SpeedButton1Click()
{
    CLB->clear();
    SrchFamilyChange();
}

QString TFrmListPrs::searchCondition() const
{
    TSearchTerms terms;
    // Each box adds a starts-with term on its column expression; `folded` is passed on to
    // terms.like unchanged.
    auto add = [&terms](const TKvpEditBox *box, const QString &expression, bool folded) {
        terms.like(box->text(), expression, lmStartsWith, folded);
    };
    add(SrchFamily, QStringLiteral("Family"), true);
    add(SrchName, QStringLiteral("Name"), true);
    add(SrchJob, QStringLiteral("JobName_Ref"), true);
    // The code as a whole number, so "12" finds 120 but not 312.
    add(SrchCode, QStringLiteral("CAST(CAST(Code AS bigint) AS text)"), false);
    // Terms are collected only through `terms`, so what an empty box adds is up to TSearchTerms.
    return terms.condition();
}
