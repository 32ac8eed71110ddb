/*
 * Student search window: a row of edit boxes above the grid, where every text change runs the
 * search again. buildSearch turns each box into a starts-with term, folded for name-like text. A
 * complete, valid Jalali birth date adds an equality on the date. The terms are joined with AND
 * onto the designed SQL that runSearch has restored. Ar_Center_Ref in the SQL is filled by the
 * base class before each open.
 */
#include "FrmAnsAnsSearch.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "KvpEditBox.h"
#include "QueryText.h"
#include "SysUtil.h"

#include <QGridLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

TFrmAnsAnsSearch::TFrmAnsAnsSearch(QWidget *parent)
    : TAnsStudentGridForm(parent)
{
    setObjectName(QStringLiteral("FrmAnsAnsSearch"));
    setWindowTitle(QStringLiteral("جستجوي دانش آموزان"));
    HelpPage = QStringLiteral("Amaliat_Search.html");
    qrStudent->setSql({QStringLiteral("SELECT v.*"), QStringLiteral("  FROM vwStudentList v"),
                       QStringLiteral("  JOIN Ans_Class cl ON cl.Class_Id = v.Class_Ref"),
                       QStringLiteral(" WHERE v.Center_Id = :Ar_Center_Ref"), QStringLiteral(" ORDER BY v.Family")});

    auto *boxes = new QWidget(m_body);
    boxes->setObjectName(QStringLiteral("pnlSearch"));
    boxes->setAutoFillBackground(true);
    QPalette pal = boxes->palette();
    // The panel is painted in the palette's tooltip-base colour, to set it apart from the grid.
    pal.setColor(QPalette::Window, palette().color(QPalette::ToolTipBase));
    boxes->setPalette(pal);
    auto *grid = new QGridLayout(boxes);
    grid->setContentsMargins(6, 4, 6, 4);
    int column = 0;
    // Each call takes the next column, with its label in row 0 and its edit in row 1; column is
    // captured by reference, so the boxes run in call order.
    auto box = [&](const char *name, const QString &label, bool leftToRight = false) {
        auto *edit = new TKvpEditBox(boxes);
        edit->setObjectName(QLatin1String(name));
        if (leftToRight)
            edit->setLayoutDirection(Qt::LeftToRight);
        grid->addWidget(new QLabel(label, boxes), 0, column);
        grid->addWidget(edit, 1, column++);
        // Every keystroke searches. Before the first show runSearch returns false, so text set
        // earlier runs no query.
        connect(edit, &QLineEdit::textChanged, this, &TFrmAnsAnsSearch::RunStudentSearch);
        return edit;
    };
    SrchCode = box("SrchCode", QStringLiteral("كد دانش آموز"), true);
    SrchName = box("SrchName", QStringLiteral("نام"));
    SrchFamily = box("SrchFamily", QStringLiteral("نام خانوادگي"));
    SrchFatherName = box("SrchFatherName", QStringLiteral("نام پدر"));
    SrchKart = box("SrchKart", QStringLiteral("كد حضور و غياب"));
    SrchPaye = box("SrchPaye", QStringLiteral("پايه"));
    SrchClass = box("SrchClass", QStringLiteral("كلاس"));
    SrchBirth = box("SrchBirth", QStringLiteral("تاريخ تولد"), true);
    // The same blank "    /  /  " as every date box, digits only where the date has them.
    SrchBirth->setInputMask(QStringLiteral("0000/00/00; "));

    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(boxes);
    body->addWidget(DBGrid1, 1);

    // No "Selected" field comes first, so this grid has no check column.
    setUpGrid({QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Family"), QStringLiteral("FatherName"),
               QStringLiteral("KartNumber"), QStringLiteral("Password"), QStringLiteral("PayeName"),
               QStringLiteral("ClassName"), QStringLiteral("BirthDate"), QStringLiteral("MelliCode")},
              {QStringLiteral("کد عضويت"), QStringLiteral("نام"), QStringLiteral("نام خانوادگي"), QStringLiteral("نام پدر"),
               QStringLiteral("شماره كارت"), QStringLiteral("كلمه عبور"), QStringLiteral("پايه تحصيلي"),
               QStringLiteral("نام كلاس"), QStringLiteral("تاريخ تولد"), QStringLiteral("كد ملي")});
}

void TFrmAnsAnsSearch::FormShow()
{
    TAnsStudentGridForm::FormShow();
    // The audit entry is skipped when the data module does not exist.
    if (DMAnsMain)
        DMAnsMain->WriteAuditLog(QStringLiteral("جستجوي دانش آموزان"));
    SrchCode->setFocus();
}

void TFrmAnsAnsSearch::RunStudentSearch()
{
    runSearch();
}

void TFrmAnsAnsSearch::buildSearch()
{
    TSearchTerms terms;
    auto add = [&terms](const TKvpEditBox *box, const QString &expression, bool folded) {
        // Codes and card numbers are matched unfolded; the name-like boxes are matched folded.
        terms.like(box->text(), expression, lmStartsWith, folded);
    };
    // The code as a whole number, so "12" finds 120 but not 312.
    add(SrchCode, QStringLiteral("CAST(CAST(v.Code AS bigint) AS text)"), false);
    add(SrchName, QStringLiteral("v.Name"), true);
    add(SrchFamily, QStringLiteral("v.Family"), true);
    add(SrchFatherName, QStringLiteral("v.FatherName"), true);
    add(SrchKart, QStringLiteral("v.KartNumber"), false);
    add(SrchPaye, QStringLiteral("v.PayeName"), true);
    // The class name comes from the joined Ans_Class row, not from the view.
    add(SrchClass, QStringLiteral("cl.ClassName"), true);
    // A date that is not complete or not in the calendar does not filter.
    const QString birth = SrchBirth->text().trimmed();
    if (IsValidJalaliDate(birth)) {
        // The date part of BirthDate is compared, so a stored time of day does not stop a match.
        AddWhereCondition(qrStudent, QStringLiteral("CAST(v.BirthDate AS date) = :Ar_BirthDate"), QStringLiteral("AND"));
        qrStudent->setParam(QStringLiteral("Ar_BirthDate"), JalaliStrToDate(birth).date());
    }
    // The text terms go in as one condition, after the date condition.
    if (!terms.isEmpty())
        AddWhereCondition(qrStudent, terms.condition(), QStringLiteral("AND"));
}
