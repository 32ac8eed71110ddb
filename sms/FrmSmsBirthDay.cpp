/*
 * A dialog that queues birthday greetings and lists the ones already queued. Its first tab takes
 * the text, recipient, send time and delivery choice, and shows a student grid, a staff grid and a
 * debug log. The Rebuild methods restore each dataset's base SQL, append the current search terms
 * and reopen it; the search boxes, filters and tab changes trigger them. BitBtn1Click walks the
 * marked rows of the visible member grid, works out each member's birthday in the current Jalali
 * year and queues it through DMSmsMain->QueueSms inside one transaction. The second tab filters,
 * deletes and exports the queued greetings.
 */
#include "FrmSmsBirthDay.h"

#include "DBRadioGroup.h"
#include "DMSmsMain.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "GridExport.h"
#include "KvpBusy.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "ShellOpen.h"
#include "SmsReportGrid.h"
#include "SmsSendTools.h"
#include "SqlCommand.h"
#include "SysUtil.h"
#include "TimeEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Turns a UTF-8 literal into a QString so the Persian texts keep their characters.
QString B(const char *text) { return QString::fromUtf8(text); }

// Written as GrpSmsName_Ref on every greeting. The list query below filters on the same text
// written literally, so both must stay identical or queued greetings vanish from the list.
const QString Label = QStringLiteral("تبريك تولد");
// Used both as a member grid's row colour and in the legend beside it; the list grid reuses it for
// failed sends.
const QColor NoBirthDate(0xFF, 0xC0, 0xC0);   // light red
const QColor NoNumber(0xA6, 0xCA, 0xF0);      // light blue

// autoFillBackground is needed for the Window colour of the palette to be painted behind the text.
QLabel *legend(const QString &text, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
    l->setContentsMargins(6, 2, 6, 2);
    return l;
}

// The right-to-left mark is removed so the Jalali text can be split into year, month and day and
// compared with other dates as plain text.
QString plainJalali(const QDateTime &d)
{
    return DateToJalaliStr(d).remove(RightToLeftMark);
}

// An invalid or zero date is bound as a typed NULL timestamp; any other date is bound as midnight
// of its day, dropping the time part.
QVariant dayParam(const TDateEdit *edit)
{
    const QDateTime d = edit->dateValue();
    if (!d.isValid() || IsZeroDate(d))
        return QVariant(QMetaType(QMetaType::QDateTime));
    return QDateTime(d.date(), QTime(0, 0));
}
}

