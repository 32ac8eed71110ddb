/*
 * Builds the student pick list on TMemberPickList. The constructor sets the titles, adds four
 * search boxes and calls setUp with the students query, five grid fields, a row colour and a query
 * text ordered by family name. It then adds the calculated field BirthDate_Shamsi. FormShow opens
 * the first query of PickListQueries().hierarchy if it is closed, and FormClose closes every query
 * of that hierarchy. searchCondition joins the filled boxes' "contains" conditions with AND, and a
 * failed search shows a fixed warning.
 */
#include "FrmListStd.h"

#include "DataSet.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "SysUtil.h"

#include <QGroupBox>

TFrmListStd::TFrmListStd(QWidget *parent)
    : TMemberPickList(parent)
{
    setObjectName(QStringLiteral("FrmListStd"));
    setWindowTitle(QStringLiteral("ليست دانش آموزان"));
    gbList->setTitle(QStringLiteral("ليست دانش آموزان"));
    SrchFamily = addSearchBox("SrchFamily", QStringLiteral("نام خانوادگي"));
    SrchName = addSearchBox("SrchName", QStringLiteral("نام"));
    SrchPaye = addSearchBox("SrchPaye", QStringLiteral("پايه تحصيلي"));
    SrchClass = addSearchBox("SrchClass", QStringLiteral("نام كلاس"));
    setUp(PickListQueries().students,
          {QStringLiteral("Selected"), QStringLiteral("Family"), QStringLiteral("Name"), QStringLiteral("PayeName"),
           QStringLiteral("ClassName")},
          {QStringLiteral("عمليات"), QStringLiteral("نام خانوادگي"), QStringLiteral("نام"),
           QStringLiteral("پايه تحصيلي"), QStringLiteral("نام كلاس")},
          QColor(221, 244, 255),
          {QStringLiteral("Select  *"), QStringLiteral("From vwStudentList"),
           QStringLiteral("Where Center_Id = :Ar_Center_Ref "), QStringLiteral("Order By Family")});
    // The birth date as Jalali text, worked out from the row's BirthDate through DateToJalaliStr
    // rather than read from the query.
    ownQuery()->addCalculatedField(QStringLiteral("BirthDate_Shamsi"), [](const TDataSet &ds, int row) -> QVariant {
        return DateToJalaliStr(ds.value(row, QStringLiteral("BirthDate")).toDateTime());
    });
}

void TFrmListStd::FormShow()
{
    const TPickListQueries &q = PickListQueries();
    // The hierarchy may be empty or hold a null entry, so both are checked before the first query
    // is used; only that first level is opened here.
    if (!q.hierarchy.isEmpty() && q.hierarchy.first() && !q.hierarchy.first()->isActive())
        q.hierarchy.first()->open();
    SrchFamily->setFocus();
    TMemberPickList::FormShow();
}

void TFrmListStd::FormClose()
{
    // Only a window that was shown closes the hierarchy queries; one closed before it was shown
    // leaves them as they are.
    if (m_shown)
        for (TDataSet *ds : PickListQueries().hierarchy)
            if (ds)
                ds->close();
    TMemberPickList::FormClose();
}

QString TFrmListStd::searchCondition() const
{
    QStringList terms;
    auto add = [&terms](const TKvpEditBox *box, const QString &expression) {
        // A box holding only blanks adds no term. For example, "Ali" in the family box and "2" in
        // the class box give "(family term AND class term)", and all boxes empty give an empty
        // string.
        const QString typed = box->text().trimmed();
        if (!typed.isEmpty())
            terms << FoldedLikeCondition(expression, typed, lmContains);
    };
    add(SrchFamily, QStringLiteral("v.Family"));
    add(SrchName, QStringLiteral("v.Name"));
    add(SrchClass, QStringLiteral("cl.ClassName"));
    add(SrchPaye, QStringLiteral("v.PayeName"));
    return terms.isEmpty() ? QString() : u'(' + terms.join(QStringLiteral(" AND ")) + u')';
}

void TFrmListStd::searchFailed(const QString &error)
{
    // The database's error text is dropped; the user sees only the fixed warning.
    Q_UNUSED(error)
    MessageDlgPersian(QString(), QStringLiteral("خطا در عمليات جستجو رخ داده است"), mbOK, mtWarning);
}
