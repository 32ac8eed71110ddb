/*
 * Moves marked students to another class and sets or clears their discharge date. The grid reads
 * vwStudentList_All. buildSearch turns seven prefix boxes and a three-way discharge choice into
 * one condition, and runSearch re-queries on every text change or radio click. The destination is
 * the current row of qrClassList, picked with four level combos and echoed in edDestination
 * whenever that dataset opens, closes or scrolls. Each action button asks for confirmation and
 * then calls runBulk, which runs one statement per marked student inside RunInTransaction and
 * searches again on success.
 */
#include "FrmAnsClassing.h"

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "DataSet.h"
#include "KvpEditBox.h"
#include "MarkGridModel.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "RecordsTools.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// A member is active while OutPutDate is empty: NULL or a zero date of the old data.
const char *const DischargedTest =
    "(v.OutPutDate IS NOT NULL AND v.OutPutDate::date NOT IN (DATE '1900-01-01', DATE '1899-12-30'))";
}

TFrmAnsClassing::TFrmAnsClassing(QWidget *parent)
    : TAnsStudentGridForm(parent)
{
    setObjectName(QStringLiteral("FrmAnsClassing"));
    setWindowTitle(QStringLiteral("كلاس بندي دانش آموزان"));
    HelpPage = QStringLiteral("Paye_Classing.html");
    resize(1100, 640);
    // The 1=1 gives AddWhereCondition a WHERE clause to extend with AND.
    qrStudent->setSql({QStringLiteral("SELECT v.*"), QStringLiteral("  FROM vwStudentList_All v"),
                       QStringLiteral(" WHERE 1=1"), QStringLiteral(" ORDER BY v.Family")});

    // Left (the end of a right-to-left row): the destination and the actions.
    auto *side = new QWidget(m_body);
    side->setObjectName(QStringLiteral("pnlActions"));
    side->setMaximumWidth(300);
    auto *sideBox = new QVBoxLayout(side);
    auto *levels = new QGroupBox(QStringLiteral("انتخاب كلاس مقصد"), side);
    auto *form = new QFormLayout(levels);
    TDMAnsMain *dm = DMAnsMain;
    // Builds a combo over a level list, keyed and named by the given fields, and adds it as a form
    // row.
    auto level = [&](const QString &label, TDataSet *list, const char *key, const char *name, const char *object) {
        auto *combo = new TAnsLevelCombo(list, QLatin1String(key), QLatin1String(name), levels);
        combo->setObjectName(QLatin1String(object));
        combo->setMinimumWidth(160);
        form->addRow(label, combo);
        return combo;
    };
    dblShakheList = level(QStringLiteral("شاخه :"), dm->qrShakheList, "Shakhe_Id", "ShakheName", "dblShakheList");
    dblReshteList = level(QStringLiteral("رشته :"), dm->qrReshteList, "Reshte_Id", "ReshteName", "dblReshteList");
    dblPayeList = level(QStringLiteral("پايه :"), dm->qrPayeList, "Paye_Id", "PayeName", "dblPayeList");
    dblClassList = level(QStringLiteral("كلاس :"), dm->qrClassList, "Class_Id", "ClassName", "dblClassList");
    // Read-only, and written only by showDestination.
    edDestination = new QLineEdit(levels);
    edDestination->setObjectName(QStringLiteral("edDestination"));
    edDestination->setReadOnly(true);
    QFont bold = edDestination->font();
    bold.setBold(true);
    edDestination->setFont(bold);
    form->addRow(edDestination);
    BtnEnteghal = new QPushButton(QStringLiteral("انتقال به كلاس جديد"), levels);
    BtnEnteghal->setObjectName(QStringLiteral("BtnEnteghal"));
    form->addRow(BtnEnteghal);
    sideBox->addWidget(levels);

    auto *filter = new QGroupBox(side);
    auto *filterBox = new QVBoxLayout(filter);
    const QString captions[] = {QStringLiteral("عدم نمايش ترخيص شده ها"), QStringLiteral("فقط نمايش ترخيص شده ها"),
                                QStringLiteral("نمايش همه")};
    // The radio index is what selectIndex returns: 0 hides discharged students, 1 shows only them,
    // 2 shows everyone.
    for (int i = 0; i < 3; ++i) {
        rgSelect[i] = new QRadioButton(captions[i], filter);
        rgSelect[i]->setObjectName(QStringLiteral("rgSelect%1").arg(i));
        filterBox->addWidget(rgSelect[i]);
        connect(rgSelect[i], &QRadioButton::clicked, this, &TFrmAnsClassing::ApplyClassingSearch);
    }
    // Opens hiding discharged students.
    rgSelect[0]->setChecked(true);
    BtnTarkhis = new QPushButton(QStringLiteral("اعلام ترخيص"), filter);
    BtnTarkhis->setObjectName(QStringLiteral("BtnTarkhis"));
    BtnRet = new QPushButton(QStringLiteral("برگشت ازترخيص"), filter);
    BtnRet->setObjectName(QStringLiteral("BtnRet"));
    filterBox->addWidget(BtnTarkhis);
    filterBox->addWidget(BtnRet);
    sideBox->addWidget(filter);
    sideBox->addStretch();
    for (QPushButton *b : {BtnEnteghal, BtnTarkhis, BtnRet})
        b->setAutoDefault(false);

    // Above the grid: the search boxes and "all".
    auto *search = new QWidget(m_body);
    search->setObjectName(QStringLiteral("pnlSearch"));
    auto *searchRow = new QHBoxLayout(search);
    searchRow->setContentsMargins(2, 2, 2, 2);
    cbSelectAll = new QCheckBox(QStringLiteral("همه"), search);
    cbSelectAll->setObjectName(QStringLiteral("cbSelectAll"));
    searchRow->addWidget(cbSelectAll);
    auto box = [&](const char *name, const QString &hint) {
        auto *edit = new TKvpEditBox(search);
        edit->setObjectName(QLatin1String(name));
        edit->setPlaceholderText(hint);
        edit->setToolTip(hint);
        searchRow->addWidget(edit, 1);
        // Every keystroke in any box re-runs the whole search.
        connect(edit, &QLineEdit::textChanged, this, &TFrmAnsClassing::ApplyClassingSearch);
        return edit;
    };
    SrchShakhe = box("SrchShakhe", QStringLiteral("شاخه"));
    SrchReshte = box("SrchReshte", QStringLiteral("رشته تحصيلي"));
    SrchPaye = box("SrchPaye", QStringLiteral("پايه تحصيلي"));
    SrchClass = box("SrchClass", QStringLiteral("نام كلاس"));
    SrchFamily = box("SrchFamily", QStringLiteral("نام خانوادگي"));
    SrchName = box("SrchName", QStringLiteral("نام"));
    SrchCode = box("SrchCode", QStringLiteral("کد عضويت"));
    // Member codes are typed left to right.
    SrchCode->setLayoutDirection(Qt::LeftToRight);

    auto *gridSide = new QWidget(m_body);
    auto *gridBox = new QVBoxLayout(gridSide);
    gridBox->setContentsMargins(0, 0, 0, 0);
    gridBox->addWidget(search);
    gridBox->addWidget(DBGrid1, 1);
    auto *row = new QHBoxLayout(m_body);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(gridSide, 1);
    row->addWidget(side);

    // Under the grid: the legend of discharged rows and the hint.
    if (auto *bottom = qobject_cast<QHBoxLayout *>(m_bottom->layout())) {
        auto *red = new QLabel(m_bottom);
        red->setFixedSize(14, 14);
        red->setStyleSheet(QStringLiteral("background: red; border: 1px solid black; border-radius: 7px;"));
        bottom->insertWidget(1, red);
        bottom->insertWidget(2, new QLabel(QStringLiteral("دانش آموزان ترخيص شده"), m_bottom));
        bottom->insertWidget(4, new QLabel(QStringLiteral("دوبار کليک = نمايش اطلاعات تکميلي"), m_bottom));
    }
    ext1->setVisible(true);

    setUpGrid({QStringLiteral("Selected"), QStringLiteral("ShakheName"), QStringLiteral("ReshteName"),
               QStringLiteral("PayeName"), QStringLiteral("ClassName"), QStringLiteral("Family"), QStringLiteral("Name"),
               QStringLiteral("Code")},
              {QStringLiteral("عمليات"), QStringLiteral("شاخه"), QStringLiteral("رشته تحصيلي"),
               QStringLiteral("پايه تحصيلي"), QStringLiteral("نام كلاس"), QStringLiteral("نام خانوادگي"),
               QStringLiteral("نام"), QStringLiteral("کد عضويت")});
    // Discharged students are red, over the yellow of a mark.
    gridModel()->rowBackground = [this](int row) -> QVariant {
        const QVariant out = qrStudent->value(row, QStringLiteral("OutPutDate"));
        if (out.isNull())
            return {};
        const QDate d = out.toDate();
        if (d == QDate(1900, 1, 1) || d == QDate(1899, 12, 30))
            return {};
        return QColor(Qt::red);
    };

    connect(cbSelectAll, &QCheckBox::clicked, this, &TFrmAnsClassing::cbSelectAllClick);
    connect(BtnEnteghal, &QPushButton::clicked, this, &TFrmAnsClassing::BtnEnteghalClick);
    connect(BtnTarkhis, &QPushButton::clicked, this, &TFrmAnsClassing::BtnTarkhisClick);
    connect(BtnRet, &QPushButton::clicked, this, &TFrmAnsClassing::BtnRetClick);
    // These three signals keep edDestination in step with whatever class is current, including
    // none.
    for (auto sig : {&TDataSet::afterOpen, &TDataSet::afterClose, &TDataSet::afterScroll})
        connect(dm->qrClassList, sig, this, &TFrmAnsClassing::showDestination);
}

