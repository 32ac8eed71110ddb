/*
 * A two-page window over attendance punches. Page one runs the shared DMAnsMain->qrStdIO list with
 * the filters added to its designed SQL, which showEvent saves and restoreQueries puts back; a
 * double-click opens TFrmAnsIoCreateInOut and delete marks a punch deleted. Page two lists, for
 * one day, the students or staff who lack an entry or exit punch. Ticked rows get manual punches,
 * disciplinary records or both in one WriteRun transaction. No list runs until the first showEvent
 * sets m_shown; after that, each filter change reruns its own page.
 */
#include "FrmAnsIoReport.h"

#include "AnsMainDM.h"
#include "AttendanceTools.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmAnsIoCreateInOut.h"
#include "KvpBusy.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "Report.h"
#include "SysUtil.h"
#include "TimeEdit.h"
#include "WindowRegistry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }

// Entries green, exits pink; a punch changed by a user yellow, a deleted one
// red. The column the list is sorted by has a bold title and the tooltip
// colour in its cells; the weekday column does not sort.
class TPunchModel : public TDataSetModel
{
public:
    using TDataSetModel::TDataSetModel;
    // SortedColumn starts at 0, so the first column is bold and tinted before any sort. UserSorted
    // tells RunIOList to sort again after each rerun.
    int SortedColumn = 0;
    bool UserSorted = false;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Colour precedence: a user-changed punch (xDelete 2) is yellow and a deleted one (xDelete
        // 1) red, even in the sorted column. Otherwise the sorted column gets the tooltip colour,
        // and the other cells are green for Type 1 and pink for any other type.
        if (role == Qt::BackgroundRole && index.isValid()) {
            const int state = dataSet()->value(index.row(), S("xDelete")).toInt();
            if (state == 2)
                return QColor(Qt::yellow);
            if (state == 1)
                return QColor(Qt::red);
            if (index.column() == SortedColumn)
                return QToolTip::palette().color(QPalette::ToolTipBase);
            return dataSet()->value(index.row(), S("Type")).toInt() == 1 ? QColor(225, 255, 225)
                                                                          : QColor(255, 225, 225);
        }
        // Text is black on every cell, whatever the system palette says.
        if (role == Qt::ForegroundRole && index.isValid())
            return QColor(Qt::black);
        return TDataSetModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::FontRole && section == SortedColumn) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return TDataSetModel::headerData(section, orientation, role);
    }
    void sort(int column, Qt::SortOrder) override
    {
        // The order argument is ignored, so a click always sorts ascending. Clicking the weekday
        // column changes neither the sort nor the bold title.
        if (columnField(column).compare(S("DayName"), Qt::CaseInsensitive) == 0)
            return;
        SortedColumn = column;
        UserSorted = true;
        TDataSetModel::sort(column, Qt::AscendingOrder);
        // Every title is refreshed, so the bold moves from the old column to the new one.
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
};

// The missing lists: the check column is titled "#"; a title sorts its
// column descending, a second click ascending, and so on.
class TNoKartModel : public TDataSetModel
{
public:
    using TDataSetModel::TDataSetModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Column 0 is the check column that setCheckColumn(true) adds.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0)
            return S("#");
        return TDataSetModel::headerData(section, orientation, role);
    }
    void sort(int column, Qt::SortOrder) override
    {
        // m_column starts at -1, so the first click on any column sorts descending, and clicking
        // the same column again flips the order: column 3 descending, 3 again ascending, then 4
        // descending.
        m_descending = column == m_column ? !m_descending : true;
        m_column = column;
        TDataSetModel::sort(column, m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }

private:
    int m_column = -1;
    bool m_descending = false;
};

QString memberCodeExpr(const QString &alias)
{
    // alias is empty or "Tmp." with its dot. Casting Code to bigint and then to text lets a search
    // match the code's digits from the start.
    return S("CAST(CAST(%1Code AS bigint) AS text)").arg(alias);
}

// The members of one missing list: who has no punch of the row's kind on
// :Ar_Date between the two times (an undeleted punch, NULL counting as 0).
QStringList missingList(bool students)
{
    // Students carry class and grade names through two joins. The staff query has no such joins,
    // so its model shows JobName_Ref instead.
    const QString fields = students
        ? S("SELECT s.Student_Id, s.JobName_Ref, s.Class_ref AS Class_Ref, c.ClassName, p.PayeName, s.Code, s.Name,"
            " s.Family, s.FatherName, s.KartNumber, k.Type")
        : S("SELECT s.Student_Id, s.JobName_Ref, s.Code, s.Name, s.Family, s.FatherName, s.KartNumber, k.Type");
    const QString from = students ? S("  FROM Ans_Student s JOIN Ans_Class c ON c.Class_Id = s.Class_ref"
                                      " JOIN Ans_Paye p ON p.Paye_Id = c.Paye_Ref")
                                  : S("  FROM Ans_Student s");
    // Each member is crossed with both kinds, 1 entry and 2 exit, so a member can appear twice;
    // the NOT EXISTS below removes the kind already punched.
    const QString kinds = S(" CROSS JOIN (VALUES (1, 'ورود'::varchar(10)), (2, 'خروج'::varchar(10))) AS k(IoType, Type)");
    // Example: a student with an undeleted entry punch at 07:40 that day and no exit punch keeps
    // only the exit row.
    const QString missing = S("   AND NOT EXISTS (SELECT 1 FROM Ans_IO io WHERE io.Student_Ref = s.Student_Id"
                              " AND io.xDate = :Ar_Date AND io.Type = k.IoType AND COALESCE(io.xDelete, 0) <> 1"
                              " AND io.xTime BETWEEN :Ar_TimeAz AND :Ar_TimeTa)");
    // Students must already be PersonType 0 and active here. Staff are only checked for PersonType
    // 1; their activity is added by due or plain.
    const QString who = students ? S(" WHERE s.PersonType = 0 AND Ans_MemberActive(s.OutPutDate)")
                                 : S(" WHERE s.PersonType = 1");
    // Staff who must come that day: not discharged, not disabled, with a shift.
    const QString due = students ? S("   AND EXISTS (SELECT 1 FROM tbl_GroupKariDtl d WHERE d.Group_Ref = s.Group_Ref"
                                     " AND d.xDate = :Ar_Date AND d.Sh_Ref IS NOT NULL)")
                                 : S("   AND Ans_MemberActive(s.OutPutDate) AND COALESCE(s.Disable, 0) = 0"
                                     " AND EXISTS (SELECT 1 FROM tbl_GroupKariDtl d WHERE d.Group_Ref = s.Group_Ref"
                                     " AND d.xDate = :Ar_Date AND d.Sh_Ref IS NOT NULL)");
    // Only the unfiltered staff half needs this, because the students' who already checks
    // activity.
    const QString plain = students ? QString() : S("   AND Ans_MemberActive(s.OutPutDate)");
    // The two halves differ only in the due condition. :Filter switches between them, so exactly
    // one half returns rows. 1=1 and 2=2 are the markers RunNoKart replaces with its search terms,
    // one in each half. A member's rows stay together, ordered by Type descending.
    return {S("SELECT * FROM ("), fields, from, kinds, who, due, missing, S(") Tmp"),
            S("WHERE 1=1 AND :Filter = 1"),
            S("UNION ALL"),
            S("SELECT * FROM ("), fields, from, kinds, who + plain, missing, S(") Tmp"),
            S("WHERE 2=2 AND :Filter = 0"),
            S("ORDER BY Family, Name, Student_Id, Type DESC")};
}

