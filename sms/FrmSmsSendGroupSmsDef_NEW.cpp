/*
 * Walks the user through a three-page wizard that queues one message text for many members. Page
 * one takes the text, label, send moment, try count and delivery flag. Page two fills the
 * station's tmp_SelMember rows: the member grid runs qrMemberList_Local from m_memberSql plus
 * search conditions, AddClick and RemoveClick insert or delete rows by station, and the chosen
 * grid runs qrSelMember from m_selSql. Page three shows the text and a per-member count from
 * StationRecipientCount, and SendClick hands the station and text to DMSmsMain->sp_SendSMSGroup.
 * Every statement on tmp_SelMember is filtered by m_station, so stations never see each other's
 * choices.
 */
#include "FrmSmsSendGroupSmsDef_NEW.h"

#include "DBRadioGroup.h"
#include "DMSmsMain.h"
#include "KvpEditBox.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "KvpBusy.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "SmsReportGrid.h"
#include "SqlCommand.h"
#include "SysUtil.h"
#include "TimeEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Turns a UTF-8 literal into a QString; every Persian literal and column name in this file goes
// through it.
QString W(const char *text) { return QString::fromUtf8(text); }

// Shown by Next2Click when the station has chosen nobody at all; NoNumberAtAll is shown when
// everyone chosen has no number.
const QString NoRecipient = QStringLiteral("فردي جهت ارسال انتخاب نشده است");
const QString NoNumberAtAll = QStringLiteral("هيچ يک از افراد ليست ارسال شماره همراه ندارند.");

// Wizard buttons are not auto-default, so pressing Enter in a search box or the memo does not
// press Next or Send.
QPushButton *wizardButton(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
    return b;
}