TFrmAnsClassing::~TFrmAnsClassing()
{
    // If the form is still marked as shown, FormClose runs here, so the structure opened on show
    // is closed even without a regular close.
    if (m_shown)
        FormClose();
}

void TFrmAnsClassing::showDestination()
{
    TDataSet *classes = DMAnsMain->qrClassList;
    edDestination->setText(classes->isActive() && classes->currentRow() >= 0
                               ? classes->value(QStringLiteral("ClassName")).toString().trimmed()
                               : QString());
}

void TFrmAnsClassing::FormShow()
{
    // Same rule as the class list: the structure is closed later only if this call's result was
    // true.
    m_openedCenters = OpenSchoolList();
    TAnsStudentGridForm::FormShow();
    showDestination();
    SrchFamily->setFocus();
}

void TFrmAnsClassing::FormClose()
{
    // The m_shown test keeps a later call from the destructor from closing the structure again.
    if (m_shown && m_openedCenters)
        CloseStructure();
    TAnsStudentGridForm::FormClose();
}

int TFrmAnsClassing::selectIndex() const
{
    // Returns the first checked radio, or 0 when none is checked.
    for (int i = 0; i < 3; ++i)
        if (rgSelect[i]->isChecked())
            return i;
    return 0;
}

void TFrmAnsClassing::ApplyClassingSearch()
{
    runSearch();
}