// labelOut lets the caller rename or hide the label later, as RunIOList and RunNoKart do with the
// class and grade labels.
TKvpEditBox *searchBox(QWidget *parent, QFormLayout *form, const QString &label, QLabel **labelOut = nullptr)
{
    auto *e = new TKvpEditBox(parent);
    auto *l = new QLabel(label, parent);
    form->addRow(l, e);
    if (labelOut)
        *labelOut = l;
    return e;
}

// The busy box of a run, shown at once.
void showBusy(TKvpBusy &busy)
{
    busy.setAnimationFile(S("DataLR.avi"));
    busy.setMinDuration(0);
    busy.show();
}

// Ends a list's run: the busy box closes, and a failed open is shown.
bool endRun(TKvpBusy &busy, TDataSet *q, bool ok)
{
    // The busy box is closed first; a failed open then shows the data set's last error.
    busy.close();
    if (!ok)
        MessageDlgPersian(QString(), q->lastError(), mbOK, mtError);
    return ok;
}

// The students/staff choice at the head of a page, students chosen; the
// choice's group belongs to the window.
QGroupBox *personChoice(QWidget *window, QWidget *page, QRadioButton **rbStd, QRadioButton **rbPrs)
{
    auto *person = new QGroupBox(page);
    auto *pl = new QHBoxLayout(person);
    *rbStd = new QRadioButton(S("دانش آموران"), person);
    *rbPrs = new QRadioButton(S("پرسنل"), person);
    (*rbStd)->setChecked(true);
    pl->addWidget(*rbStd);
    pl->addWidget(*rbPrs);
    // The group is owned by the window rather than the page, and it keeps the two choices
    // exclusive.
    auto *personGroup = new QButtonGroup(window);
    personGroup->addButton(*rbStd);
    personGroup->addButton(*rbPrs);
    return person;
}
}

TFrmAnsIoReport::TFrmAnsIoReport(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(S("FrmAnsIoReport"));
    setWindowTitle(S("گزارش جامع حضور و غياب"));
    setLayoutDirection(Qt::RightToLeft);

    qrStdNoKart = new TDataSet(this);
    qrStdNoKart->setObjectName(S("qrStdNoKart"));
    // Each run rewrites the data set's SQL, so the designed texts are kept here and RunNoKart
    // restores one of them before adding new terms.
    m_designedStd = missingList(true);
    qrStdNoKart->setSql(m_designedStd);
    qrPrsNoKart = new TDataSet(this);
    qrPrsNoKart->setObjectName(S("qrPrsNoKart"));
    m_designedPrs = missingList(false);
    qrPrsNoKart->setSql(m_designedPrs);
    for (TDataSet *ds : {qrStdNoKart, qrPrsNoKart})
        ds->addCalculatedField(S("Selected"), [](const TDataSet &, int) { return QVariant(false); });

    PageControl = new QTabWidget(this);
    auto *page1 = new QWidget(this);
    auto *page2 = new QWidget(this);
    buildIOPage(page1);
    buildNoKartPage(page2);
    PageControl->addTab(page1, S("گزارش جامع"));
    PageControl->addTab(page2, S("كارت نزده ها"));
    auto *main = new QVBoxLayout(this);
    main->addWidget(PageControl);
    resize(1100, 700);

    // Switching tabs reruns the list of the page now shown, but only after the first showEvent,
    // which runs page one itself.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) {
        if (!m_shown)
            return;
        page == 0 ? RunIOList() : RunNoKart();
    });
}

TFrmAnsIoReport::~TFrmAnsIoReport()
{
    // If a close has already restored the queries, this call does nothing.
    restoreQueries();
}

// The shared punch list goes back to its designed text however the window
// ends, closed or destroyed.
void TFrmAnsIoReport::restoreQueries()
{
    // Before the first show m_designedIO is still empty, and restoring then would blank the shared
    // list's SQL. m_closedDone lets a close followed by destruction restore only once.
    if (m_closedDone || !m_shown)
        return;
    m_closedDone = true;
    // When DMAnsMain is null, only the window's own student list is restored.
    if (DMAnsMain) {
        DMAnsMain->qrStdIO->close();
        DMAnsMain->qrStdIO->setSql(m_designedIO);
    }
    qrStdNoKart->close();
    qrStdNoKart->setSql(m_designedStd);
}