// WA_DeleteOnClose makes the dialog free itself when closed, together with the datasets and models
// parented to it.
TFrmSmsBirthDay::TFrmSmsBirthDay(QWidget *parent)
    : TSmsDialog(parent)
{
    setObjectName(B("FrmSmsBirthDay"));
    setWindowTitle(B("پيام هاي تبريك تولد"));
    setAttribute(Qt::WA_DeleteOnClose);

    qrStudent = new TDataSet(this);
    qrStudent->setObjectName(B("qrStudent"));
    // Kept as the base text: each rebuild puts it back before adding conditions, so the conditions
    // of an earlier search never pile up.
    m_stdSql = {B("SELECT v.Student_Id, v.Code, v.Name, v.Family, v.FatherName, v.ClassName, v.PayeName, v.BirthDate,"),
                B("       v.Mobile, v.FatherMobile, v.ModerMobile, v.ActiveYet"),
                B("  FROM vwStudentList v"),
                B(" WHERE v.Center_Id = :Ar_Center_Ref AND v.Student_Id IS NOT NULL"),
                B(" ORDER BY v.Family, v.Name")};
    qrStudent->setSql(m_stdSql);
    qrTeacher = new TDataSet(this);
    qrTeacher->setObjectName(B("qrTeacher"));
    m_prsSql = {B("SELECT t.Student_Id, t.Code, t.Name, t.Family, t.FatherName, t.JobName_Ref, t.BirthDate, t.Mobile"),
                B("  FROM vwTeacherList t"),
                B(" WHERE 1=1"),
                B(" ORDER BY t.Family, t.Name")};
    qrTeacher->setSql(m_prsSql);
    qrStdSmsList = new TDataSet(this);
    qrStdSmsList->setObjectName(B("qrStdSmsList"));
    // The inner join to Ans_Student keeps only greetings that belong to a member, while the left
    // joins still list rows whose user or employee is missing. The parent column is filled for
    // students only, from the row's ActiveYet.
    m_listSql = {
        B("SELECT Sms.Sms_Id, Sms.Phone, Sms.Msg, Sms.AutoSendDate, Sms.AutoSendDate AS AutoSendTime, Sms.Send_FeedBack,"),
        B("       s.Name, s.Family, s.PersonType, (s.Name || ' ' || s.Family)::varchar(101) AS NameD,"),
        B("       (CASE WHEN s.PersonType = 0 THEN CASE Sms.ActiveYet WHEN 1 THEN 'پدر' WHEN 0 THEN 'مادر' ELSE '' END"),
        B("        ELSE '' END)::varchar(10) AS ParentDesc,"),
        B("       (CASE WHEN s.PersonType = 0 THEN 'دانش آموز' ELSE 'پرسنل' END)::varchar(20) AS PersonDesc,"),
        B("       btrim(COALESCE(btrim(p.EmpName), '') || ' ' || COALESCE(btrim(p.EmpFamily), ''))::varchar(101)"),
        B("         AS EmpNameFamily"),
        B("  FROM Sms_SMS Sms"),
        B("  JOIN Ans_Student s ON s.Student_Id = Sms.Student_Ref"),
        B("  LEFT JOIN Lev_User u ON u.User_id = Sms.User_Ref"),
        B("  LEFT JOIN Prs_Employment p ON p.Employment_Id = u.Employment_Ref"),
        B(" WHERE Sms.GrpSmsName_Ref = 'تبريك تولد'"),
        B(" ORDER BY Sms.AutoSendDate DESC")};
    qrStdSmsList->setSql(m_listSql);

    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(B("PageControl1"));
    layout->addWidget(PageControl1);

    // --- set up ---
    auto *setup = new QWidget(PageControl1);
    auto *setupLayout = new QVBoxLayout(setup);
    auto *head = new QHBoxLayout;
    auto *bodyBox = new QVBoxLayout;
    bodyBox->addLayout(NewDefaultTextRow(setup, cbDraft, B("پيام پيش فرض"), B("cbDraft"), DBLookupComboBox1));
    bodyBox->addWidget(new QLabel(B("متن پيام :"), setup));
    MemoBody = NewSmsMemo(setup, B("MemoBody"));
    MemoBody->setFixedHeight(80);
    bodyBox->addWidget(MemoBody);
    bodyBox->addWidget(new QLabel(B("به جاي نام   *ن*  و به جاي نام خانوادگي *ف*  را قرار دهيد."), setup));
    auto *length = new QHBoxLayout;
    length->addWidget(new QLabel(B("طول پيام:"), setup));
    tlSMSCoding = NewSmsLengthLabel(MemoBody, setup);
    length->addWidget(tlSMSCoding, 1);
    bodyBox->addLayout(length);
    head->addLayout(bodyBox, 1);
    auto *options = new QFormLayout;
    // The item order, mother, father, active parent, student, is the index neededNumber and
    // BitBtn1Click map to nkMother, nkFather, nkActiveParent and nkOwn; index 2 (active parent) is
    // the default.
    RgParent = new TDBRadioGroup(B("ارسال به همراه :"), {B("مادر"), B("پدر"), B("ولي فعال"), B("دانش آموز")}, 2, setup);
    RgParent->setObjectName(B("RgParent"));
    RgParent->SetItemIndex(2);
    options->addRow(RgParent);
    // The send time defaults to 9:00 on the birthday.
    TimeEdit1 = new TTimeEdit(setup);
    TimeEdit1->setObjectName(B("TimeEdit1"));
    TimeEdit1->SetValueHour(9);
    TimeEdit1->SetValueMin(0);
    options->addRow(B("ارسال پيام در زمان :"), TimeEdit1);
    CheckBox1 = new QCheckBox(B("دريافت رسيد ارسال (Delivery)"), setup);
    CheckBox1->setObjectName(B("CheckBox1"));
    CheckBox1->setChecked(true);
    options->addRow(CheckBox1);
    head->addLayout(options);
    setupLayout->addLayout(head);

    PageMembers = new QTabWidget(setup);
    PageMembers->setObjectName(B("PageMembers"));
    // Builds one member tab: a search row and a grid, handing the check box and grid it creates
    // back through the pointers so the dialog's members are set.
    auto memberPage = [this](const QStringList &titles, const QList<QLineEdit **> &boxes, const QStringList &names,
                             QCheckBox **select, QTableView **grid, const char *gridName) {
        auto *page = new QWidget(PageMembers);
        auto *v = new QVBoxLayout(page);
        v->addLayout(NewMemberSearch(page, *select, QString(), titles, boxes, names));
        *grid = NewSmsGrid(gridName, page);
        v->addWidget(*grid, 1);
        return page;
    };
    PageMembers->addTab(memberPage({B("نام خانوادگي"), B("نام"), B("کد عضويت"), B("نام پدر"), B("نام كلاس"),
                                    B("پايه تحصيلي")},
                                   {&SrchFamily, &SrchName, &SrchCode, &SrchFather, &SrchClass, &SrchPaye},
                                   {B("SrchFamily"), B("SrchName"), B("SrchCode"), B("SrchFather"), B("SrchClass"),
                                    B("SrchPaye")},
                                   &cbSelStd, &GridStd, "GridStd"),
                        B("دانش آموز"));
    PageMembers->addTab(memberPage({B("نام خانوادگي"), B("نام"), B("کد عضويت"), B("نام پدر"), B("شغل")},
                                   {&SrchPrsFamily, &SrchPrsName, &SrchPrsCode, &SrchPrsFather, &SrchPrsJob},
                                   {B("SrchPrsFamily"), B("SrchPrsName"), B("SrchPrsCode"), B("SrchPrsFather"),
                                    B("SrchPrsJob")},
                                   &cbSelPrs, &GridPrs, "GridPrs"),
                        B("پرسنل"));
    MemoLog = new QPlainTextEdit(PageMembers);
    MemoLog->setObjectName(B("MemoLog"));
    MemoLog->setReadOnly(true);
    PageMembers->addTab(MemoLog, B("Debug"));
    // Named only here because memberPage creates these check boxes.
    cbSelStd->setObjectName(B("cbSelStd"));
    cbSelPrs->setObjectName(B("cbSelPrs"));
    setupLayout->addWidget(PageMembers, 1);

    auto *foot = new QHBoxLayout;
    foot->addWidget(legend(B("فاقد تاريخ تولد"), NoBirthDate, setup));
    foot->addWidget(legend(B("فاقد تلفن همراه مربوطه"), NoNumber, setup));
    Gauge1 = new QProgressBar(setup);
    Gauge1->setObjectName(B("Gauge1"));
    Gauge1->setValue(0);
    foot->addWidget(Gauge1, 1);
    BitBtn1 = new QPushButton(B("تنظيم ليست"), setup);
    BitBtn1->setObjectName(B("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    foot->addWidget(BitBtn1);
    setupLayout->addLayout(foot);
    PageControl1->addTab(setup, B("تنظيم پيام ها"));

    // --- queued greetings ---
    auto *list = new QWidget(PageControl1);
    auto *listLayout = new QVBoxLayout(list);
    auto *filters = new QGridLayout;
    const QStringList listTitles = {B("نام خانوادگي"), B("نام"), B("شماره همراه")};
    QLineEdit **listBoxes[] = {&SrchListFamily, &SrchListName, &SrchListMobile};
    const char *const listNames[] = {"SrchListFamily", "SrchListName", "SrchListMobile"};
    // Creates the three list filters through pointers to the members, so every box set here is the
    // one RebuildGreetings later reads.
    for (int i = 0; i < 3; ++i) {
        *listBoxes[i] = new TKvpEditBox(list);
        (*listBoxes[i])->setObjectName(QString::fromLatin1(listNames[i]));
        filters->addWidget(new QLabel(listTitles[i], list), 0, i);
        filters->addWidget(*listBoxes[i], 1, i);
        connect(*listBoxes[i], &QLineEdit::textChanged, this, &TFrmSmsBirthDay::RebuildGreetings);
    }
    SrchType = new QComboBox(list);
    SrchType->setObjectName(B("SrchType"));
    // Index 0 (blank) means any member; indexes 1 and 2 become PersonType 0 and 1 in
    // RebuildGreetings.
    SrchType->addItems({QString(), B("دانش آموز"), B("پرسنل")});
    filters->addWidget(new QLabel(B("عضويت"), list), 0, 3);
    filters->addWidget(SrchType, 1, 3);
    cbStatus = new QCheckBox(B("وضعيت"), list);
    cbStatus->setObjectName(B("cbStatus"));
    ComboBox1 = new QComboBox(list);
    ComboBox1->setObjectName(B("ComboBox1"));
    ComboBox1->addItems({B("ارسال نشده"), B("ارسال موفق"), B("ارسال ناموفق")});
    // Enabled only while the status check box is ticked, which the toggled handler below keeps in
    // step.
    ComboBox1->setEnabled(false);
    filters->addWidget(cbStatus, 0, 4);
    filters->addWidget(ComboBox1, 1, 4);
    filters->addLayout(NewSmsDateRange(list, cbDate, DEditRecAz, DEditRecTa, false), 2, 0, 1, 5);
    listLayout->addLayout(filters);
    GridList = NewSmsGrid("GridList", list);
    listLayout->addWidget(GridList, 1);
    auto *listFoot = new QHBoxLayout;
    cbSelList = new QCheckBox(B("انتخاب"), list);
    cbSelList->setObjectName(B("cbSelList"));
    listFoot->addWidget(cbSelList);
    listFoot->addWidget(legend(B("ارسال نشده"), QColor(0xE0, 0xFF, 0xFF), list));
    listFoot->addWidget(legend(B("خطا در ارسال"), NoBirthDate, list));
    listFoot->addWidget(legend(B("ارسال موفق"), QColor(Qt::green), list));
    listFoot->addStretch();
    BtnDelete = new QPushButton(B("حذف موارد انتخابي"), list);
    BtnDelete->setObjectName(B("BtnDelete"));
    BtnHtml = new QPushButton(B("خروجي Html"), list);
    BtnHtml->setObjectName(B("BtnHtml"));
    for (QPushButton *b : {BtnDelete, BtnHtml}) {
        b->setAutoDefault(false);
        listFoot->addWidget(b);
    }
    listLayout->addLayout(listFoot);
    PageControl1->addTab(list, B("ليست پيام ها"));

    // --- the grids ---
    m_stdModel = new TSmsGridModel(qrStudent, this);
    m_stdModel->setColumns({B("Family"), B("Name"), B("Code"), B("FatherName"), B("ClassName"), B("PayeName")},
                           {B("نام خانوادگي"), B("نام"), B("کد عضويت"), B("نام پدر"), B("نام كلاس"), B("پايه تحصيلي")});
    m_prsModel = new TSmsGridModel(qrTeacher, this);
    m_prsModel->setColumns({B("Family"), B("Name"), B("Code"), B("FatherName"), B("JobName_Ref")},
                           {B("نام خانوادگي"), B("نام"), B("کد عضويت"), B("نام پدر"), B("شغل")});
    m_listModel = new TSmsGridModel(qrStdSmsList, this);
    m_listModel->setColumns({B("Family"), B("Name"), B("Phone"), B("PersonDesc"), B("ParentDesc"), B("AutoSendDate"),
                             B("AutoSendTime"), B("Msg")},
                            {B("نام خانوادگي"), B("نام"), B("شماره همراه"), B("عضويت"), B("ولي"), B("تاريخ ارسال"),
                             B("ساعت"), B("متن پيام")});
    SetSmsDateFormats(m_listModel, {B("AutoSendDate")}, {B("AutoSendTime")});
    SetSmsNumberFormat(m_listModel, B("Phone"));
    const QList<std::tuple<QTableView *, TDataSetModel *, QCheckBox *>> grids = {
        {GridStd, m_stdModel, cbSelStd}, {GridPrs, m_prsModel, cbSelPrs}, {GridList, m_listModel, cbSelList}};
    for (const auto &[grid, model, select] : grids)
        AttachSmsGrid(grid, model, select, model != m_listModel);
    // Red marks a member without a birth date, blue one with no number for the current recipient
    // choice, and an invalid QColor leaves the default look.
    static_cast<TSmsGridDelegate *>(GridStd->itemDelegate())->rowColor = [this](int row) {
        if (IsZeroDate(qrStudent->value(row, B("BirthDate")).toDateTime()))
            return NoBirthDate;
        return neededNumber(qrStudent, row, false).isEmpty() ? NoNumber : QColor();
    };
    static_cast<TSmsGridDelegate *>(GridPrs->itemDelegate())->rowColor = [this](int row) {
        if (IsZeroDate(qrTeacher->value(row, B("BirthDate")).toDateTime()))
            return NoBirthDate;
        return neededNumber(qrTeacher, row, true).isEmpty() ? NoNumber : QColor();
    };
    static_cast<TSmsGridDelegate *>(GridList->itemDelegate())->rowColor = [this](int row) {
        // Colours follow the raw feedback code 0 to 3; any other value keeps the default look.
        switch (qrStdSmsList->value(row, B("Send_FeedBack")).toInt()) {
        case 0: return QColor(0xE0, 0xFF, 0xFF);
        case 1: return NoBirthDate;
        case 2: return QColor(0xC0, 0xC0, 0xC0);
        case 3: return QColor(Qt::green);
        default: return QColor();
        }
    };

    for (QLineEdit *e : {SrchFamily, SrchName, SrchCode, SrchFather, SrchClass, SrchPaye})
        connect(e, &QLineEdit::textChanged, this, &TFrmSmsBirthDay::RebuildStudents);
    for (QLineEdit *e : {SrchPrsFamily, SrchPrsName, SrchPrsCode, SrchPrsFather, SrchPrsJob})
        connect(e, &QLineEdit::textChanged, this, &TFrmSmsBirthDay::RebuildStaff);
    // The colours follow the recipient choice.
    connect(RgParent, &TDBRadioGroup::ItemIndexChanged, GridStd->viewport(), qOverload<>(&QWidget::update));
    // Staff always get their own mobile, so the recipient choice is disabled on the staff tab; the
    // debug tab (page 2) reloads nothing.
    connect(PageMembers, &QTabWidget::currentChanged, this, [this](int page) {
        RgParent->setEnabled(page != 1);
        if (page == 0)
            RebuildStudents();
        else if (page == 1)
            RebuildStaff();
    });
    // The greetings list is loaded only when its tab is shown, not on each dialog open.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            RebuildGreetings();
    });
    connect(SrchType, &QComboBox::currentIndexChanged, this, &TFrmSmsBirthDay::RebuildGreetings);
    connect(cbStatus, &QCheckBox::toggled, this, [this](bool on) {
        ComboBox1->setEnabled(on);
        RebuildGreetings();
    });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TFrmSmsBirthDay::RebuildGreetings);
    connect(cbDate, &QCheckBox::toggled, this, &TFrmSmsBirthDay::RebuildGreetings);
    for (TDateEdit *d : {DEditRecAz, DEditRecTa})
        connect(d, &TDateEdit::changed, this, &TFrmSmsBirthDay::RebuildGreetings);
    m_defaults = new TSmsDefaultText(cbDraft, DBLookupComboBox1, MemoBody, true, this);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmSmsBirthDay::BitBtn1Click);
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmSmsBirthDay::DeleteClick);
    connect(BtnHtml, &QPushButton::clicked, this, &TFrmSmsBirthDay::ExportHtml);
    AddHelpKey(this, B("SMS_BirthDate.html"));
    resize(1000, 680);
}