void TFrmAnsClassing::buildSearch()
{
    TSearchTerms terms;
    // Every box matches as a prefix. Names are passed with the last flag true, the code with it
    // false.
    auto add = [&terms](const TKvpEditBox *box, const QString &expression, bool folded) {
        terms.like(box->text(), expression, lmStartsWith, folded);
    };
    // The code as a whole number, so "12" finds 120 but not 312.
    add(SrchCode, QStringLiteral("CAST(CAST(v.Code AS bigint) AS text)"), false);
    add(SrchFamily, QStringLiteral("v.Family"), true);
    add(SrchName, QStringLiteral("v.Name"), true);
    add(SrchClass, QStringLiteral("v.ClassName"), true);
    add(SrchPaye, QStringLiteral("v.PayeName"), true);
    add(SrchReshte, QStringLiteral("v.ReshteName"), true);
    add(SrchShakhe, QStringLiteral("v.ShakheName"), true);
    const int select = selectIndex();
    // Choice 2 adds no discharge term at all.
    if (select == 0)
        terms.add(QStringLiteral("NOT ") + QLatin1String(DischargedTest));
    else if (select == 1)
        terms.add(QLatin1String(DischargedTest));
    // With every box empty and "all" chosen, the query stays unfiltered.
    if (!terms.isEmpty())
        AddWhereCondition(qrStudent, terms.condition(), QStringLiteral("AND"));
}

void TFrmAnsClassing::cbSelectAllClick()
{
    // Marks or unmarks every row the grid shows, following the new state of the tick.
    if (cbSelectAll->isChecked())
        gridModel()->markAll();
    else
        gridModel()->clearMarks();
}