void TFrmAnsIoReport::buildIOPage(QWidget *page)
{
    QGroupBox *person = personChoice(this, page, &rbStd, &rbPrs);

    edDateAz = new TDateEdit(page);
    edDateTa = new TDateEdit(page);
    edTimeAz = new TTimeEdit(page);
    edTimeTa = new TTimeEdit(page);
    // The time range starts as the whole day, 00:00 to 23:59.
    edTimeAz->setText(S("00:00"));
    edTimeTa->setText(S("23:59"));
    auto *dates = new QFormLayout;
    dates->addRow(S("از تاريخ"), edDateAz);
    dates->addRow(S("تا تاريخ"), edDateTa);
    auto *times = new QFormLayout;
    times->addRow(S("از ساعت"), edTimeAz);
    times->addRow(S("تا ساعت"), edTimeTa);

    auto *search1 = new QFormLayout;
    auto *search2 = new QFormLayout;
    SrchCode = searchBox(page, search1, S("كد عضويت"));
    SrchName = searchBox(page, search1, S("نام"));
    SrchFamily = searchBox(page, search1, S("نام خانوادگي"));
    SrchKart = searchBox(page, search2, S("شماره كارت"));
    SrchClass = searchBox(page, search2, S("كلاس"), &lbClass);
    cbHideDeleted = new QCheckBox(S("ركوردهاي حذف شده نمايش داده نشود"), page);
    cbDevice = new QComboBox(page);
    cbDevice->addItems({S("همه"), S("دستي"), S("دستگاه")});
    search2->addRow(S("دستگاه"), cbDevice);

    auto *filters = new QHBoxLayout;
    filters->addWidget(person);
    filters->addLayout(dates);
    filters->addLayout(times);
    filters->addLayout(search1);
    filters->addLayout(search2);

    // The model reads DMAnsMain->qrStdIO directly, and RunIOList rewrites that data set's SQL and
    // parameters in place.
    modelIO = new TPunchModel(DMAnsMain->qrStdIO, this);
    // RunIOList replaces these columns on every run; for staff the fifth becomes JobName_Ref.
    modelIO->setColumns({S("DeviceName"), S("Code"), S("Name"), S("Family"), S("ClassName"), S("KartNumber"),
                         S("xDate"), S("DayName"), S("xTime"), S("xType"), S("TransferDate"), S("TransferTime")},
                        {S("دستگاه"), S("كد عضويت"), S("نام"), S("نام خانوادگي"), S("كلاس"), S("شماره كارت"),
                         S("تاريخ"), S("روز"), S("ساعت"), S("وضعيت"), S("تاريخ انتقال"), S("ساعت")});
    modelIO->setFormatter(S("Code"), [](const QVariant &v) { return QVariant(MemberCodeText(v)); });
    // The transfer timestamp is shown split into a Jalali date and an HH:mm time; a NULL shows as
    // empty.
    modelIO->setFormatter(S("TransferDate"), [](const QVariant &v) {
        return QVariant(v.isNull() ? QString() : DateToJalaliStr(v.toDateTime()));
    });
    modelIO->setFormatter(S("TransferTime"), [](const QVariant &v) {
        return QVariant(v.isNull() ? QString() : v.toDateTime().time().toString(S("HH:mm")));
    });
    gridIO = new QTableView(page);
    gridIO->setObjectName(S("gridIO"));
    gridIO->setModel(modelIO);
    modelIO->attachView(gridIO);
    gridIO->verticalHeader()->hide();
    gridIO->horizontalHeader()->setDefaultSectionSize(85);
    gridIO->horizontalHeader()->setSectionsClickable(true);
    // A title click always asks for ascending order; TPunchModel remembers the column.
    connect(gridIO->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { modelIO->sort(section, Qt::AscendingOrder); });
    gridIO->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridIO->setSelectionMode(QAbstractItemView::SingleSelection);
    gridIO->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *legend = new QHBoxLayout;
    // Each swatch is a small box in a colour TPunchModel paints, followed by its caption.
    auto swatch = [&](const QColor &c, const QString &text) {
        auto *box = new QLabel(page);
        box->setFixedSize(16, 16);
        box->setStyleSheet(S("background-color: %1; border: 1px solid gray;").arg(c.name()));
        legend->addWidget(box);
        legend->addWidget(new QLabel(text, page));
    };
    swatch(Qt::yellow, S("فيلد تغيير داده شده توسط كاربر"));
    swatch(Qt::red, S("ركورد حذف شده توسط كاربر"));
    legend->addSpacing(20);
    legend->addWidget(cbHideDeleted);
    legend->addStretch();

    btnDelete = new QPushButton(S("حذف ركورد"), page);
    btnReport = new QPushButton(S("گزارش"), page);
    btnDesign = new QPushButton(S("ويرايش..."), page);
    btnRefresh = new QPushButton(S("باز خواني"), page);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnRefresh);
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    buttons->addWidget(btnReport);
    buttons->addWidget(btnDesign);

    auto *status = new QLabel(S("براي اعمال تغييرات بر روي ركورد مورد نظر دوبار كليك كنيد"), page);
    status->setFrameShape(QFrame::StyledPanel);

    auto *v = new QVBoxLayout(page);
    v->addLayout(filters);
    v->addWidget(gridIO, 1);
    v->addLayout(legend);
    v->addLayout(buttons);
    v->addWidget(status);

    // Filter changes rerun the list only after the first show. showEvent fills the boxes before it
    // sets m_shown, so those writes run nothing.
    auto rerun = [this] {
        if (m_shown)
            RunIOList();
    };
    connect(rbStd, &QRadioButton::toggled, this, rerun);
    // Every keystroke in any of these boxes runs the whole list again.
    for (QLineEdit *e : {static_cast<QLineEdit *>(edDateAz), static_cast<QLineEdit *>(edDateTa),
                         static_cast<QLineEdit *>(edTimeAz), static_cast<QLineEdit *>(edTimeTa),
                         static_cast<QLineEdit *>(SrchCode), static_cast<QLineEdit *>(SrchName),
                         static_cast<QLineEdit *>(SrchFamily), static_cast<QLineEdit *>(SrchKart),
                         static_cast<QLineEdit *>(SrchClass)})
        connect(e, &QLineEdit::textChanged, this, rerun);
    connect(cbHideDeleted, &QCheckBox::toggled, this, rerun);
    connect(cbDevice, &QComboBox::currentIndexChanged, this, rerun);
    // Refresh, like F5, reruns without the m_shown check.
    connect(btnRefresh, &QPushButton::clicked, this, [this] { RunIOList(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteCurrent(); });
    connect(btnReport, &QPushButton::clicked, this, [this] { PrintIO(false); });
    connect(btnDesign, &QPushButton::clicked, this, [this] { PrintIO(true); });
    // A double-click edits the current punch in TFrmAnsIoCreateInOut.
    connect(gridIO, &QTableView::doubleClicked, this, [this] { ChangeCurrent(); });
}