TFrmSmsBirthDay::~TFrmSmsBirthDay() = default;

// The date signals are blocked while the range is set, so it does not reload the list, which stays
// unloaded until its tab is shown. For a server date of day D the range runs from D to D+30.
void TFrmSmsBirthDay::FormShow()
{
    PageControl1->setCurrentIndex(0);
    PageMembers->setCurrentIndex(0);
    RebuildStudents();
    m_defaults->reopen();
    // The greetings of this month, from today on, are the first ones looked for.
    const QDateTime today = DMMain ? DMMain->GetServerDate() : QDateTime::currentDateTime();
    const QSignalBlocker a(DEditRecAz), b(DEditRecTa);
    DEditRecAz->setDateValue(QDateTime(today.date(), QTime(0, 0)));
    DEditRecTa->setDateValue(QDateTime(today.date().addDays(30), QTime(0, 0)));
}

// qrDefaultSms belongs to the shared module and outlives the dialog, so it is closed here rather
// than left open after the dialog is gone.
void TFrmSmsBirthDay::done(int result)
{
    DMSmsMain->qrDefaultSms->close();
    QDialog::done(result);
}

bool TFrmSmsBirthDay::staffShown() const
{
    return PageMembers->currentIndex() == 1;
}

// Applies the same recipient mapping as BitBtn1Click, so the blue colouring marks exactly the
// members the run will skip for having no number.
QString TFrmSmsBirthDay::neededNumber(const TDataSet *qr, int row, bool staff) const
{
    if (staff)
        return qr->value(row, B("Mobile")).toString().trimmed();
    const int choice = RgParent->ItemIndex();
    const TSmsNumberKind kind = choice == 0 ? nkMother : choice == 1 ? nkFather : choice == 3 ? nkOwn : nkActiveParent;
    return TDMSmsMain::ChooseNumber(kind, qr->value(row, B("Mobile")), qr->value(row, B("FatherMobile")),
                                    qr->value(row, B("ModerMobile")), qr->value(row, B("ActiveYet")))
        .Number;
}

