/*
 * Prints the teacher worksheet through TClassSheetForm. KhamMahaneSql yields one row per student
 * and per lesson of the class's grade. lessonsReloaded lists those lessons as ticked items
 * carrying Lesson_Id. PrepareReport narrows the query to the class and the ticked lessons, orders
 * it by lesson, and derives the lesson list used for the report's pages. The extra buttons tick or
 * untick every lesson at once.
 */
#include "FrmAnsKhamMahane.h"

#include "AnsMainDM.h"
#include "ClassChoice.h"
#include "DataSet.h"
#include "QueryText.h"
#include "RecordsPrinting.h"
#include "Report.h"
#include "ReportDataSource.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

namespace {
// One row per active student of the class and lesson of its grade. The
// teacher is the greatest name of the active staff assigned to the lesson in
// the class (joined, so that the first WHERE is the outer one that the class
// and lesson conditions go into).
const QStringList KhamMahaneSql{
    QStringLiteral("SELECT p.Paye_Id, p.PayeName, c.Class_Id, c.ClassName, l.Lesson_Id, ll.LessonName,"),
    QStringLiteral("       st.Student_Id, st.Code, st.Name, st.Family, st.FatherName, t.TeachName"),
    QStringLiteral("  FROM Ans_Student st"),
    QStringLiteral("  JOIN Ans_Class c ON c.Class_Id = st.Class_ref"),
    QStringLiteral("  JOIN Ans_Paye p ON p.Paye_Id = c.Paye_Ref"),
    QStringLiteral("  JOIN Ans_Lesson l ON l.Paye_Ref = c.Paye_Ref"),
    QStringLiteral("  JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = l.LessonCodeAmoozesh_Ref"),
    QStringLiteral("  LEFT JOIN (SELECT tl.Class_Ref, tl.LessonCodeAmoozesh_Ref,"),
    QStringLiteral("                    max(coalesce(pr.Name, '') || ' ' || coalesce(pr.Family, '')) AS TeachName"),
    QStringLiteral("               FROM Ans_TeacherLesson tl"),
    QStringLiteral("               JOIN Ans_Student pr ON pr.Student_Id = tl.Student_Ref AND pr.PersonType = 1"),
    QStringLiteral("                AND f_MemberActive(pr.OutPutDate) AND coalesce(pr.Disable, 0) <> 1"),
    QStringLiteral("              GROUP BY tl.Class_Ref, tl.LessonCodeAmoozesh_Ref) t"),
    QStringLiteral("    ON t.Class_Ref = c.Class_Id AND t.LessonCodeAmoozesh_Ref = l.LessonCodeAmoozesh_Ref"),
    QStringLiteral(" WHERE st.PersonType = 0 AND f_MemberActive(st.OutPutDate)")};
}

TFrmAnsKhamMahane::TFrmAnsKhamMahane(QWidget *parent)
    : TClassSheetForm(QStringLiteral("FrmAnsKhamMahane"), QStringLiteral("كاربرگ دبير"), QStringLiteral("تهيه فرم"),
                      KhamMahaneSql, true, parent)
{
    BtnCheckAll = new QPushButton(QStringLiteral("انتخاب همه"), this);
    BtnUncheckAll = new QPushButton(QStringLiteral("پاك كردن همه انتخاب ها"), this);
    // The buttons go under the lesson list, inside the box layout of the list's parent widget.
    auto *box = qobject_cast<QBoxLayout *>(lstLessons->parentWidget()->layout());
    auto *row = new QHBoxLayout;
    row->addWidget(BtnCheckAll);
    row->addWidget(BtnUncheckAll);
    row->addStretch();
    box->addLayout(row);
    connect(BtnCheckAll, &QPushButton::clicked, this, [this] { CheckAllItems(lstLessons); });
    connect(BtnUncheckAll, &QPushButton::clicked, this, [this] { UncheckAllItems(lstLessons); });
}

// Defined here, not in the header, so that m_lessons is destroyed where TReportMemoryData is a
// complete type.
TFrmAnsKhamMahane::~TFrmAnsKhamMahane() = default;

void TFrmAnsKhamMahane::lessonsReloaded()
{
    TDataSet *lessons = DMAnsMain->qrLessonList;
    lstLessons->clear();
    // An inactive lesson dataset leaves the list empty. Every lesson starts ticked, with Lesson_Id
    // kept in Qt::UserRole for CheckedIdList.
    for (int r = 0; lessons->isActive() && r < lessons->rowCount(); ++r) {
        auto *item = new QListWidgetItem(lessons->value(r, QStringLiteral("LessonName")).toString().trimmed(), lstLessons);
        item->setData(Qt::UserRole, lessons->value(r, QStringLiteral("Lesson_Id")).toInt());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

QString TFrmAnsKhamMahane::auditText() const
{
    return QStringLiteral("چاپ فرم خام اعلام نمره ماهانه : ") + Choice->className();
}

bool TFrmAnsKhamMahane::PrepareReport()
{
    // Without a chosen class, nothing is filtered, loaded or opened.
    if (!Choice->hasClass())
        return false;
    filterToClass();
    const QString ids = CheckedIdList(lstLessons);
    // The ticked Lesson_Id values are ANDed onto the class filter. With none ticked, no lesson
    // condition is added.
    if (!ids.isEmpty())
        AddWhereCondition(qrReport, QStringLiteral("(Lesson_Id IN ") + ids + QStringLiteral(" )"), QStringLiteral("And"));
    // Lesson_Id is put in front of the base ordering so that each lesson's rows are contiguous.
    // The de-duplicating loop below relies on this.
    SetOrderByLine(qrReport, orderBy(QStringLiteral("Lesson_Id, ")));
    frxReport1->loadTemplate(QStringLiteral("KhamMahane.fr3"));
    frxReport1->setText(QStringLiteral("mDate"), ServerDateText());
    FillEmblem(frxReport1, QStringLiteral("ImageArm"));
    if (!qrReport->open())
        return false;

    // A fresh lesson table is built on every preparation, replacing the previous one.
    m_lessons = std::make_unique<TReportMemoryData>(
        QStringList{QStringLiteral("Lesson_Id"), QStringLiteral("LessonName"), QStringLiteral("TeachName"),
                    QStringLiteral("ClassName"), QStringLiteral("PayeName")});
    QVariant last;
    // Only a change from the previous row's Lesson_Id adds a lesson. Example: rows with Lesson_Id
    // 7, 7, 7, 9, 9 give two lesson rows, 7 then 9, each taking its names from its first student
    // row.
    for (int r = 0; r < qrReport->rowCount(); ++r) {
        const QVariant lesson = qrReport->value(r, QStringLiteral("Lesson_Id"));
        if (lesson == last)
            continue;
        last = lesson;
        m_lessons->appendRow({lesson, qrReport->value(r, QStringLiteral("LessonName")),
                              qrReport->value(r, QStringLiteral("TeachName")),
                              qrReport->value(r, QStringLiteral("ClassName")),
                              qrReport->value(r, QStringLiteral("PayeName"))});
    }
    // Datasets from an earlier preparation are removed before adding, so each name is registered
    // only once per run.
    frxReport1->removeDataset(QStringLiteral("FrxLesson"));
    frxReport1->removeDataset(QStringLiteral("FrxStudent"));
    frxReport1->removeDataset(QStringLiteral("FrxCenter"));
    frxReport1->addDataset(QStringLiteral("FrxLesson"), m_lessons.get());
    frxReport1->addDataset(QStringLiteral("FrxStudent"), qrReport);
    frxReport1->addDataset(QStringLiteral("FrxCenter"), DMAnsMain->qrCenterList);
    return true;
}