void TFrmAnsIoReport::buildNoKartPage(QWidget *page)
{
    QGroupBox *person = personChoice(this, page, &rbStd2, &rbPrs2);

    auto *state = new QGroupBox(page);
    auto *sl = new QHBoxLayout(state);
    rbIn = new QRadioButton(S("ورود"), state);
    rbOut = new QRadioButton(S("خروج"), state);
    rbBoth = new QRadioButton(S("هر دو"), state);
    // Entry is the default state, and fillManualTypes follows it.
    rbIn->setChecked(true);
    sl->addWidget(rbIn);
    sl->addWidget(rbOut);
    sl->addWidget(rbBoth);
    auto *stateGroup = new QButtonGroup(this);
    for (QRadioButton *b : {rbIn, rbOut, rbBoth})
        stateGroup->addButton(b);

    edDate = new TDateEdit(page);
    auto *dateForm = new QFormLayout;
    dateForm->addRow(S("تاريخ"), edDate);
    // cbFilter sets :Filter, which chooses the half of the SQL that requires a shift on the day.
    cbFilter = new QCheckBox(S("اگر فرد بايد مراجعه داشته باشد نمايش داده شود(در صورتيکه گروه کاري تنظيم شده باشد)"), page);

    auto *search1 = new QFormLayout;
    auto *search2 = new QFormLayout;
    Srch2Code = searchBox(page, search1, S("عضويت"));
    Srch2Name = searchBox(page, search1, S("نام"));
    Srch2Family = searchBox(page, search1, S("فاميل"));
    Srch2Kart = searchBox(page, search2, S("شماره کارت"));
    Srch2Class = searchBox(page, search2, S("کلاس"), &lbClass2);
    Srch2Paye = searchBox(page, search2, S("پايه"), &lbPaye2);

    auto *top = new QHBoxLayout;
    top->addWidget(person);
    top->addLayout(dateForm);
    top->addWidget(state);
    top->addLayout(search1);
    top->addLayout(search2);

    modelStdNoKart = new TNoKartModel(qrStdNoKart, this);
    modelStdNoKart->setCheckColumn(true);
    modelStdNoKart->setColumns({S("Code"), S("Name"), S("Family"), S("KartNumber"), S("ClassName"), S("PayeName"),
                                S("Type")},
                               {S("عضويت"), S("نام"), S("فاميل"), S("شماره کارت"), S("کلاس"), S("پايه"),
                                S("وضعيت")});
    modelPrsNoKart = new TNoKartModel(qrPrsNoKart, this);
    modelPrsNoKart->setCheckColumn(true);
    modelPrsNoKart->setColumns({S("Code"), S("Name"), S("Family"), S("KartNumber"), S("JobName_Ref"), S("Type")},
                               {S("عضويت"), S("نام"), S("فاميل"), S("شماره کارت"), S("شغل"), S("وضعيت")});
    for (TDataSetModel *m : {modelStdNoKart, modelPrsNoKart})
        m->setFormatter(S("Code"), [](const QVariant &v) { return QVariant(MemberCodeText(v)); });
    gridNoKart = new QTableView(page);
    gridNoKart->setObjectName(S("gridNoKart"));
    // The students' model is shown first; RunNoKart swaps in the staff model when the choice
    // changes.
    gridNoKart->setModel(modelStdNoKart);
    modelStdNoKart->attachView(gridNoKart);
    gridNoKart->verticalHeader()->hide();
    gridNoKart->horizontalHeader()->setSectionsClickable(true);
    connect(gridNoKart->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // Section 0 is the check column, so clicking its title does not sort.
        if (section > 0)
            NoKartModel()->sort(section, Qt::DescendingOrder);
    });
    gridNoKart->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridNoKart->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cbAll = new QCheckBox(S("همه"), page);

    auto *manual = new QGroupBox(S("ثبت دستي ساعات ورود و خروج"), page);
    auto *ml = new QFormLayout(manual);
    edManualDate = new TDateEdit(manual);
    edManualTime = new TTimeEdit(manual);
    cbManualType = new QComboBox(manual);
    ml->addRow(S("تاريخ :"), edManualDate);
    ml->addRow(S("ساعت :"), edManualTime);
    ml->addRow(S("عملكرد :"), cbManualType);
    btnPunch = new QPushButton(S("ثبت تردد"), manual);
    btnPunchEnz = new QPushButton(S("ثبت تردد و عملکرد انضباطي به صورت همزمان"), manual);
    ml->addRow(btnPunch);
    ml->addRow(btnPunchEnz);

    gbEnz = new QGroupBox(S("اعمال عملكرد در كارنامه انضباطي دانش آموز"), page);
    auto *el = new QFormLayout(gbEnz);
    cbEnz = new QComboBox(gbEnz);
    edEnzDesc = new QLineEdit(gbEnz);
    btnEnz = new QPushButton(S("ثبت عملکرد انضباطي"), gbEnz);
    el->addRow(S("عنوان :"), cbEnz);
    el->addRow(S("توضيحات :"), edEnzDesc);
    el->addRow(btnEnz);
    el->addRow(new QLabel(S("موارد انضباطي تكراري در يك روز ثبت نمي شود."), gbEnz));

    btnReport2 = new QPushButton(S("گزارش"), page);
    btnDesign2 = new QPushButton(S("ويرايش..."), page);
    auto *side = new QVBoxLayout;
    side->addWidget(manual);
    side->addWidget(gbEnz);
    side->addStretch();
    side->addWidget(btnReport2);
    side->addWidget(btnDesign2);

    auto *gridSide = new QVBoxLayout;
    gridSide->addWidget(cbAll);
    gridSide->addWidget(gridNoKart, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(gridSide, 1);
    body->addLayout(side);

    auto *v = new QVBoxLayout(page);
    v->addLayout(top);
    v->addWidget(cbFilter);
    v->addLayout(body, 1);

    auto rerun = [this] {
        if (m_shown)
            RunNoKart();
    };
    connect(rbStd2, &QRadioButton::toggled, this, rerun);
    for (QRadioButton *b : {rbIn, rbOut, rbBoth})
        connect(b, &QRadioButton::toggled, this, [this, b, rerun](bool on) {
            if (!on)
                return;
            fillManualTypes();
            rerun();
        });
    connect(cbFilter, &QCheckBox::toggled, this, rerun);
    for (QLineEdit *e : {static_cast<QLineEdit *>(edDate), static_cast<QLineEdit *>(Srch2Code),
                         static_cast<QLineEdit *>(Srch2Name), static_cast<QLineEdit *>(Srch2Family),
                         static_cast<QLineEdit *>(Srch2Kart), static_cast<QLineEdit *>(Srch2Class),
                         static_cast<QLineEdit *>(Srch2Paye)})
        connect(e, &QLineEdit::textChanged, this, rerun);
    // clicked comes only from the user, unlike toggled, so the setChecked(false) calls after a run
    // do not reach this handler.
    connect(cbAll, &QCheckBox::clicked, this, [this](bool on) {
        on ? NoKartModel()->markAll() : NoKartModel()->clearMarks();
    });
    connect(btnPunch, &QPushButton::clicked, this, [this] { ManualPunch(false); });
    connect(btnPunchEnz, &QPushButton::clicked, this, [this] { ManualPunch(true); });
    connect(btnEnz, &QPushButton::clicked, this, [this] { RecordEnz(); });
    connect(btnReport2, &QPushButton::clicked, this, [this] { PrintNoKart(false); });
    connect(btnDesign2, &QPushButton::clicked, this, [this] { PrintNoKart(true); });
    // Fills the types once for the default entry state.
    fillManualTypes();
}