// Student ids are read from the marked rows before the grid is disabled. A valid classId is bound
// to the first "?" and each id to the second. Otherwise each id goes to the only "?". For example,
// a move binds the class, then 17, then 42; a discharge binds only 17, then 42. The first failed
// prepare or exec ends the callback with false.
bool TFrmAnsClassing::runBulk(const QString &statement, const QVariant &classId)
{
    QList<int> ids;
    for (int row : gridModel()->markedRows())
        ids << qrStudent->value(row, QStringLiteral("Student_Id")).toInt();
    qrStudent->disableControls();
    QString error;
    const bool ok = RunInTransaction(
        [&](QSqlQuery &q) {
            if (!q.prepare(statement))
                return false;
            // Callers return early when nothing is marked, so the loop runs at least once.
            for (int id : std::as_const(ids)) {
                if (classId.isValid())
                    q.bindValue(0, classId);
                q.bindValue(classId.isValid() ? 1 : 0, id);
                if (!q.exec())
                    return false;
            }
            return true;
        },
        &error);
    // The grid shows again whatever happened; on failure the marks stay for
    // another try.
    qrStudent->enableControls();
    if (!ok) {
        MessageDlgPersian(QString(), QStringLiteral("اشكال در انجام عمليات؛ هيچ دانش آموزي تغيير نكرد.") + u'\n' + error,
                          mbOK, mtError);
        return false;
    }
    // On success the marks and the "all" tick are cleared. The search then runs again, so moved or
    // discharged students appear or drop out according to the filter.
    gridModel()->clearMarks();
    cbSelectAll->setChecked(false);
    MessageDlgPersian(QStringLiteral("توجه"), QStringLiteral("عمليات با موفقيت انجام شد"), mbOK, mtWarning);
    ApplyClassingSearch();
    return true;
}

void TFrmAnsClassing::BtnEnteghalClick()
{
    // With nothing marked, the button does nothing and shows no message.
    if (gridModel()->markedCount() == 0)
        return;
    // Without a destination the students would lose their class and leave every list.
    TDataSet *classes = DMAnsMain->qrClassList;
    // A closed class list, no current row or a null Class_Id all count as no destination.
    if (!classes->isActive() || classes->currentRow() < 0 || classes->value(QStringLiteral("Class_Id")).isNull()) {
        MessageDlgPersian(QStringLiteral("توجه"), QStringLiteral("كلاس مقصد انتخاب نشده است."), mbOK, mtWarning);
        return;
    }
    // Two confirmations are needed; the second names the destination class.
    if (MessageDlgPersian(QStringLiteral("هشدار"), QStringLiteral("آيا از انتقال دانش آموزان اطمينان داريد ؟"),
                          mbOK | mbCancel, mtInformation) != mrOk)
        return;
    const QString name = classes->value(QStringLiteral("ClassName")).toString().trimmed();
    if (MessageDlgPersian(QStringLiteral("توجه"),
                          QStringLiteral("كاربر گرامي :\r\nكليه دانش آموزان انتخابي به كلاس \r\n ** ") + name
                              + QStringLiteral(" ** ") + QStringLiteral("\r\n") + QStringLiteral("منتقل مي شوند.")
                              + QStringLiteral("\r\n") + QStringLiteral("تاييد مي كنيد ؟"),
                          mbOK | mbCancel, mtWarning) != mrOk)
        return;
    // The destination id is taken from the class that is current at this moment.
    runBulk(QStringLiteral("UPDATE Ans_Student SET Class_Ref = ? WHERE Student_Id = ?"),
            classes->value(QStringLiteral("Class_Id")));
}

void TFrmAnsClassing::BtnTarkhisClick()
{
    if (gridModel()->markedCount() == 0)
        return;
    if (MessageDlgPersian(QStringLiteral("هشدار"), QStringLiteral("آيا از ترخيص دانش آموزان انتخابي اطمينان داريد ؟"),
                          mbOK | mbCancel, mtInformation) != mrOk)
        return;
    // In PostgreSQL, clock_timestamp() is read at each execution, so students discharged together
    // can get dates a few milliseconds apart.
    runBulk(QStringLiteral("UPDATE Ans_Student SET OutPutDate = clock_timestamp()::timestamp(3) WHERE Student_Id = ?"),
            QVariant());
}

void TFrmAnsClassing::BtnRetClick()
{
    if (gridModel()->markedCount() == 0)
        return;
    if (MessageDlgPersian(QStringLiteral("هشدار"),
                          QStringLiteral("آيا از برگشت از ترخيص دانش آموزان انتخابي اطمينان داريد ؟"), mbOK | mbCancel,
                          mtInformation) != mrOk)
        return;
    // A NULL OutPutDate makes DischargedTest false, so the students count as active again.
    runBulk(QStringLiteral("UPDATE Ans_Student SET OutPutDate = NULL WHERE Student_Id = ?"), QVariant());
}
