/*
 * Prints the blank class score sheet through TClassSheetForm. lessonsReloaded shows the grade's
 * lesson names only for reading. PrepareReport limits the student query to the class, loads the
 * template, and writes the lesson names into its numbered heading memos in list order. Names left
 * over are gathered in m_withoutHeading and reported before the query is opened.
 */
#include "FrmAnsKhamNomreClass.h"

#include "AnsMainDM.h"
#include "ClassChoice.h"
#include "DataSet.h"
#include "MessageDlgPersian.h"
#include "RecordsPrinting.h"
#include "Report.h"

#include <QListWidget>

namespace {
const QStringList KhamClassSql{
    QStringLiteral("SELECT p.Paye_Id, p.PayeName, c.Class_Id, c.ClassName,"),
    QStringLiteral("       st.Student_Id, st.Code, st.Name, st.Family, st.FatherName"),
    QStringLiteral("  FROM Ans_Student st"),
    QStringLiteral("  JOIN Ans_Class c ON c.Class_Id = st.Class_ref"),
    QStringLiteral("  JOIN Ans_Paye p ON p.Paye_Id = c.Paye_Ref"),
    QStringLiteral(" WHERE st.PersonType = 0 AND f_MemberActive(st.OutPutDate)")};

// Templates hold their lesson headings as mLesson1, mLesson2, ... in one run.
constexpr int MaxLessonMemos = 200;
}

TFrmAnsKhamNomreClass::TFrmAnsKhamNomreClass(QWidget *parent)
    : TClassSheetForm(QStringLiteral("FrmAnsKhamNomreClass"), QStringLiteral("فرم خام اعلام نمره كلاسي"),
                      QStringLiteral("چاپ"), KhamClassSql, false, parent)
{
    // The list is only for reading: its items are plain names, with no ids and no check boxes.
    lstLessons->setSelectionMode(QAbstractItemView::NoSelection);
}

void TFrmAnsKhamNomreClass::lessonsReloaded()
{
    TDataSet *lessons = DMAnsMain->qrLessonList;
    lstLessons->clear();
    for (int r = 0; lessons->isActive() && r < lessons->rowCount(); ++r)
        lstLessons->addItem(lessons->value(r, QStringLiteral("LessonName")).toString().trimmed());
}

QString TFrmAnsKhamNomreClass::auditText() const
{
    return QStringLiteral("چاپ فرم خام اعلام نمره كلاسي :") + Choice->className();
}

bool TFrmAnsKhamNomreClass::PrepareReport()
{
    // Cleared first, so a preparation that stops early reports no leftover lessons.
    m_withoutHeading.clear();
    if (!Choice->hasClass())
        return false;
    filterToClass();
    frxReport1->loadTemplate(QStringLiteral("KhamClass.fr3"));
    frxReport1->setText(QStringLiteral("mDate"), ServerDateText());
    FillEmblem(frxReport1, QStringLiteral("ImageArm"));
    SetOrderByLine(qrReport, orderBy(QStringLiteral("Paye_Id, Class_Id, ")));

    int memos = 0;
    // Counts the consecutive memos mLesson1, mLesson2, and so on, blanking each one. Counting
    // stops at the first number the template lacks, or at 200. Example: a template with mLesson1
    // to mLesson12 gives memos = 12; if mLesson5 were missing, memos would be 4.
    while (memos < MaxLessonMemos && frxReport1->hasObject(QStringLiteral("mLesson%1").arg(memos + 1)))
        frxReport1->setText(QStringLiteral("mLesson%1").arg(++memos), QString());
    TDataSet *lessons = DMAnsMain->qrLessonList;
    for (int r = 0; lessons->isActive() && r < lessons->rowCount(); ++r) {
        const QString name = lessons->value(r, QStringLiteral("LessonName")).toString().trimmed();
        // Lessons fill the headings in list order. Example: 15 lessons and 12 memos put the first
        // 12 names in headings and the last 3 in m_withoutHeading.
        if (r < memos)
            frxReport1->setText(QStringLiteral("mLesson%1").arg(r + 1), name);
        else
            m_withoutHeading << name;
    }
    // The warning does not stop printing: the sheet is still prepared without the leftover
    // lessons.
    if (!m_withoutHeading.isEmpty())
        MessageDlgPersian(QString(),
                          QStringLiteral("فرم %1 ستون درس دارد؛ اين دروس در فرم نمي آيند :").arg(memos) + u'\n'
                              + m_withoutHeading.join(QStringLiteral("، ")),
                          mbOK, mtWarning);
    if (!qrReport->open())
        return false;
    frxReport1->removeDataset(QStringLiteral("FrxStudent"));
    frxReport1->removeDataset(QStringLiteral("FrxCenter"));
    frxReport1->addDataset(QStringLiteral("FrxStudent"), qrReport);
    frxReport1->addDataset(QStringLiteral("FrxCenter"), DMAnsMain->qrCenterList);
    return true;
}