void TFrmAnsIoReport::fillManualTypes()
{
    // With entry or exit chosen, the combo holds only that kind; with both chosen it holds entry
    // then exit. ManualPunch reads index + 1 only in that last case.
    cbManualType->clear();
    if (rbIn->isChecked())
        cbManualType->addItem(S("ورود"));
    else if (rbOut->isChecked())
        cbManualType->addItem(S("خروج"));
    else
        cbManualType->addItems({S("ورود"), S("خروج")});
    cbManualType->setCurrentIndex(0);
}

// 1 means staff and 0 students, the PersonType values the member queries filter on.
int TFrmAnsIoReport::PersonType() const { return rbPrs->isChecked() ? 1 : 0; }
int TFrmAnsIoReport::PersonType2() const { return rbPrs2->isChecked() ? 1 : 0; }
// Page two's person choice picks its data set and its model as a pair, and everything on that page
// goes through these two.
TDataSet *TFrmAnsIoReport::NoKartQuery() const { return PersonType2() == 1 ? qrPrsNoKart : qrStdNoKart; }
TDataSetModel *TFrmAnsIoReport::NoKartModel() const { return PersonType2() == 1 ? modelPrsNoKart : modelStdNoKart; }

QString TFrmAnsIoReport::typedDate(const TDateEdit *edit) const
{
    // Right-to-left marks are removed and the text is trimmed, the same form Save in the punch
    // editor stores.
    QString t = edit->text();
    t.remove(RightToLeftMark);
    return t.trimmed();
}

void TFrmAnsIoReport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // This runs once per window, because m_shown is never cleared.
    if (m_shown)
        return;
    const QDateTime now = GetServerDate(QSqlDatabase::database());
    // The date boxes get the server's day, not the station's. They are filled while m_shown is
    // still false, so their textChanged runs nothing.
    const QString today = DateToJalaliStr(now).remove(RightToLeftMark).trimmed();
    for (TDateEdit *e : {edDateAz, edDateTa, edDate, edManualDate})
        e->setText(today);
    edManualTime->setText(now.time().toString(S("HH:mm")));
    // The designed SQL is saved before the first run changes it; restoreQueries puts it back.
    m_designedIO = DMAnsMain->qrStdIO->sql();
    // The center list is opened for the reports' FrxDBCenter data set.
    if (!DMAnsMain->qrCenterList->isActive())
        DMAnsMain->qrCenterList->open();
    cbEnz->clear();
    QSqlQuery q;
    // Only disciplinary titles with Type 0 and IO 1 are offered, each item holding Enz_Id as its
    // data. A failed query leaves the combo empty, and both disciplinary actions then warn that no
    // title is chosen.
    if (q.exec(S("SELECT Enz_Id, xDesc FROM vwEnzebatList WHERE Type = 0 AND COALESCE(IO, 0) = 1 ORDER BY xDesc")))
        while (q.next())
            cbEnz->addItem(q.value(1).toString().trimmed(), q.value(0));
    cbEnz->setCurrentIndex(cbEnz->count() > 0 ? 0 : -1);
    // The designer buttons work only for IsAdmin 1.
    btnDesign->setEnabled(LoginContext().IsAdmin == 1);
    btnDesign2->setEnabled(LoginContext().IsAdmin == 1);
    m_shown = true;
    // m_shown is already set, so if page two was current, the switch runs page one's list through
    // currentChanged as well as through the call below.
    PageControl->setCurrentIndex(0);
    RunIOList();
}

void TFrmAnsIoReport::closeEvent(QCloseEvent *event)
{
    restoreQueries();
    QDialog::closeEvent(event);
}

void TFrmAnsIoReport::keyPressEvent(QKeyEvent *event)
{
    if (HelpKeyPressed(this, event, S("InOut_Report.html")))
        return;
    // F5 reruns only page one.
    if (event->key() == Qt::Key_F5 && PageControl->currentIndex() == 0) {
        RunIOList();
        return;
    }
    // Ctrl+Delete stops here: neither page acts on it, and QDialog never sees it.
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier))
        return;
    QDialog::keyPressEvent(event);
}