// Closing first lets the restored SQL, new conditions and the centre parameter take effect; after
// the close the dataset is inactive, so the open always runs. Ticking off the select box follows
// the new contents.
void TFrmSmsBirthDay::RebuildStudents()
{
    TDataSet *qr = qrStudent;
    qr->close();
    qr->setSql(m_stdSql);
    TSearchTerms terms;
    AddStudentSearch(terms, SrchCode, SrchFamily, SrchName, SrchFather, SrchClass, SrchPaye);
    if (!terms.isEmpty())
        AddWhereCondition(qr, terms.condition(), B("AND"));
    qr->setParam(B("Ar_Center_Ref"), LoginContext().CenterId);
    if (!qr->isActive() && !qr->open())
        MessageDlgPersian(QString(), B("اشكال در باز كردن فرم"), mbOK, mtError);
    cbSelStd->setChecked(false);
}

void TFrmSmsBirthDay::RebuildStaff()
{
    TDataSet *qr = qrTeacher;
    qr->close();
    qr->setSql(m_prsSql);
    TSearchTerms terms;
    // The code is compared by the text of its integer part, so typing "12" finds codes 12, 120 and
    // 1234.
    terms.like(SrchPrsCode->text(), B("trunc(t.Code::numeric)::text"), lmStartsWith, false);
    terms.like(SrchPrsFamily->text(), B("t.Family"), lmStartsWith, true);
    terms.like(SrchPrsName->text(), B("t.Name"), lmStartsWith, true);
    terms.like(SrchPrsFather->text(), B("t.FatherName"), lmStartsWith, true);
    terms.like(SrchPrsJob->text(), B("t.JobName_Ref"), lmStartsWith, true);
    if (!terms.isEmpty())
        AddWhereCondition(qr, terms.condition(), B("AND"));
    if (!qr->isActive() && !qr->open())
        MessageDlgPersian(QString(), B("اشكال در باز كردن فرم"), mbOK, mtError);
    cbSelPrs->setChecked(false);
}