// The search boxes are TKvpEditBox instances handed out as plain QLineEdit, which is all the
// rebuild code reads (text and textChanged).
QLineEdit *searchBox(const char *name, QWidget *parent)
{
    auto *e = new TKvpEditBox(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Both grids select whole rows, allow no editing, use 22-pixel rows and size columns from at most
// 50 rows of content.
QTableView *wizardGrid(const char *name, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setResizeContentsPrecision(50);
    grid->setStyleSheet(QStringLiteral("QTableView { selection-background-color: yellow; selection-color: black; }"));
    return grid;
}
}

// Order matters: the station's recipient rows are prepared first, then both datasets get their
// base SQL (neither is opened here), then the pages are built, which attach models to those
// datasets.
TFrmSmsSendGroupSmsDef_NEW::TFrmSmsSendGroupSmsDef_NEW(QWidget *parent)
    : TSmsDialog(parent)
{
    setObjectName(QStringLiteral("FrmSmsSendGroupSmsDef_NEW"));
    setWindowTitle(QStringLiteral("ار سال گروهي"));
    // Every statement on tmp_SelMember below binds this value, so it must be set before the
    // prepare call.
    m_station = LoginContext().StationCode;

    // The station's recipients table, emptied of an earlier choice.
    TSqlCommand prepare;
    prepare.setSql({W("SELECT Sms_PrepareSelMember(CAST(:Ar_IPAddress AS varchar))")});
    prepare.setParam(W("Ar_IPAddress"), m_station);
    prepare.execute();

    qrMemberList_Local = new TDataSet(this);
    qrMemberList_Local->setObjectName(W("qrMemberList_Local"));
    // The chosen number is one expression (Sms_MemberMobile), and a member
    // already chosen is left out through the recipients' student_ref index.
    m_memberSql = {
        W("SELECT s.Student_ID, s.JobName_Ref, s.Code, s.PersonType, s.Name, s.Family, s.FatherName, m.mobile,"),
        W("       s.Class_Ref, c.ClassName, p.PayeName, s.ActiveYet,"),
        W("       (CASE s.ActiveYet WHEN 1 THEN 'پدر' WHEN 0 THEN 'مادر' ELSE 'نامشخص' END)::varchar(10) AS ActiveYet_Desc,"),
        W("       s.WantService,"),
        W("       (CASE WHEN s.WantService = 1 THEN 'مي خواهد' ELSE 'نمي خواهد' END)::varchar(12) AS WantService_Desc"),
        W("  FROM Ans_Student s"),
        W(" CROSS JOIN LATERAL (SELECT Sms_MemberMobile(CASE CAST(:Ar_Type AS integer) WHEN 0 THEN 3 WHEN 1 THEN 0"),
        W("                     WHEN 2 THEN 1 ELSE 2 END, s.Mobile, s.FatherMobile, s.ModerMobile, s.ActiveYet) AS mobile) m"),
        W("  LEFT JOIN Ans_Class c ON c.Class_Id = s.Class_ref"),
        W("  LEFT JOIN Ans_Paye p ON p.Paye_Id = c.Paye_Ref"),
        W(" WHERE (s.OutPutDate IS NULL OR s.OutPutDate::date IN ('1900-01-01', '1899-12-30')) AND COALESCE(s.Disable, 0) = 0"),
        W("   AND s.PersonType = CAST(:Ar_PersonType AS integer) AND m.mobile IS NOT NULL"),
        W("   AND NOT EXISTS (SELECT 1 FROM tmp_SelMember t"),
        W("                    WHERE t.student_ref = s.Student_Id AND t.ipAddress = CAST(:ipAddress AS varchar))"),
        W(" ORDER BY s.Family, s.Name")};
    // The base text is kept in m_memberSql because RebuildMemberList and done reset the dataset to
    // it; appended WHERE conditions therefore never pile up across rebuilds. Only members with an
    // empty or one of two fixed OutPutDate values, not disabled, of the chosen PersonType and with
    // a non-NULL number are listed.
    qrMemberList_Local->setSql(m_memberSql);
    qrSelMember = new TDataSet(this);
    qrSelMember->setObjectName(W("qrSelMember"));
    // One row per tmp_SelMember row of this station, so tmp_Id (not the member id) identifies a
    // row for RemoveClick.
    m_selSql = {
        W("SELECT t.tmp_Id, t.student_ref, t.mobile, t.mobiletype,"),
        W("       (CASE t.mobiletype WHEN 0 THEN 'مادر' WHEN 1 THEN 'پدر' WHEN 2 THEN 'خودش' WHEN 3 THEN 'ولي قعال' END)::varchar(20)"),
        W("         AS mobiletype_desc,"),
        W("       s.Name, s.Family, s.PersonType,"),
        W("       (CASE WHEN s.PersonType = 0 THEN 'دانش آموز' ELSE 'پرسنل' END)::varchar(20) AS MemberGroupName"),
        W("  FROM tmp_SelMember t"), W("  JOIN Ans_Student s ON s.Student_Id = t.student_ref"),
        W(" WHERE t.ipAddress = CAST(:ipAddress AS varchar)"), W(" ORDER BY s.Family, s.Name")};
    qrSelMember->setSql(m_selSql);

    // The top band holds the step title, its description and three round marks that showStep
    // colours.
    auto *layout = new QVBoxLayout(this);
    auto *band = new QHBoxLayout;
    lbStep = new QLabel(this);
    lbStep->setObjectName(W("lbStep"));
    QFont bold = lbStep->font();
    bold.setBold(true);
    lbStep->setFont(bold);
    lbDesc = new QLabel(this);
    lbDesc->setObjectName(W("lbDesc"));
    band->addWidget(lbStep);
    band->addWidget(lbDesc, 1);
    // Marks are named Mark1 to Mark3; their look is set entirely in showStep.
    for (int i = 0; i < 3; ++i) {
        Marks[i] = new QLabel(this);
        Marks[i]->setObjectName(QStringLiteral("Mark%1").arg(i + 1));
        Marks[i]->setFixedSize(16, 16);
        band->addWidget(Marks[i]);
    }
    layout->addLayout(band);
    // Page index is step minus one: index 0 is step 1, 1 is step 2, 2 is step 3.
    Pages = new QStackedWidget(this);
    Pages->addWidget(buildStep1());
    Pages->addWidget(buildStep2());
    Pages->addWidget(buildStep3());
    layout->addWidget(Pages, 1);

    AddHelpKey(this, W("SMS_SendGroup.html"));
    resize(1000, 640);
}

TFrmSmsSendGroupSmsDef_NEW::~TFrmSmsSendGroupSmsDef_NEW() = default;

// The draft check box, lookup combo and memo are bound together by m_defaults, which FormShow
// reloads after reopening the default-text dataset.
QWidget *TFrmSmsSendGroupSmsDef_NEW::buildStep1()
{
    auto *page = new QWidget(this);
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    auto *form = new QFormLayout;
    EdtLable = new TKvpEditBox(page);
    EdtLable->setObjectName(W("EdtLable"));
    EdtLable->setMaxLength(50);
    form->addRow(W("برچسب:"), EdtLable);
    auto *when = NewSendMomentRow(page, DateEdit1, TimeEdit1);
    when->addStretch();
    form->addRow(W("ارسال پيام در زمان :"), when);
    form->addRow(NewDefaultTextRow(page, cbDraft, W("پيش نويس"), W("cbDraft"), DBLookupComboBox1));
    left->addLayout(form);
    MemoBody = NewSmsMemo(page, W("MemoBody"));
    left->addWidget(MemoBody, 1);
    // The length label belongs to MemoBody; FormShow sets its first text from the memo's current
    // contents.
    tlSMSCoding = NewSmsLengthLabel(MemoBody, page);
    left->addWidget(tlSMSCoding);
    m_defaults = new TSmsDefaultText(cbDraft, DBLookupComboBox1, MemoBody, true, this);
    auto *options = new QFormLayout;
    edtTry = new TKvpEditBox(page);
    // The default of 2 matches the fallback SendClick uses when this box holds no whole number of
    // at least one.
    edtTry->setText(W("2"));
    edtTry->setObjectName(W("edtTry"));
    edtTry->setToolTip(W("تعداد تلاش براي ارسال پيام در صورت بروز خطا"));
    edtTry->setMaximumWidth(60);
    options->addRow(W("تعداد تلاش :"), edtTry);
    cbDelivery = new QCheckBox(W("نياز به گزارش دليوري دارد"), page);
    cbDelivery->setObjectName(W("cbDelivery"));
    // Delivery reports are on by default; SendClick passes the state as 1 or 0.
    cbDelivery->setChecked(true);
    options->addRow(cbDelivery);
    left->addLayout(options);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnNext1 = wizardButton(W("بعدي"), "BtnNext1", page);
    BtnCancel1 = wizardButton(W("انصراف"), "BtnCancel1", page);
    buttons->addWidget(BtnNext1);
    buttons->addWidget(BtnCancel1);
    left->addLayout(buttons);
    layout->addLayout(left, 1);

    // The legend is fixed help text; this dialog passes MemoBody's text unchanged, placeholders
    // included.
    auto *legend = new QLabel(page);
    legend->setObjectName(W("lbLegend"));
    legend->setText(QStringList{W("از کاراکتر هاي جايگزين براي هوشمند سازي متن مي توانيد استفاده نماييد"), QString(),
                                W("نام = *ن*"), W("نام خانوادگي = *ف*"), W("نام پدر = *پ*"), W("تاريخ تولد = *ت*"),
                                W("جنسيت = *ج*"), W("نام کاربري = *ر*"), W("رمز عبور = *ع*")}
                        .join(QLatin1Char('\n')));
    legend->setWordWrap(true);
    legend->setAlignment(Qt::AlignTop);
    legend->setMaximumWidth(240);
    layout->addWidget(legend);
    // Cancel on every page calls reject, which ends in done and its cleanup.
    connect(BtnNext1, &QPushButton::clicked, this, &TFrmSmsSendGroupSmsDef_NEW::Next1Click);
    connect(BtnCancel1, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

// The left side lists members still choosable, the right side (pnlSel) the station's send list;
// the middle buttons move marked rows between them.
QWidget *TFrmSmsSendGroupSmsDef_NEW::buildStep2()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *lists = new QHBoxLayout;
    layout->addLayout(lists, 1);

    // The members on the right (first in a right-to-left row).
    auto *members = new QVBoxLayout;
    auto *choices = new QHBoxLayout;
    // Index 0 shows students, index 1 staff; setMemberColumns and RebuildMemberList both test for
    // index 1.
    rgTypePerson = new TDBRadioGroup(W("نمايش"), {W("دانش آموزان"), W("پرسنل مرکز")}, 2, page);
    rgTypePerson->setObjectName(W("rgTypePerson"));
    rgTypePerson->SetItemIndex(0);
    cbVali = new QComboBox(page);
    cbVali->setObjectName(W("cbVali"));
    // The item order is load-bearing: the index feeds the CASE in m_memberSql and kindOfChoice in
    // AddClick, so reordering items changes which number is taken.
    cbVali->addItems({W("ولي فعال"), W("مادر ها"), W("پدر ها"), W("خود دانش آموز")});
    cbService = new QComboBox(page);
    cbService->setObjectName(W("cbService"));
    // Index 0 adds no condition, 1 keeps members with non-zero WantService, 2 keeps those with
    // zero or NULL.
    cbService->addItems({W("همه"), W("سرويس مي خواهند"), W("سرويس نياز ندارند")});
    choices->addWidget(rgTypePerson);
    auto *valiForm = new QFormLayout;
    valiForm->setObjectName(W("valiForm"));
    valiForm->addRow(W("ولي"), cbVali);
    valiForm->addRow(W("سرويس"), cbService);
    choices->addLayout(valiForm);
    members->addLayout(choices);
    auto *search = new QGridLayout;
    // For staff, SrchClass searches the job column and srchPaye the number; setMemberColumns
    // relabels their titles to match.
    SrchFamily = searchBox("SrchFamily", page);
    SrchName = searchBox("SrchName", page);
    SrchFather = searchBox("SrchFather", page);
    SrchClass = searchBox("SrchClass", page);
    srchPaye = searchBox("srchPaye", page);
    search->addWidget(new QLabel(W("فاميل"), page), 0, 0);
    search->addWidget(SrchFamily, 1, 0);
    search->addWidget(new QLabel(W("نام"), page), 0, 1);
    search->addWidget(SrchName, 1, 1);
    search->addWidget(new QLabel(W("پدر"), page), 0, 2);
    search->addWidget(SrchFather, 1, 2);
    auto *classTitle = new QLabel(W("کلاس"), page);
    // The titles get object names so setMemberColumns can find them with findChild, since no
    // members hold them.
    classTitle->setObjectName(W("lbSrchClass"));
    auto *payeTitle = new QLabel(W("پايه"), page);
    payeTitle->setObjectName(W("lbSrchPaye"));
    search->addWidget(classTitle, 0, 3);
    search->addWidget(SrchClass, 1, 3);
    search->addWidget(payeTitle, 0, 4);
    search->addWidget(srchPaye, 1, 4);
    members->addLayout(search);
    gridMember = wizardGrid("gridMember", page);
    // The check column gives each row a mark; markedRows and MarkedIds read those marks, not the
    // grid selection.
    m_memberModel = new TDataSetModel(qrMemberList_Local, this);
    m_memberModel->setReadOnly(true);
    m_memberModel->setCheckColumn(true);
    // Numbers read left to right, a leading "+" included.
    const auto leftToRight = [](const QVariant &v) { return v.isNull() ? v : QVariant(QChar(0x200E) + v.toString()); };
    m_memberModel->setFormatter(W("mobile"), leftToRight);
    gridMember->setModel(m_memberModel);
    m_memberModel->attachView(gridMember);
    members->addWidget(gridMember, 1);
    auto *memberFoot = new QHBoxLayout;
    cbSelAll = new QCheckBox(W("انتخاب همه"), page);
    cbSelAll->setObjectName(W("cbSelAll"));
    // Besides clearing marks this unchecks cbSelAll; if it was checked, its toggled(false) clears
    // the marks a second time, which changes nothing.
    auto *clearMarks = new QPushButton(W("حذف انتخابي ها"), page);
    clearMarks->setAutoDefault(false);
    memberFoot->addWidget(cbSelAll);
    memberFoot->addWidget(clearMarks);
    memberFoot->addStretch();
    members->addLayout(memberFoot);
    lists->addLayout(members, 3);

    auto *middle = new QVBoxLayout;
    middle->addStretch();
    BtnAdd = wizardButton(W("افزودن به ليست ارسال"), "BtnAdd", page);
    BtnRemove = wizardButton(W("حذف از ليست ارسال"), "BtnRemove", page);
    // Both buttons are widened to at least their text's width so the long captions are not cut
    // off.
    for (QPushButton *b : {BtnAdd, BtnRemove})
        b->setMinimumWidth(b->sizeHint().width());
    auto *hideSel = new QPushButton(W(">"), page);
    hideSel->setObjectName(W("BtnHideSel"));
    hideSel->setFixedWidth(24);
    auto *showSel = new QPushButton(W("<"), page);
    showSel->setObjectName(W("BtnShowSel"));
    showSel->setFixedWidth(24);
    middle->addWidget(BtnAdd);
    middle->addWidget(BtnRemove);
    auto *panelButtons = new QHBoxLayout;
    panelButtons->addWidget(hideSel);
    panelButtons->addWidget(showSel);
    middle->addLayout(panelButtons);
    middle->addStretch();
    lists->addLayout(middle);

    pnlSel = new QWidget(page);
    pnlSel->setObjectName(W("pnlSel"));
    auto *sel = new QVBoxLayout(pnlSel);
    sel->setContentsMargins(0, 0, 0, 0);
    sel->addWidget(new QLabel(W("ليست ارســال"), pnlSel));
    auto *selSearch = new QGridLayout;
    SrchSelGroup = searchBox("SrchSelGroup", pnlSel);
    SrchSelName = searchBox("SrchSelName", pnlSel);
    SrchSelFamily = searchBox("SrchSelFamily", pnlSel);
    SrchSelMobile = searchBox("SrchSelMobile", pnlSel);
    selSearch->addWidget(new QLabel(W("گروه"), pnlSel), 0, 0);
    selSearch->addWidget(SrchSelGroup, 1, 0);
    selSearch->addWidget(new QLabel(W("نام"), pnlSel), 0, 1);
    selSearch->addWidget(SrchSelName, 1, 1);
    selSearch->addWidget(new QLabel(W("فاميل"), pnlSel), 0, 2);
    selSearch->addWidget(SrchSelFamily, 1, 2);
    selSearch->addWidget(new QLabel(W("موبايل"), pnlSel), 0, 3);
    selSearch->addWidget(SrchSelMobile, 1, 3);
    sel->addLayout(selSearch);
    gridSel = wizardGrid("gridSel", pnlSel);
    m_selModel = new TDataSetModel(qrSelMember, this);
    m_selModel->setReadOnly(true);
    m_selModel->setCheckColumn(true);
    m_selModel->setColumns({W("Family"), W("Name"), W("mobile"), W("mobiletype_desc"), W("MemberGroupName")},
                           {W("فاميل"), W("نام"), W("موبايل"), W("نوع"), W("گروه")});
    m_selModel->setFormatter(W("mobile"), leftToRight);
    gridSel->setModel(m_selModel);
    gridSel->horizontalHeader()->setStretchLastSection(true);
    m_selModel->attachView(gridSel);
    sel->addWidget(gridSel, 1);
    cbSelAll_Sel = new QCheckBox(W("انتخاب همه"), pnlSel);
    cbSelAll_Sel->setObjectName(W("cbSelAll_Sel"));
    sel->addWidget(cbSelAll_Sel);
    // The member side gets three parts of the width and the send list two.
    lists->addWidget(pnlSel, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnBack2 = wizardButton(W("قبلي"), "BtnBack2", page);
    BtnNext2 = wizardButton(W("بعدي"), "BtnNext2", page);
    BtnCancel2 = wizardButton(W("انصراف"), "BtnCancel2", page);
    buttons->addWidget(BtnBack2);
    buttons->addWidget(BtnNext2);
    buttons->addWidget(BtnCancel2);
    layout->addLayout(buttons);

    // Every keystroke in any search box reruns the whole member query.
    for (QLineEdit *e : {SrchFamily, SrchName, SrchFather, SrchClass, srchPaye})
        connect(e, &QLineEdit::textChanged, this, &TFrmSmsSendGroupSmsDef_NEW::RebuildMemberList);
    for (QLineEdit *e : {SrchSelGroup, SrchSelName, SrchSelFamily, SrchSelMobile})
        connect(e, &QLineEdit::textChanged, this, &TFrmSmsSendGroupSmsDef_NEW::RebuildSelList);
    // Columns are switched before the rebuild so the new query's columns land in a grid already
    // laid out for that person type.
    connect(rgTypePerson, &TDBRadioGroup::ItemIndexChanged, this, [this] {
        setMemberColumns();
        RebuildMemberList();
    });
    connect(cbVali, &QComboBox::currentIndexChanged, this, &TFrmSmsSendGroupSmsDef_NEW::RebuildMemberList);
    connect(cbService, &QComboBox::currentIndexChanged, this, &TFrmSmsSendGroupSmsDef_NEW::RebuildMemberList);
    // Checking marks every row of the grid; unchecking clears all marks, including ones set by
    // hand.
    connect(cbSelAll, &QCheckBox::toggled, this,
            [this](bool on) { on ? m_memberModel->markAll() : m_memberModel->clearMarks(); });
    connect(clearMarks, &QPushButton::clicked, this, [this] {
        m_memberModel->clearMarks();
        cbSelAll->setChecked(false);
    });
    connect(cbSelAll_Sel, &QCheckBox::toggled, this,
            [this](bool on) { on ? m_selModel->markAll() : m_selModel->clearMarks(); });
    // The width is taken only while the panel is visible, so hiding twice does not overwrite it
    // with a hidden panel's width.
    connect(hideSel, &QPushButton::clicked, this, [this] {
        if (pnlSel->isVisible())
            m_selWidth = pnlSel->width();
        pnlSel->hide();
    });
    connect(showSel, &QPushButton::clicked, this, [this] { pnlSel->show(); });
    connect(BtnAdd, &QPushButton::clicked, this, &TFrmSmsSendGroupSmsDef_NEW::AddClick);
    connect(BtnRemove, &QPushButton::clicked, this, &TFrmSmsSendGroupSmsDef_NEW::RemoveClick);
    connect(BtnBack2, &QPushButton::clicked, this, &TFrmSmsSendGroupSmsDef_NEW::Back2Click);
    connect(BtnNext2, &QPushButton::clicked, this, &TFrmSmsSendGroupSmsDef_NEW::Next2Click);
    connect(BtnCancel2, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

// The final page only shows things: a read-only copy of the text, its length and the count of
// numbered recipients.
QWidget *TFrmSmsSendGroupSmsDef_NEW::buildStep3()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    DBMemoFinall = NewSmsMemo(page, W("DBMemoFinall"));
    DBMemoFinall->setReadOnly(true);
    layout->addWidget(DBMemoFinall, 1);
    tlSMSCoding_2 = new QLabel(page);
    tlSMSCoding_2->setObjectName(W("tlSMSCoding_2"));
    layout->addWidget(tlSMSCoding_2);
    auto *total = new QFormLayout;
    lbMobileTot = new QLabel(page);
    lbMobileTot->setObjectName(W("lbMobileTot"));
    total->addRow(W("تعداد شماره ها :"), lbMobileTot);
    layout->addLayout(total);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnBack3 = wizardButton(W("قبلي"), "BtnBack3", page);
    BtnSend = wizardButton(W("ارسال"), "BtnSend", page);
    BtnCancel3 = wizardButton(W("انصراف"), "BtnCancel3", page);
    buttons->addWidget(BtnBack3);
    buttons->addWidget(BtnSend);
    buttons->addWidget(BtnCancel3);
    layout->addLayout(buttons);
    connect(BtnBack3, &QPushButton::clicked, this, &TFrmSmsSendGroupSmsDef_NEW::Back3Click);
    connect(BtnSend, &QPushButton::clicked, this, &TFrmSmsSendGroupSmsDef_NEW::SendClick);
    connect(BtnCancel3, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

// Reopens the setup, default-text and user datasets so each showing reads current rows, then
// starts at step 1 with an empty label and the preset send moment.
void TFrmSmsSendGroupSmsDef_NEW::FormShow()
{
    showStep(1);
    for (TDataSet *ds : {DMSmsMain->qrSetup, DMSmsMain->qrDefaultSms, DMSmsMain->QrFindUserSys}) {
        ds->close();
        ds->open();
    }
    m_defaults->reload();
    PresetSendMoment(DateEdit1, TimeEdit1);
    EdtLable->clear();
    EdtLable->setFocus();
    tlSMSCoding->setText(SmsLengthText(MemoBody->toPlainText()));
}

// Runs for every way out (Cancel on any page, or the exit caption after a send): the member
// dataset is closed and reset to its base SQL and the shared module datasets are closed;
// tmp_SelMember rows are left for the next constructor's prepare call.
void TFrmSmsSendGroupSmsDef_NEW::done(int result)
{
    qrMemberList_Local->close();
    qrMemberList_Local->setSql(m_memberSql);
    for (TDataSet *ds : {DMSmsMain->qrDefaultSms, DMSmsMain->QrFindUserSys, DMSmsMain->qrSetup})
        ds->close();
    QDialog::done(result);
}

// step must be 1, 2 or 3; it indexes the page stack and both text arrays without a check. Marks
// below step are filled, e.g. step 2 fills Mark1 and Mark2 and leaves Mark3 white.
void TFrmSmsSendGroupSmsDef_NEW::showStep(int step)
{
    static const char *const steps[] = {"مرحله 1", "مرحله 2", "مرحله پاياني"};
    static const char *const descs[] = {"نام گروه ارسال ، زمان ارسال پيام و متن را تعيين نماييد.",
                                        "شماره هاي مقصد را انتخاب نماييد.",
                                        "در صورت تاييد پيام ها ارسال خواهد شد."};
    Pages->setCurrentIndex(step - 1);
    lbStep->setText(W(steps[step - 1]));
    lbDesc->setText(W(descs[step - 1]));
    for (int i = 0; i < 3; ++i)
        Marks[i]->setStyleSheet(QStringLiteral("border: 1px solid #1e3c78; border-radius: 7px; background: %1;")
                                    .arg(i < step ? QStringLiteral("#1e6fd9") : QStringLiteral("white")));
}

// Refuses to leave step 1 on a blank text, a refused send moment or a setup dataset that will not
// open; otherwise the send list is rebuilt before the member list so members already chosen are
// left out.
void TFrmSmsSendGroupSmsDef_NEW::Next1Click()
{
    if (MemoBody->toPlainText().trimmed().isEmpty()) {
        MessageDlgPersian(QString(), W("متن پيام را تعيين نماييد."), mbOK, mtWarning);
        MemoBody->setFocus();
        return;
    }
    // An invalid QDateTime is how CheckedSendMoment refuses; this method adds no message of its
    // own.
    if (!CheckedSendMoment(DateEdit1, TimeEdit1).isValid())
        return;
    DMSmsMain->qrSetup->close();
    if (!DMSmsMain->qrSetup->open()) {
        MessageDlgPersian(QString(), W("اشكال در  انتقال !"), mbOK, mtError);
        EdtLable->setFocus();
        return;
    }
    showStep(2);
    RebuildSelList();
    setMemberColumns();
    RebuildMemberList();
}

// Keeps the grid, the parent and service rows and the two reused search titles in step with the
// person type.
void TFrmSmsSendGroupSmsDef_NEW::setMemberColumns()
{
    const bool staff = rgTypePerson->ItemIndex() == 1;
    // valiForm is local to buildStep2, so it is found by object name; for staff both of its rows
    // are hidden.
    if (auto *form = findChild<QFormLayout *>(W("valiForm"))) {
        form->setRowVisible(cbVali, !staff);
        form->setRowVisible(cbService, !staff);
    }
    if (staff)
        m_memberModel->setColumns({W("Family"), W("Name"), W("FatherName"), W("JobName_Ref"), W("mobile")},
                                  {W("فاميل"), W("نام"), W("پدر"), W("شغل"), W("موبايل")});
    else
        m_memberModel->setColumns({W("Family"), W("Name"), W("FatherName"), W("ClassName"), W("PayeName"),
                                   W("mobile"), W("ActiveYet_Desc"), W("WantService_Desc")},
                                  {W("فاميل"), W("نام"), W("پدر"), W("کلاس"), W("پايه"), W("موبايل"),
                                   W("ولي فعال"), W("سرويس")});
    // Widths fitted once per choice of columns, from the first rows only.
    gridMember->resizeColumnsToContents();
    if (QLabel *l = findChild<QLabel *>(W("lbSrchClass")))
        l->setText(staff ? W("شغل") : W("کلاس"));
    if (QLabel *l = findChild<QLabel *>(W("lbSrchPaye")))
        l->setText(staff ? W("موبايل") : W("پايه"));
}

// Rebuilds from the base SQL each time: close, reset text, bind the three parameters, append a
// condition per filled box, reopen.
void TFrmSmsSendGroupSmsDef_NEW::RebuildMemberList()
{
    TDataSet *qr = qrMemberList_Local;
    qr->close();
    qr->setSql(m_memberSql);
    const bool staff = rgTypePerson->ItemIndex() == 1;
    qr->setParam(W("Ar_PersonType"), staff ? 1 : 0);
    // The CASE in m_memberSql maps 0 to 3, 1 to 0, 2 to 1 and anything else to 2; staff pass 3 and
    // so fall into the else branch (2). An index of -1 becomes 0 through qMax, i.e. 3.
    qr->setParam(W("Ar_Type"), staff ? 3 : qMax(0, cbVali->currentIndex()));
    qr->setParam(W("ipAddress"), m_station);
    QStringList conditions;
    // Blank boxes add nothing; filled ones add a folded starts-with match on the given SQL
    // expression.
    auto add = [&conditions](const QString &expression, const QLineEdit *box) {
        if (!box->text().trimmed().isEmpty())
            conditions << FoldedLikeCondition(expression, box->text(), lmStartsWith);
    };
    // For staff the class and grade boxes search the job column and the number expression
    // m.mobile, and the service combo is ignored.
    if (staff) {
        add(W("s.JobName_Ref"), SrchClass);
        add(W("m.mobile"), srchPaye);
    } else {
        if (cbService->currentIndex() == 1)
            conditions << W("(COALESCE(s.WantService,0)<>0)");
        else if (cbService->currentIndex() == 2)
            conditions << W("(COALESCE(s.WantService,0)=0)");
        add(W("c.ClassName"), SrchClass);
        add(W("p.PayeName"), srchPaye);
    }
    add(W("s.Family"), SrchFamily);
    add(W("s.Name"), SrchName);
    add(W("s.FatherName"), SrchFather);
    for (const QString &c : conditions)
        AddWhereCondition(qr, c, W("AND"));
    // A failed open is only written to the debug log; the grid then shows no rows and the user
    // gets no message.
    if (!qr->isActive() && !qr->open())
        qWarning() << qr->lastError();
}

// Same reset-then-filter pattern as RebuildMemberList, on the send list; only this station's rows
// are ever read.
void TFrmSmsSendGroupSmsDef_NEW::RebuildSelList()
{
    TDataSet *qr = qrSelMember;
    qr->close();
    qr->setSql(m_selSql);
    qr->setParam(W("ipAddress"), m_station);
    QStringList conditions;
    const QString group = SrchSelGroup->text().trimmed();
    // Any non-empty group text chooses one person type: text starting with U+067E (the first
    // letter of the staff label in MemberGroupName) keeps PersonType 1, anything else keeps
    // PersonType 0.
    if (!group.isEmpty())
        conditions << (group.startsWith(QChar(0x067E)) ? W("( s.PersonType = 1)") : W("( s.PersonType = 0)"));
    if (!SrchSelName->text().trimmed().isEmpty())
        conditions << FoldedLikeCondition(W("s.Name"), SrchSelName->text());
    if (!SrchSelFamily->text().trimmed().isEmpty())
        conditions << FoldedLikeCondition(W("s.Family"), SrchSelFamily->text());
    // The number is matched with a plain LIKE, without the folding used for names.
    if (!SrchSelMobile->text().trimmed().isEmpty())
        conditions << LikeCondition(W("t.mobile"), SrchSelMobile->text());
    for (const QString &c : conditions)
        AddWhereCondition(qr, c, W("AND"));
    if (!qr->isActive() && !qr->open())
        qWarning() << qr->lastError();
}

// Counts members, not rows: rows are grouped by student_ref and a member is numbered when any of
// its rows has a non-blank number. E.g. member A with one blank and one filled row counts as 1
// numbered; member B with only a blank row counts as 1 without.
int TFrmSmsSendGroupSmsDef_NEW::StationRecipientCount(int *withoutNumber) const
{
    // A member chosen twice counts once, with a number when either row has one.
    QSqlQuery q;
    q.prepare(W("SELECT count(*) FILTER (WHERE numbered), count(*) FILTER (WHERE NOT numbered)"
                "  FROM (SELECT bool_or(btrim(coalesce(mobile, '')) <> '') AS numbered"
                "          FROM tmp_SelMember WHERE ipAddress = :ip GROUP BY student_ref) m"));
    q.bindValue(W(":ip"), m_station);
    // On a failed query or no result row both counts come back as 0, which Next2Click reports as
    // no recipient.
    const bool ok = q.exec() && q.next();
    if (withoutNumber)
        *withoutNumber = ok ? q.value(1).toInt() : 0;
    return ok ? q.value(0).toInt() : 0;
}

// Does nothing without marks or when the user cancels; otherwise inserts the marked members for
// this station and refreshes both lists, so the added members drop out of the member grid through
// its NOT EXISTS test.
void TFrmSmsSendGroupSmsDef_NEW::AddClick()
{
    const QList<int> rows = m_memberModel->markedRows();
    if (rows.isEmpty())
        return;
    if (MessageDlgPersian(QString(), W("افراد انتخاب شده به ليست ارسال اضافه شوند؟"), mbOK | mbCancel,
                          mtConfirmation)
        != mrOk)
        return;
    // Ids come from the Student_ID column of the marked rows, not from grid row numbers.
    const QList<int> ids = MarkedIds(m_memberModel, qrMemberList_Local, W("Student_ID"));
    const bool staff = rgTypePerson->ItemIndex() == 1;
    // The recipient kind of the parent choice: active parent, mothers,
    // fathers, the students themselves; staff get their own number.
    static const int kindOfChoice[] = {nkActiveParent, nkMother, nkFather, nkOwn};
    // qBound keeps the array index in 0 to 3 even when the combo has no current item (-1).
    const int kind = staff ? nkOwn : kindOfChoice[qBound(0, cbVali->currentIndex(), 3)];
    // One statement: every marked member or, on a failure, none.
    TSqlCommand add;
    // A marked member whose number for this kind is NULL gets no row, without any message.
    add.setSql({W("INSERT INTO tmp_SelMember (student_ref, ipAddress, mobile, mobiletype)"),
                W("SELECT s.Student_Id, CAST(:Ar_IPAddress AS varchar),"),
                W("       Sms_MemberMobile(CAST(:Ar_Kind AS integer), s.Mobile, s.FatherMobile, s.ModerMobile, s.ActiveYet),"),
                W("       CAST(:Ar_Kind AS integer)"),
                W("  FROM Ans_Student s"),
                W(" WHERE s.Student_Id = ANY (CAST(:Ar_Ids AS integer[]))"),
                W("   AND Sms_MemberMobile(CAST(:Ar_Kind AS integer), s.Mobile, s.FatherMobile, s.ModerMobile,"),
                W("                        s.ActiveYet) IS NOT NULL")});
    add.setParam(W("Ar_IPAddress"), m_station);
    add.setParam(W("Ar_Kind"), kind);
    add.setParam(W("Ar_Ids"), SmsIdArray(ids));
    if (!add.execute())
        MessageDlgPersian(QString(), W("اشكال در افزودن به ليست ارسال !"), mbOK, mtError);
    // Marks are cleared and both lists refreshed even after a failed insert, so the user must mark
    // again to retry.
    m_memberModel->clearMarks();
    RebuildSelList();
    RebuildMemberList();
    cbSelAll->setChecked(false);
}

// Deletes by tmp_Id and station together, so only rows of this station are removed; the removed
// members then show again in the member grid.
void TFrmSmsSendGroupSmsDef_NEW::RemoveClick()
{
    const QList<int> rows = m_selModel->markedRows();
    if (rows.isEmpty())
        return;
    if (MessageDlgPersian(QString(), W("افراد انتخاب شده از ليست ارسال حذف شوند ؟"), mbOK | mbCancel,
                          mtConfirmation)
        != mrOk)
        return;
    const QList<int> ids = MarkedIds(m_selModel, qrSelMember, W("tmp_Id"));
    TSqlCommand remove;
    remove.setSql({W("DELETE FROM tmp_SelMember WHERE ipAddress = CAST(:Ar_IPAddress AS varchar)"),
                   W("   AND tmp_Id = ANY (CAST(:Ar_Ids AS integer[]))")});
    remove.setParam(W("Ar_IPAddress"), m_station);
    remove.setParam(W("Ar_Ids"), SmsIdArray(ids));
    if (!remove.execute())
        MessageDlgPersian(QString(), W("اشكال در حذف از ليست ارسال !"), mbOK, mtError);
    m_selModel->clearMarks();
    RebuildSelList();
    RebuildMemberList();
    cbSelAll_Sel->setChecked(false);
}

void TFrmSmsSendGroupSmsDef_NEW::Back2Click()
{
    showStep(1);
}

// total counts numbered members of the whole station list, not only the rows the list's search
// boxes show.
void TFrmSmsSendGroupSmsDef_NEW::Next2Click()
{
    // The send covers every recipient of the station, whatever the search
    // boxes of the list show; so does the count.
    int withoutNumber = 0;
    const int total = StationRecipientCount(&withoutNumber);
    if (total == 0) {
        // A zero total with members present means every chosen member lacks a number.
        MessageDlgPersian(QString(), withoutNumber > 0 ? NoNumberAtAll : NoRecipient, mbOK, mtWarning);
        return;
    }
    showStep(3);
    // The text is copied here each time step 3 is entered; going back to step 1 and changing it is
    // picked up on the next pass through Next2Click.
    DBMemoFinall->setPlainText(MemoBody->toPlainText());
    tlSMSCoding_2->setText(SmsLengthText(MemoBody->toPlainText()));
    lbMobileTot->setText(QString::number(total));
}

void TFrmSmsSendGroupSmsDef_NEW::Back3Click()
{
    showStep(2);
}

// Asks for confirmation, checks the send moment again, fixes the try count and user, then runs the
// group procedure once under a busy indicator.
void TFrmSmsSendGroupSmsDef_NEW::SendClick()
{
    if (MessageDlgPersian(QString(), W("از ارسال پيام ها اطمينان داريد ؟"), mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    const QDateTime when = CheckedSendMoment(DateEdit1, TimeEdit1, false);
    if (!when.isValid())
        return;
    // Attempts: a whole number of at least one, else the usual two.
    bool ok = false;
    // E.g. "5" gives 5, while "", "abc", "0" or "-3" give 2.
    int tryMax = edtTry->text().trimmed().toInt(&ok);
    if (!ok || tryMax < 1)
        tryMax = 2;
    // The station's registered user; a station without a login row queues
    // for the user logged in (a user 0 would break the queue's foreign key).
    TDataSet *user = DMSmsMain->QrFindUserSys;
    if (!user->isActive())
        user->open();
    const QVariant registered = user->isActive() && !user->isEmpty() ? user->value(W("User_Ref")) : QVariant();
    // A NULL or 0 User_Ref, or an empty or unopenable user dataset, falls back to the logged-in
    // user id.
    const int userRef = registered.isNull() || registered.toInt() == 0 ? LoginContext().UserId : registered.toInt();

    TKvpBusy busy(this);
    busy.setAnimationFile(W("DataLR.avi"));
    busy.setMinDuration(0);
    busy.show();
    // The command object is shared through DMSmsMain, so every parameter it needs is set again on
    // each send.
    TSqlCommand *sp = DMSmsMain->sp_SendSMSGroup;
    sp->setParam(W("Ar_Body"), MemoBody->toPlainText());
    sp->setParam(W("Ar_Label"), EdtLable->text());
    sp->setParam(W("Ar_SendDate"), when);
    sp->setParam(W("Ar_User_Ref"), userRef);
    sp->setParam(W("Ar_SMSNumber"), QString(W("")));
    sp->setParam(W("Ar_IsNeedDelivery"), cbDelivery->isChecked() ? 1 : 0);
    sp->setParam(W("Ar_Flag"), 0);
    sp->setParam(W("DuplicateCount"), 0);
    sp->setParam(W("Ar_TryMax"), tryMax);
    sp->setParam(W("Ar_IPAddress"), m_station);
    // Members chosen without a number get no row; the message says how many.
    int withoutNumber = 0;
    // The members without a number are counted before the procedure runs, and only for the final
    // message.
    StationRecipientCount(&withoutNumber);
    const bool sent = sp->execute();
    busy.close();
    // On failure the dialog stays on step 3 with Send and Back enabled, so the user can try again.
    if (!sent) {
        MessageDlgPersian(W("خطا"), sp->lastError(), mbOK, mtError);
        return;
    }
    QString done = W("پيام ها به سرور ارسال گرديد");
    if (withoutNumber > 0)
        done += QLatin1Char('\n') + W("نداشتن شماره همراه :") + QString::number(withoutNumber);
    MessageDlgPersian(QString(), done, mbOK, mtInformation);
    // After a success Send and Back are disabled and Cancel is relabelled, so the only way on is
    // closing the dialog; DBMemoFinall still shows the sent text.
    MemoBody->clear();
    BtnSend->setEnabled(false);
    BtnBack3->setEnabled(false);
    BtnCancel3->setText(W("خروج"));
}