bool TFrmAnsIoReport::RunIOList()
{
    TDataSet *q = DMAnsMain->qrStdIO;
    TKvpBusy busy(this);
    showBusy(busy);
    q->close();
    // Restoring the designed text drops the conditions the last run added; if it was never saved,
    // the current text stays.
    if (!m_designedIO.isEmpty())
        q->setSql(m_designedIO);
    const int type = PersonType();
    // The designed SQL takes the person type under two names, and both get the same value.
    q->setParam(S("Ar_PersonType1"), type);
    q->setParam(S("Ar_PersonType2"), type);
    q->setParam(S("Ar_xDateAz"), typedDate(edDateAz));
    q->setParam(S("Ar_xDateTa"), typedDate(edDateTa));
    q->setParam(S("Ar_xTimeAz"), edTimeAz->text());
    q->setParam(S("Ar_xTimeTa"), edTimeTa->text());
    lbClass->setText(type == 1 ? S("شغل") : S("كلاس"));
    modelIO->setColumns({S("DeviceName"), S("Code"), S("Name"), S("Family"), type == 1 ? S("JobName_Ref") : S("ClassName"),
                         S("KartNumber"), S("xDate"), S("DayName"), S("xTime"), S("xType"), S("TransferDate"),
                         S("TransferTime")},
                        {S("دستگاه"), S("كد عضويت"), S("نام"), S("نام خانوادگي"), type == 1 ? S("شغل") : S("كلاس"),
                         S("شماره كارت"), S("تاريخ"), S("روز"), S("ساعت"), S("وضعيت"), S("تاريخ انتقال"), S("ساعت")});
    // Each condition lands right after the outer WHERE, so they are added in
    // reverse of the order they read.
    if (cbDevice->currentIndex() == 1)
        AddWhereCondition(q, S("Device = 99"), S("AND"));
    else if (cbDevice->currentIndex() == 2)
        AddWhereCondition(q, S("Device <> 99"), S("AND"));
    // Empty boxes add nothing. All typed boxes are joined into one condition, each matching from
    // the start of its value.
    TSearchTerms terms;
    terms.like(SrchCode->text(), memberCodeExpr(QString()), lmStartsWith, false);
    terms.like(SrchFamily->text(), S("Family"), lmStartsWith, true);
    terms.like(SrchName->text(), S("Name"), lmStartsWith, true);
    terms.like(SrchKart->text(), S("KartNumber"), lmStartsWith, false);
    // For staff the class box searches the job instead.
    terms.like(SrchClass->text(), type == 1 ? S("JobName_Ref") : S("ClassName"), lmStartsWith, true);
    if (!terms.isEmpty())
        AddWhereCondition(q, terms.condition(), S("AND"));
    // Deleted punches are those with xDelete 1; NULL counts as not deleted.
    if (cbHideDeleted->isChecked())
        AddWhereCondition(q, S("COALESCE(xDelete, 0) <> 1"), S("And"));
    // After close the data set is inactive, so this opens it with the new text. endRun reports a
    // failed open.
    const bool ok = q->isActive() || q->open();
    // A list the user sorted stays sorted by that column when it is run again.
    auto *punches = static_cast<TPunchModel *>(modelIO);
    // The data set comes back in the query's order, so a column the user chose is sorted again.
    if (ok && punches->UserSorted)
        punches->sort(punches->SortedColumn, Qt::AscendingOrder);
    return endRun(busy, q, ok);
}

bool TFrmAnsIoReport::RunNoKart()
{
    const bool staff = PersonType2() == 1;
    TDataSet *q = NoKartQuery();
    TKvpBusy busy(this);
    showBusy(busy);
    // The grade search and the disciplinary box apply to students only.
    lbPaye2->setVisible(!staff);
    Srch2Paye->setVisible(!staff);
    gbEnz->setVisible(!staff);
    lbClass2->setText(staff ? S("شغل") : S("کلاس"));
    // The grid switches model only when the person choice has changed.
    if (gridNoKart->model() != NoKartModel()) {
        gridNoKart->setModel(NoKartModel());
        NoKartModel()->attachView(gridNoKart);
    }
    q->close();
    // The designed text brings back the 1=1 and 2=2 markers for this run's terms.
    q->setSql(staff ? m_designedPrs : m_designedStd);
    TSearchTerms terms;
    terms.like(Srch2Code->text(), memberCodeExpr(S("Tmp.")), lmStartsWith, false);
    terms.like(Srch2Family->text(), S("Tmp.Family"), lmStartsWith, true);
    terms.like(Srch2Name->text(), S("Tmp.Name"), lmStartsWith, true);
    terms.like(Srch2Kart->text(), S("Tmp.KartNumber"), lmStartsWith, false);
    terms.like(Srch2Class->text(), staff ? S("Tmp.JobName_Ref") : S("Tmp.ClassName"), lmStartsWith, true);
    if (!staff)
        terms.like(Srch2Paye->text(), S("Tmp.PayeName"), lmStartsWith, true);
    // With both kinds chosen, no Type term is added, so a member may show twice.
    if (rbIn->isChecked())
        terms.add(S("Tmp.Type = 'ورود'"));
    else if (rbOut->isChecked())
        terms.add(S("Tmp.Type = 'خروج'"));
    q->setParam(S("Ar_Date"), typedDate(edDate));
    q->setParam(S("Filter"), cbFilter->isChecked() ? 1 : 0);
    // The missing lists always look at the whole day.
    q->setParam(S("Ar_TimeAz"), S("00:00"));
    q->setParam(S("Ar_TimeTa"), S("23:59"));
    if (!terms.isEmpty()) {
        // The same condition goes into both halves, because either may be the one that :Filter
        // lets through.
        ReplaceSqlMarker(q, S("1=1"), terms.condition());
        ReplaceSqlMarker(q, S("2=2"), terms.condition());
    }
    const bool ok = q->isActive() || q->open();
    // Ticks refer to row positions from the last run, so every run clears them.
    NoKartModel()->clearMarks();
    cbAll->setChecked(false);
    return endRun(busy, q, ok);
}

void TFrmAnsIoReport::DeleteCurrent()
{
    TDataSet *q = DMAnsMain->qrStdIO;
    if (!q->isActive() || q->isEmpty() || q->currentRow() < 0)
        return;
    if (MessageDlgPersian(QString(), S("حذف ركورد را تاييد مي كنيد ؟"), mbYes | mbNo, mtConfirmation) == mrNo)
        return;
    const int state = q->value(S("xDelete")).toInt();
    // A punch already deleted (1) or changed by a user (2) is left untouched without a message,
    // even after the user confirmed.
    if (state == 1 || state == 2)
        return;
    QSqlQuery u;
    // The SQL repeats the state check, so a punch marked in the meantime is not changed.
    u.prepare(S("UPDATE Ans_IO SET xDelete = 1 WHERE Io_Id = :Ar_IoID AND COALESCE(xDelete, 0) NOT IN (1, 2)"));
    u.bindValue(S(":Ar_IoID"), q->value(S("Io_Id")).toInt());
    if (!u.exec()) {
        MessageDlgPersian(QString(), u.lastError().text(), mbOK, mtError);
        return;
    }
    // The row position is kept across the rerun when that row still exists; otherwise the current
    // row stays where the run leaves it.
    const int row = q->currentRow();
    RunIOList();
    if (row < q->rowCount())
        q->setCurrentRow(row);
}