void TFrmSmsBirthDay::RebuildGreetings()
{
    TDataSet *qr = qrStdSmsList;
    qr->close();
    qr->setSql(m_listSql);
    TSearchTerms terms;
    terms.like(SrchListFamily->text(), B("s.Family"), lmStartsWith, true);
    terms.like(SrchListName->text(), B("s.Name"), lmStartsWith, true);
    terms.like(SrchListMobile->text(), B("Sms.Phone"), lmStartsWith, false);
    // Combo index 1 becomes PersonType 0 (student) and index 2 becomes PersonType 1 (staff).
    if (SrchType->currentIndex() > 0)
        terms.add(B("(s.PersonType = %1)").arg(SrchType->currentIndex() - 1));
    if (cbStatus->isChecked()) {
        // Maps the combo's not sent, sent and failed to feedback codes 0, 3 and 1. COALESCE counts
        // a NULL feedback as not sent, and qBound keeps an index of -1 inside the table.
        static const int codes[] = {0, 3, 1};
        terms.add(B("(COALESCE(Sms.Send_FeedBack, 0) = %1)").arg(codes[qBound(0, ComboBox1->currentIndex(), 2)]));
    }
    if (cbDate->isChecked())
        terms.add(B("(Sms.AutoSendDate >= f_RangeStart(CAST(:Ar_DateAz AS timestamp))"
                    " AND Sms.AutoSendDate < f_RangeEnd(CAST(:Ar_DateTa AS timestamp)))"));
    if (!terms.isEmpty())
        AddWhereCondition(qr, terms.condition(), B("AND"));
    // The date parameters are bound only when the date condition that names them was added.
    if (cbDate->isChecked()) {
        qr->setParam(B("Ar_DateAz"), dayParam(DEditRecAz));
        qr->setParam(B("Ar_DateTa"), dayParam(DEditRecTa));
    }
    if (!qr->isActive() && !qr->open())
        MessageDlgPersian(QString(), B("اشكال در باز كردن فرم"), mbOK, mtError);
    cbSelList->setChecked(false);
}

// For example, year "1403" and a birth date reading 1380/05/12 give "1403/05/12". A birth on 12/30
// gives "1403/12/30" only when IsValidJalaliDate accepts it, and "1403/12/29" otherwise.
QString TFrmSmsBirthDay::BirthdayOfYear(const QString &year, const QDateTime &birthDate)
{
    const QString birth = plainJalali(birthDate);
    const QString month = MonthOfDateStr(birth);
    QString day = DayOfDateStr(birth);
    QString text = year + QLatin1Char('/') + month + QLatin1Char('/') + day;
    // Born on Esfand 30: in a common year the birthday is the year's last day.
    if (month == QLatin1String("12") && day == QLatin1String("30") && !IsValidJalaliDate(text))
        text = year + QLatin1String("/12/29");
    return text;
}

// Queues one greeting per marked member of the visible grid. Members without a birth date, with a
// birthday already passed this year, or with no number are logged and counted instead, and twins
// found by the duplicate rule are passed over without counting.
void TFrmSmsBirthDay::BitBtn1Click()
{
    if (MessageDlgPersian(QString(), B("ليست پيام خودكار تولد تنظيم شود ?"), mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    const QString body = MemoBody->toPlainText().trimmed();
    if (body.isEmpty()) {
        MessageDlgPersian(QString(), B("متن پيام را وارد نماييد"), mbOK, mtWarning);
        return;
    }
    const bool staff = staffShown();
    TDataSet *qr = staff ? qrTeacher : qrStudent;
    TDataSetModel *model = staff ? m_prsModel : m_stdModel;
    const QDateTime now = DMMain ? DMMain->GetServerDate() : QDateTime::currentDateTime();
    const QString today = plainJalali(now);
    const QString year = YearOfDateStr(today, true);
    const int choice = RgParent->ItemIndex();
    const TSmsNumberKind kind = choice == 0 ? nkMother : choice == 1 ? nkFather : choice == 3 ? nkOwn : nkActiveParent;
    const int hour = TimeEdit1->ValueHour(), minute = TimeEdit1->ValueMin();

    int noNumber = 0, noBirth = 0, passed = 0, queued = 0;
    QStringList log;
    TKvpBusy busy(this);
    busy.setAnimationFile(B("DataLR.avi"));
    busy.show();
    // The gauge counts every row, marked or not, so it reaches the end even when few rows are
    // marked.
    Gauge1->setRange(0, qr->rowCount());
    Gauge1->setValue(0);
    bool ok = true;
    // The whole run or nothing, so a run repeated after a failure queues each once.
    QSqlDatabase db = QSqlDatabase::database();
    // Begun on the default connection, which QueueSms's commands run on as well, so a failure part
    // way through takes back every greeting of the run.
    db.transaction();
    for (int row = 0; row < qr->rowCount() && ok; ++row) {
        Gauge1->setValue(row + 1);
        // Keeps the gauge and busy box painted while excluding clicks and keys, so the user cannot
        // change the grids mid-run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!model->isMarked(row))
            continue;
        const QString name = qr->value(row, B("Name")).toString().trimmed();
        const QString family = qr->value(row, B("Family")).toString().trimmed();
        const QString where = qr->value(row, staff ? B("JobName_Ref") : B("ClassName")).toString().trimmed();
        const QString who = name + QLatin1Char(' ') + family + QLatin1Char('-') + where;
        const QDateTime birth = qr->value(row, B("BirthDate")).toDateTime();
        if (IsZeroDate(birth)) {
            log << B("عدم وجود تاريخ تولد : ") + who;
            ++noBirth;
            continue;
        }
        const QString birthday = BirthdayOfYear(year, birth);
        // A text comparison, so a birthday falling on today counts as not passed and is still
        // queued.
        if (birthday < today) {
            log << B("گذشتن زمان تولد :") + who;
            ++passed;
            continue;
        }
        TSmsQueueRow sms;
        if (staff) {
            sms.Phone = qr->value(row, B("Mobile")).toString().trimmed();
        } else {
            const TSmsNumberChoice number =
                TDMSmsMain::ChooseNumber(kind, qr->value(row, B("Mobile")), qr->value(row, B("FatherMobile")),
                                         qr->value(row, B("ModerMobile")), qr->value(row, B("ActiveYet")));
            sms.Phone = number.Number;
            sms.ActiveYet = number.ActiveYet;
        }
        if (sms.Phone.isEmpty()) {
            log << B("عدم وجود تلفن همراه مربوطه :") + who;
            ++noNumber;
            continue;
        }
        // StudentRef is set for staff as well, since both grids carry Student_Id.
        sms.StudentRef = qr->value(row, B("Student_Id"));
        sms.Label = Label;
        // Only the first "*ن*" and the first "*ف*" are replaced by the name and family, and a CRLF
        // ends every message.
        sms.Msg = ReplaceFirst(ReplaceFirst(body, B("*ن*"), name), B("*ف*"), family) + QStringLiteral("\r\n");
        // The birthday's Jalali text is turned back into a date and sent at the chosen hour and
        // minute.
        sms.AutoSendDate = QDateTime(JalaliStrToDate(birthday).date(), QTime(hour, minute));
        sms.IsNeedDelivery = CheckBox1->isChecked() ? 1 : 0;
        // A student's greeting is his parent's (or his own): the same member
        // may get one for each; a staff member gets one.
        switch (DMSmsMain->QueueSms(sms, staff ? drMemberLabelTime : drMemberLabelTimeActiveYet)) {
        case qrQueued:
            ++queued;
            break;
        case qrFailed:
            ok = false;
            break;
        default:
            break;
        }
    }
    // A failed commit is rolled back as well; the marks stay, so the same run can be repeated
    // after the cause is removed.
    if (!ok || !db.commit()) {
        db.rollback();
        busy.close();
        Gauge1->setValue(0);
        MessageDlgPersian(QString(), SmsText::Failed, mbOK, mtError);
        return;
    }
    // Marks are cleared only after a successful commit.
    model->clearMarks();
    (staff ? cbSelPrs : cbSelStd)->setChecked(false);
    busy.close();
    MessageDlgPersian(QString(), B("اتمام موفق تنظيم ليست خودكار."), mbOK, mtInformation);
    // The log and counts reach the debug tab only after a successful run; a failed run shows just
    // the error message.
    log << B("--------------------") << (staff ? B("پرسنل") : B("دانش آموزان"))
        << B("نداشتن شماره همراه :") + QString::number(noNumber)
        << B("نداشتن تاريخ تولد :") + QString::number(noBirth)
        << B("گذشتن تاريخ تولد :") + QString::number(passed) << B("تنظيم پيام :") + QString::number(queued);
    for (const QString &line : std::as_const(log))
        MemoLog->appendPlainText(line);
}

void TFrmSmsBirthDay::DeleteClick()
{
    // The marked greetings' Sms_Id values go to Sms_DeleteQueued as one integer array, and the
    // list is reloaded only when DeleteSmsRows reports success.
    if (DeleteSmsRows(MarkedIds(m_listModel, qrStdSmsList, B("Sms_Id")),
                      B("SELECT Sms_DeleteQueued(CAST(:Ar_Ids AS integer[]))")))
        RebuildGreetings();
}

QString TFrmSmsBirthDay::ExportFileName()
{
    const QString dir = GetTempDir();
    // An empty temp directory gives an empty path, which ExportHtml reports as a failure instead
    // of writing the file.
    return dir.isEmpty() ? QString() : dir + QLatin1String("SmsBirthDay.html");
}

// Collects the list grid under the window title, writes it as HTML and opens it. On failure the
// message shows the path and, when there is one, the writer's error text.
void TFrmSmsBirthDay::ExportHtml()
{
    const QString path = ExportFileName();
    QString error;
    if (path.isEmpty()
        || !GridExport::writeFile(path, GridExport::toHtml(GridExport::collect(GridList, windowTitle())), &error)) {
        MessageDlgPersian(QString(), B("فايل خروجي ايجاد نشد :") + QLatin1Char('\n') + path
                              + (error.isEmpty() ? QString() : QLatin1Char('\n') + error),
                          mbOK, mtError);
        return;
    }
    ShellOpen::openFile(path);
}