void TFrmAnsIoReport::ChangeCurrent()
{
    TDataSet *q = DMAnsMain->qrStdIO;
    // Deleted punches (xDelete 1) do not open.
    if (!q->isActive() || q->isEmpty() || q->currentRow() < 0 || q->value(S("xDelete")).toInt() == 1)
        return;
    const int id = q->value(S("Io_Id")).toInt();
    // The dialog is made through the window registry by class name; anything that is not a
    // TFrmAnsIoCreateInOut is deleted at once.
    QWidget *w = CreateFormByClass(S("TFrmAnsIoCreateInOut"), this);
    auto *dialog = qobject_cast<TFrmAnsIoCreateInOut *>(w);
    if (!dialog) {
        delete w;
        return;
    }
    // A punch that no longer loads opens nothing; the list is rerun either way.
    if (dialog->LoadPunch(id))
        dialog->exec();
    delete dialog;
    RunIOList();
    // The rerun moves the current row, so the edited punch is found again by its Io_Id.
    q->locate(S("Io_Id"), id);
}

QList<int> TFrmAnsIoReport::markedMembers(int *rows) const
{
    // rows counts ticked rows and ids counts members. With both kinds shown, a member ticked on
    // both its entry and exit rows gives rows 2 and one id. ids keep the order of the rows.
    const QList<int> marked = NoKartModel()->markedRows();
    if (rows)
        *rows = int(marked.size());
    QList<int> ids;
    for (int r : marked) {
        const int id = NoKartQuery()->value(r, S("Student_Id")).toInt();
        if (!ids.contains(id))
            ids << id;
    }
    return ids;
}

// Everything in one run shares one transaction, so either every punch and record is written or
// none is.
bool TFrmAnsIoReport::WriteRun(const QList<int> &members, bool punch, const QString &punchDate,
                               const QString &punchTime, int punchType, int userId, bool enz, int enzId,
                               const QString &enzDate, const QString &enzDesc, int yearId, QString *error)
{
    QStringList idTexts;
    for (int id : members)
        idTexts << QString::number(id);
    // The members go in as one int array literal, e.g. 12 and 40 give "{12,40}".
    const QString ids = ArrayLiteral(idTexts);
    QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery q(db);
    // Every failure rolls back and hands its text to error.
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        db.rollback();
        return false;
    };
    if (!db.transaction())
        return fail(db.lastError().text());
    if (punch) {
        // The same locks the clock trigger takes: a swipe and a manual punch
        // of one member never count the day at once.
        if (!q.prepare(S("SELECT IO_LockMembers(CAST(:ids AS int[]))")))
            return fail(q.lastError().text());
        q.bindValue(S(":ids"), ids);
        if (!q.exec())
            return fail(q.lastError().text());
        // One row is inserted per distinct member, skipped when that member already has an
        // undeleted punch at the same date and time. Device 99 marks the punch as manual, the
        // value the list's "دستي" filter selects.
        if (!q.prepare(S("INSERT INTO Ans_IO (Device, Student_Ref, xDate, xTime, Type, TransferDate, xDelete, User_Ref)"
                         " SELECT :Ar_Device, m, :Ar_xDate, :Ar_xTime, :Ar_Type, clock_timestamp()::timestamp(3), 0,"
                         "        :Ar_User_Ref"
                         "   FROM (SELECT DISTINCT m FROM unnest(CAST(:ids AS int[])) AS m) AS u"
                         "  WHERE NOT EXISTS (SELECT 1 FROM Ans_IO io WHERE io.Student_Ref = u.m"
                         "                       AND io.xDate = :Ar_xDate AND io.xTime = :Ar_xTime"
                         "                       AND COALESCE(io.xDelete, 0) <> 1)"
                         "  ORDER BY m")))
            return fail(q.lastError().text());
        q.bindValue(S(":Ar_Device"), 99);
        q.bindValue(S(":Ar_xDate"), punchDate);
        q.bindValue(S(":Ar_xTime"), punchTime);
        q.bindValue(S(":Ar_Type"), punchType);
        q.bindValue(S(":Ar_User_Ref"), userId);
        q.bindValue(S(":ids"), ids);
        if (!q.exec())
            return fail(q.lastError().text());
    }
    if (enz) {
        bool ok = false;
        // The disciplinary day must convert to a real date. An unreadable or zero date fails the
        // run, which also undoes the punches.
        const QDateTime day = JalaliStrToDate(enzDate, &ok);
        if (!ok || IsZeroDate(day))
            return fail(S("no date: ") + enzDate);
        // Only students get a record, and a student gets none when the same title already exists
        // within that day, from its start to the start of the next day.
        if (!q.prepare(S("INSERT INTO Ans_StdEnzebat (Student_Ref, Enz_Ref, xDate, xDesc, xYear_Ref, Class_Ref)"
                         " SELECT s.Student_Id, :enz, :day, :descr, :year, s.Class_ref"
                         "   FROM Ans_Student s"
                         "  WHERE s.Student_Id = ANY(CAST(:ids AS int[])) AND s.PersonType = 0"
                         "    AND NOT EXISTS (SELECT 1 FROM Ans_StdEnzebat e WHERE e.Student_Ref = s.Student_Id"
                         "                       AND e.Enz_Ref = :enz AND e.xDate >= :day"
                         "                       AND e.xDate < CAST(:day AS timestamp) + interval '1 day')"
                         "  ORDER BY s.Student_Id")))
            return fail(q.lastError().text());
        q.bindValue(S(":enz"), enzId);
        q.bindValue(S(":day"), day);
        // The description is trimmed and cut to 300 characters.
        q.bindValue(S(":descr"), enzDesc.trimmed().left(300));
        // A year id of 0 or less is written as NULL.
        q.bindValue(S(":year"), yearId > 0 ? QVariant(yearId) : QVariant(QMetaType::fromType<int>()));
        q.bindValue(S(":ids"), ids);
        if (!q.exec())
            return fail(q.lastError().text());
    }
    if (!db.commit())
        return fail(db.lastError().text());
    return true;
}

void TFrmAnsIoReport::ManualPunch(bool withEnz)
{
    const bool staff = PersonType2() == 1;
    int rows = 0;
    const QList<int> members = markedMembers(&rows);
    if (members.isEmpty()) {
        MessageDlgPersian(QString(), staff ? S("پرسنلي انتخاب نشده است.") : S("دانش آموزي انتخاب نشده است."), mbOK,
                          mtWarning);
        return;
    }
    const QString date = typedDate(edManualDate);
    if (!IsValidJalaliDate(date)) {
        MessageDlgPersian(QString(), S("تاريخ وارد شده صحيح نمي باشد."), mbOK, mtWarning);
        return;
    }
    const std::optional<int> minutes = HMToMinute(edManualTime->text());
    if (!minutes) {
        MessageDlgPersian(QString(), S("ساعت وارد شده صحيح نمي باشد."), mbOK, mtWarning);
        return;
    }
    // Staff never get disciplinary records, so for them the combined button only punches.
    const bool enz = withEnz && !staff;
    if (enz && cbEnz->currentIndex() < 0) {
        MessageDlgPersian(QString(), S("عنوان عملكرد انضباطي انتخاب نشده است."), mbOK, mtWarning);
        return;
    }
    const QString time = S("%1:%2").arg(*minutes / 60, 2, 10, QLatin1Char('0')).arg(*minutes % 60, 2, 10, QLatin1Char('0'));
    // The type follows the state choice: entry gives 1 and exit 2. Only when both are chosen does
    // the combo decide.
    const int type = rbIn->isChecked() ? 1 : rbOut->isChecked() ? 2 : cbManualType->currentIndex() + 1;
    QString error;
    TKvpBusy busy(this);
    showBusy(busy);
    // The punch takes the manual date and time boxes, while the disciplinary record takes the
    // list's date box, edDate.
    const bool ok = WriteRun(members, true, date, time, type, LoginContext().UserId, enz,
                             enz ? cbEnz->currentData().toInt() : 0, typedDate(edDate), edEnzDesc->text(),
                             LoginContext().YearId, &error);
    busy.close();
    if (!ok) {
        ShowSaveError(error);
        return;
    }
    // On success the ticks are cleared, and the rerun drops rows the new punches now cover. The
    // count shown is the number of ticked rows.
    NoKartModel()->clearMarks();
    cbAll->setChecked(false);
    RunNoKart();
    MessageDlgPersian(QString(), S("ثبت ورود و خروج دستي براي  تعداد ") + QString::number(rows)
                                     + (staff ? S(" پرسنل انجام شد.") : S(" دانش آموز انجام شد.")),
                      mbOK, mtInformation);
}

void TFrmAnsIoReport::RecordEnz()
{
    int rows = 0;
    const QList<int> members = markedMembers(&rows);
    if (members.isEmpty()) {
        MessageDlgPersian(QString(), S("دانش آموزي انتخاب نشده است."), mbOK, mtWarning);
        return;
    }
    if (cbEnz->currentIndex() < 0) {
        MessageDlgPersian(QString(), S("عنوان عملكرد انضباطي انتخاب نشده است."), mbOK, mtWarning);
        return;
    }
    // The record's date comes from the list's date box.
    if (!IsValidJalaliDate(typedDate(edDate))) {
        MessageDlgPersian(QString(), S("تاريخ وارد شده صحيح نمي باشد."), mbOK, mtWarning);
        return;
    }
    QString error;
    // Only the disciplinary part runs, so the punch arguments are not used.
    if (!WriteRun(members, false, QString(), QString(), 0, 0, true, cbEnz->currentData().toInt(), typedDate(edDate),
                  edEnzDesc->text(), LoginContext().YearId, &error)) {
        ShowSaveError(error);
        return;
    }
    NoKartModel()->clearMarks();
    cbAll->setChecked(false);
    MessageDlgPersian(S("توجه"), S("عملكرد انضباطي به دانش اموزان انتخابي اعمال شد."), mbOK, mtInformation);
    // Unlike in ManualPunch, the message comes before the rerun.
    RunNoKart();
}

bool TFrmAnsIoReport::PrepareIOReport(TReport &report)
{
    // The template follows page one's person choice. If it fails to load, the error is shown and
    // nothing prints.
    if (!report.loadTemplate(PersonType() == 1 ? S("IOPrsRep") : S("IOStdRep"))) {
        MessageDlgPersian(QString(), report.lastError(), mbOK, mtError);
        return false;
    }
    report.addDataset(S("FrxDBCenter"), DMAnsMain->qrCenterList);
    // The report reads the shared punch list as it stands after the last run.
    report.addDataset(S("FrxDBStd"), DMAnsMain->qrStdIO);
    report.setText(S("mDate"), DateToJalaliStr(GetServerDate(QSqlDatabase::database())));
    // mDesc spells out the typed date range.
    report.setText(S("mDesc"), S("از تاريخ ") + typedDate(edDateAz) + S(" تا تاريخ ") + typedDate(edDateTa));
    return true;
}

bool TFrmAnsIoReport::PrepareNoKartReport(TReport &report)
{
    if (!report.loadTemplate(PersonType2() == 1 ? S("IOPrsNoKartRep") : S("IOStdNoKartRep"))) {
        MessageDlgPersian(QString(), report.lastError(), mbOK, mtError);
        return false;
    }
    report.addDataset(S("FrxDBCenter"), DMAnsMain->qrCenterList);
    report.addDataset(S("FrxDBStd"), NoKartQuery());
    report.setText(S("mDate"), DateToJalaliStr(GetServerDate(QSqlDatabase::database())));
    report.setText(S("mDateSelect"), typedDate(edDate));
    return true;
}

void TFrmAnsIoReport::PrintIO(bool design)
{
    // Designing reruns the list first; a preview prints the list as it is shown.
    if (design)
        RunIOList();
    TReport report;
    if (!PrepareIOReport(report))
        return;
    if (design)
        report.design(this);
    else
        report.showPreview(this);
}

void TFrmAnsIoReport::PrintNoKart(bool design)
{
    TReport report;
    // The missing list prints as the last run left it, without a new run.
    if (!PrepareNoKartReport(report))
        return;
    if (design)
        report.design(this);
    else
        report.showPreview(this);
}
