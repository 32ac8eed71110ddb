/*
 * Edits one row of DMAnsMain->qrStudentDef across four tabs of bound boxes. The three dates, the
 * active-parent radios and the photo are not bound; showRecordExtras fills them from the current
 * row whenever the row or the data changes. Dates are written back by dateBoxChanged and pickDate.
 * Saving checks the member code and attendance card for duplicates, parses the typed birth date
 * and requires a class before stamping the row. The photo is a JPEG file named after the member
 * code. The tuition tab runs a payroll procedure and prints an invoice from three datasets owned
 * by the window.
 */
#include "FrmAnsStudentDef.h"

#include "AnsMainDM.h"
#include "DMSal.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmAnsJobDef.h"
#include "KvpDBEdit.h"
#include "KvpDBLookupComboBox.h"
#include "KvpFocus.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "Report.h"
#include "SqlCommand.h"
#include "SysUtil.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {
// Turns a UTF-8 literal into a QString so that the non-ASCII captions and messages in this file
// reach Qt intact.
QString S(const char *text) { return QString::fromUtf8(text); }

// Sets the size of the photo label and of the placeholder, and every photo is scaled to fit inside
// it.
const QSize PhotoSize(120, 150);

// The member code takes the digits 0-9 only, typed or pasted; digits of a
// Persian or Arabic keyboard layout count as those digits. Editing keys
// (Backspace, Delete, the arrows) work as in any edit.
class TDigitsValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // Each character is rewritten in place before it is tested. For example, U+06F3 becomes
        // '3' because 0x06F3 − 0x06F0 = 3, and U+0663 becomes '3' the same way, so the box only
        // ever holds ASCII digits.
        for (QChar &ch : input) {
            const char16_t u = ch.unicode();
            if (u >= 0x06F0 && u <= 0x06F9)
                ch = QChar(u'0' + (u - 0x06F0));
            else if (u >= 0x0660 && u <= 0x0669)
                ch = QChar(u'0' + (u - 0x0660));
            // Any other character makes the whole input Invalid, so the keystroke or paste is
            // rejected. An empty input skips the loop and is Acceptable.
            if (ch < u'0' || ch > u'9')
                return Invalid;
        }
        return Acceptable;
    }
};

// The picture shown when a member has no photo: a grey figure on a light frame.
QImage placeholderPicture()
{
    QImage img(PhotoSize, QImage::Format_RGB32);
    img.fill(QColor(236, 236, 236));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(176, 176, 176));
    const int w = PhotoSize.width(), h = PhotoSize.height();
    // All shapes are scaled from the image size. For 120×150, the head is a circle at (60, 54)
    // with radius 24. The body starts at (21.6, 87) and is 76.8 by 75 in size, so its lower part
    // runs past 150 and is cut off at the image edge.
    p.drawEllipse(QPointF(w / 2.0, h * 0.36), w * 0.2, w * 0.2);
    p.drawRoundedRect(QRectF(w * 0.18, h * 0.58, w * 0.64, h * 0.5), w * 0.25, w * 0.25);
    p.setPen(QColor(150, 150, 150));
    p.setBrush(Qt::NoBrush);
    // Using w − 1 and h − 1 keeps the one-pixel frame inside the image.
    p.drawRect(0, 0, w - 1, h - 1);
    return img;
}

void setGrey(QWidget *w)
{
    QPalette pal = w->palette();
    // The Base colour is set to the application's button colour, so these boxes look grey while
    // still taking input.
    pal.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    w->setPalette(pal);
}

QLabel *label(const char *text, QWidget *parent)
{
    return new QLabel(S(text), parent);
}

QToolButton *dotsButton(const char *name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QString amountText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    // Null gives empty text. Other values are shown in the English locale with no decimals and
    // with group separators; for example, 1234567.6 shows as 1,234,568.
    return QLocale(QLocale::English).toString(v.toDouble(), 'f', 0);
}
}

TFrmAnsStudentDef::TFrmAnsStudentDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmAnsStudentDef"));
    setWindowTitle(S("ورود اطلاعات دانش آموزان"));
    HelpPage = QStringLiteral("Paye_StudentDef.html");
    // All bound boxes write to this shared dataset through m_binder, and the unbound parts write
    // to it through m_ds directly.
    m_ds = DMAnsMain->qrStudentDef;
    setControlQuery(m_ds);
    m_binder = new TDataBinder(m_ds, this);

    // The window's print datasets.
    qrStudent = new TDataSet(this);
    qrStudent->setObjectName(QStringLiteral("qrStudent"));
    // PayRollTotal sums xNo × xAmount over the student's Sal_StdPayRoll rows for the year,
    // counting nulls as 0. For example, rows (2, 500) and (null, 300) give 1000.
    qrStudent->setSql({S("SELECT v.*, cl.Class_Id, cl.Paye_Ref,"),
                       S("       (SELECT COALESCE(sum(COALESCE(p.xNo, 0) * COALESCE(p.xAmount, 0)), 0)"),
                       S("          FROM Sal_StdPayRoll p"),
                       S("         WHERE p.Student_Ref = v.Student_Id AND p.xYear_Ref = :Ar_xYear_Ref) AS PayRollTotal"),
                       S("  FROM vwStudentList v"),
                       S("  JOIN Ans_Class cl ON cl.Class_ID = v.Class_Ref"),
                       S(" WHERE v.Center_Id = :Ar_Center_Ref AND v.Student_Id = :Ar_Student_ID")});
    qrStdPayRoll = new TDataSet(this);
    qrStdPayRoll->setObjectName(QStringLiteral("qrStdPayRoll"));
    qrStdPayRoll->setSql(TDMSal::StdPayRollSql());
    TDMSal::AddAmountTotal(qrStdPayRoll);
    qrCenter = new TDataSet(this);
    qrCenter->setObjectName(QStringLiteral("qrCenter"));
    qrCenter->setSql({S("SELECT * FROM vwCenterList WHERE Center_Id = :Ar_Center_Ref")});
    frxReport1 = new TReport(this);
    frxReport1->setObjectName(QStringLiteral("frxReport1"));
    frxReport1->addDataset(QStringLiteral("FrxStudent"), qrStudent);
    frxReport1->addDataset(QStringLiteral("FrxReport"), qrStdPayRoll);
    frxReport1->addDataset(QStringLiteral("FrxCenter"), qrCenter);

    PageControl1 = new QTabWidget(ClientPanel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *pages = new QVBoxLayout(ClientPanel);
    pages->setContentsMargins(6, 6, 0, 6);
    pages->addWidget(PageControl1);
    const char *captions[] = {"اطلاعات فردي", "مشخصات اولياء دانش آموز", "اطلاعات آدرس و سرويس",
                              "اطلاعات مالي (شهريه)"};
    QWidget *page[4];
    // The tabs are made in caption order, and each page is handed to its builder by index, so
    // captions and builders have to stay in the same order.
    for (int i = 0; i < 4; ++i) {
        page[i] = new QWidget(PageControl1);
        page[i]->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        PageControl1->addTab(page[i], S(captions[i]));
    }
    buildPersonalPage(page[0]);
    buildParentsPage(page[1]);
    buildAddressPage(page[2]);
    buildTuitionPage(page[3]);

    OpenPictureDialog1 = new QFileDialog(this);
    OpenPictureDialog1->setObjectName(QStringLiteral("OpenPictureDialog1"));
    OpenPictureDialog1->setNameFilter(QStringLiteral("JPEG Image File (*.jpg)"));
    OpenPictureDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenPictureDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenPictureDialog1->setOption(QFileDialog::DontUseNativeDialog);

    // A different row (a new one, a cancelled insert) brings its own dates and photo.
    connect(m_ds, &TDataSet::currentRowChanged, this, [this] { showRecordExtras(); });
    connect(m_ds, &TDataSet::dataReset, this, [this] { showRecordExtras(); });
    // A field change on the current row re-reads only the parent radios, so a value written by
    // code, such as ActiveYet in BtnNewClick, shows at once. Dates and photo are not reloaded on
    // each edit.
    connect(m_ds, &TDataSet::rowChanged, this, [this](int row) {
        if (row == m_ds->currentRow())
            showActiveParent();
    });
    resize(760, 520);
}

TFrmAnsStudentDef::~TFrmAnsStudentDef() = default;

TKvpDBEdit *TFrmAnsStudentDef::edit(QWidget *parent, const char *name, const char *field, int maxLength)
{
    auto *e = new TKvpDBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // A maxLength of zero or less leaves the box's own default limit in place.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    m_binder->bind(e, QString::fromLatin1(field));
    return e;
}

void TFrmAnsStudentDef::buildPersonalPage(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    grid->setHorizontalSpacing(8);
    KvpDBEdit2 = edit(page, "KvpDBEdit2", "Code", 15);
    KvpDBEdit2->setValidator(new TDigitsValidator(KvpDBEdit2));
    DBEditName = edit(page, "DBEditName", "Name", 50);
    DBEditFamily = edit(page, "DBEditFamily", "Family", 50);
    DBEditFatherName = edit(page, "DBEditFatherName", "FatherName", 50);

    EdtMaskBirth = new QLineEdit(page);
    EdtMaskBirth->setObjectName(QStringLiteral("EdtMaskBirth"));
    // Four year digits: the box starts with "13" and takes a 14xx year as well.
    EdtMaskBirth->setInputMask(QStringLiteral("0000/00/00;_"));
    EdtMaskBirth->setLayoutDirection(Qt::LeftToRight);
    EdtMaskBirth->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Key and focus events for this box go to eventFilter. Ctrl+Enter opens the picker, Enter
    // moves focus on, and focus moves the cursor past the leading digits.
    EdtMaskBirth->installEventFilter(this);
    // This date box stays hidden and only serves the picker. EdtMaskBirth is the box the user
    // types in and the one BtnSaveClick reads.
    deBirthDate = new TDateEdit(page);
    deBirthDate->setObjectName(QStringLiteral("deBirthDate"));
    deBirthDate->SetMinDate(QStringLiteral("1350/01/01"));
    deBirthDate->hide();
    SpeedButton4 = dotsButton("SpeedButton4", page);

    DBEditIdent = edit(page, "DBEditIdent", "Ident", 13);
    DBEditMelliCode = edit(page, "DBEditMelliCode", "MelliCode", 13);
    DBEditPassword = edit(page, "DBEditPassword", "Password", 255);
    setGrey(DBEditPassword);
    DBCheckChapDast = new QCheckBox(S("چپ دست"), page);
    DBCheckChapDast->setObjectName(QStringLiteral("DBCheckChapDast"));
    m_binder->bind(DBCheckChapDast, QStringLiteral("ChapDast"));

    deInputDate = new TDateEdit(page);
    deInputDate->setObjectName(QStringLiteral("deInputDate"));
    deExitDate = new TDateEdit(page);
    deExitDate->setObjectName(QStringLiteral("deExitDate"));
    SpeedButton2 = dotsButton("SpeedButton2", page);
    SpeedButton3 = dotsButton("SpeedButton3", page);
    // Both visible date boxes get the filter so that Enter moves focus on.
    for (TDateEdit *d : {deInputDate, deExitDate})
        d->installEventFilter(this);
    // Each change in a date box is written to its column right away. dateBoxChanged ignores the
    // changes made while showRecordExtras fills the boxes.
    connect(deInputDate, &TDateEdit::changed, this, [this] { dateBoxChanged(deInputDate, "InputDate"); });
    connect(deExitDate, &TDateEdit::changed, this, [this] { dateBoxChanged(deExitDate, "OutPutDate"); });

    DBEditTel1 = edit(page, "DBEditTel1", "Tel1", 20);
    DBEditTel2 = edit(page, "DBEditTel2", "Tel2", 20);
    DBEditMobile = edit(page, "DBEditMobile", "Mobile", 20);
    DbEditEmail = edit(page, "DbEditEmail", "Email", 100);
    DbEditEmail->setLayoutDirection(Qt::LeftToRight);
    DbEditEmail->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The e-mail box gets the filter so that gaining and losing focus switch the keyboard layout.
    DbEditEmail->installEventFilter(this);
    DBEditKart = edit(page, "DBEditKart", "KartNumber", 50);
    setGrey(DBEditKart);
    auto *kartHint = label("در اکثر دستگاه ها حداکثر 8 کاراکتر قابل قبول است", page);
    kartHint->setStyleSheet(QStringLiteral("color: grey;"));

    Image1 = new QLabel(page);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(PhotoSize);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::Box);
    SpeedButton1 = dotsButton("SpeedButton1", page);

    auto withButton = [page](QWidget *w, QWidget *button) {
        auto *box = new QWidget(page);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        h->addWidget(w, 1);
        h->addWidget(button);
        return box;
    };

    int r = 0;
    // Puts the caption in the given column and the widget in the next column of the current row r,
    // so columns 0 and 2 give two caption-and-box pairs per line.
    auto row = [&](const char *caption, QWidget *w, int column = 0) {
        grid->addWidget(label(caption, page), r, column);
        grid->addWidget(w, r, column + 1);
    };
    row("كد عضويت :", KvpDBEdit2);
    ++r;
    row("نام :", DBEditName);
    row("نام خانوادگي :", DBEditFamily, 2);
    ++r;
    row("نام پدر :", DBEditFatherName);
    row("تاريخ تولد :", withButton(EdtMaskBirth, SpeedButton4), 2);
    ++r;
    row("شناسنامه :", DBEditIdent);
    row("كد ملي :", DBEditMelliCode, 2);
    ++r;
    row("كلمه عبور :", DBEditPassword);
    grid->addWidget(DBCheckChapDast, r, 3);
    ++r;
    row("تاريخ ورود :", withButton(deInputDate, SpeedButton2));
    row("تاريخ خروج :", withButton(deExitDate, SpeedButton3), 2);
    ++r;
    row("تلفن 1 :", DBEditTel1);
    row("تلفن 2 :", DBEditTel2, 2);
    ++r;
    row("همراه دانش آموز:", DBEditMobile);
    row("E-Mail :", DbEditEmail, 2);
    ++r;
    row("كارت حضور و غياب :", DBEditKart);
    grid->addWidget(kartHint, r, 2, 1, 2);
    ++r;
    grid->setRowStretch(r, 1);

    auto *photo = new QVBoxLayout;
    photo->addWidget(Image1, 0, Qt::AlignHCenter);
    auto *photoButton = new QHBoxLayout;
    photoButton->addWidget(label("انتخاب عكس", page));
    photoButton->addWidget(SpeedButton1);
    photo->addLayout(photoButton);
    photo->addStretch();
    // The photo layout spans all r rows of column 4.
    grid->addLayout(photo, 0, 4, r, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmAnsStudentDef::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmAnsStudentDef::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFrmAnsStudentDef::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFrmAnsStudentDef::SpeedButton4Click);
    setTabOrder(KvpDBEdit2, DBEditName);
}

void TFrmAnsStudentDef::buildParentsPage(QWidget *page)
{
    auto *v = new QVBoxLayout(page);
    auto *active = new QGroupBox(S("ولي فعال :"), page);
    RadioModer = new QRadioButton(S("مادر"), active);
    RadioModer->setObjectName(QStringLiteral("RadioModer"));
    RadioFather = new QRadioButton(S("پدر"), active);
    RadioFather->setObjectName(QStringLiteral("RadioFather"));
    m_parentGroup = new QButtonGroup(this);
    m_parentGroup->addButton(RadioModer, 0);
    m_parentGroup->addButton(RadioFather, 1);
    auto *h = new QHBoxLayout(active);
    h->addWidget(RadioModer);
    h->addWidget(RadioFather);
    h->addStretch();
    // A click writes the radio's id into ActiveYet: 0 for RadioModer and 1 for RadioFather.
    // Nothing is written while showActiveParent is setting the radios, or when the value already
    // matches.
    connect(m_parentGroup, &QButtonGroup::idClicked, this, [this](int id) {
        if (!m_filling && m_ds->isActive() && m_ds->currentRow() >= 0 && m_ds->value(QStringLiteral("ActiveYet")) != id)
            m_ds->setValue(QStringLiteral("ActiveYet"), id);
    });
    v->addWidget(active);

    // Builds one group box with a name box, a job lookup with its button, and work address, work
    // phone and mobile boxes. Each box is bound to its field, and the reference parameters store
    // the widgets in their members.
    auto parentGroup = [&](const char *caption, TKvpDBEdit *&name, const char *nameObject, const char *nameField,
                           const char *nameCaption, TKvpDBLookupComboBox *&job, const char *jobObject,
                           const char *jobField, QToolButton *&jobButton, const char *buttonObject,
                           TKvpDBEdit *&address, const char *addressObject, const char *addressField,
                           TKvpDBEdit *&tel, const char *telObject, const char *telField, TKvpDBEdit *&mobile,
                           const char *mobileObject, const char *mobileField) {
        auto *box = new QGroupBox(S(caption), page);
        auto *g = new QGridLayout(box);
        name = edit(box, nameObject, nameField, 50);
        job = new TKvpDBLookupComboBox(box);
        job->setObjectName(QString::fromLatin1(jobObject));
        job->setLayoutDirection(Qt::RightToLeft);
        m_binder->bindLookup(job, QString::fromLatin1(jobField), DMAnsMain->qrJobList, QStringLiteral("JobName"),
                             QStringLiteral("JobName"));
        jobButton = dotsButton(buttonObject, box);
        address = edit(box, addressObject, addressField, 300);
        tel = edit(box, telObject, telField, 20);
        mobile = edit(box, mobileObject, mobileField, 20);
        g->addWidget(label(nameCaption, box), 0, 0);
        g->addWidget(name, 0, 1);
        g->addWidget(label("شغل :", box), 0, 2);
        auto *jobBox = new QHBoxLayout;
        jobBox->addWidget(job, 1);
        jobBox->addWidget(jobButton);
        g->addLayout(jobBox, 0, 3);
        g->addWidget(label("آدرس محل كار :", box), 1, 0);
        g->addWidget(address, 1, 1, 1, 3);
        g->addWidget(label("تلفن محل كار :", box), 2, 0);
        g->addWidget(tel, 2, 1);
        g->addWidget(label("همراه :", box), 2, 2);
        g->addWidget(mobile, 2, 3);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
        v->addWidget(box);
    };
    // The father group binds FatherName, the same column as DBEditFatherName on the first tab, so
    // the two boxes show and edit one value.
    parentGroup("مشخصات پدر", DBEditFatherName2, "DBEditFatherName2", "FatherName", "نام پدر :", DBLookupFatherJob,
                "DBLookupFatherJob", "FatherJobName_Ref", SpeedButton5, "SpeedButton5", DBEditFatherJobAddress,
                "DBEditFatherJobAddress", "FatherJobAddress", DBEditFatherJobTel, "DBEditFatherJobTel",
                "FatherJobTel", DBEditFatherMobile, "DBEditFatherMobile", "FatherMobile");
    parentGroup("مشخصات مادر", DBEditModerName, "DBEditModerName", "ModerName", "نام مادر :", DBLookupModerJob,
                "DBLookupModerJob", "ModerJobName_Ref", SpeedButton6, "SpeedButton6", DBEditModerJobAddress,
                "DBEditModerJobAddress", "ModerJobAddress", DBEditModerJobTel, "DBEditModerJobTel", "ModerJobTel",
                DBEditModerMobile, "DBEditModerMobile", "ModerMobile");
    v->addStretch();
    connect(SpeedButton5, &QToolButton::clicked, this, &TFrmAnsStudentDef::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TFrmAnsStudentDef::SpeedButton6Click);
}

void TFrmAnsStudentDef::buildAddressPage(QWidget *page)
{
    auto *g = new QGridLayout(page);
    DBEditCodePosti = edit(page, "DBEditCodePosti", "CodePosti", 10);
    DBEditCodePosti->setLayoutDirection(Qt::LeftToRight);
    DBEditCodePosti->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    DBMemoAddress = new QPlainTextEdit(page);
    DBMemoAddress->setObjectName(QStringLiteral("DBMemoAddress"));
    // Tab moves focus on instead of inserting a tab character into the text.
    DBMemoAddress->setTabChangesFocus(true);
    m_binder->bind(DBMemoAddress, QStringLiteral("Address"));
    DBLookupSection = new TKvpDBLookupComboBox(page);
    DBLookupSection->setObjectName(QStringLiteral("DBLookupSection"));
    DBLookupSection->setLayoutDirection(Qt::RightToLeft);
    m_binder->bindLookup(DBLookupSection, QStringLiteral("Section_Ref"), DMAnsMain->qrSectionList,
                         QStringLiteral("SectionName"), QStringLiteral("SectionName"));
    DBCheckWantService = new QCheckBox(S("سرويس مي خواهد"), page);
    DBCheckWantService->setObjectName(QStringLiteral("DBCheckWantService"));
    m_binder->bind(DBCheckWantService, QStringLiteral("WantService"));
    DBMemoDescription = new QPlainTextEdit(page);
    DBMemoDescription->setObjectName(QStringLiteral("DBMemoDescription"));
    DBMemoDescription->setTabChangesFocus(true);
    m_binder->bind(DBMemoDescription, QStringLiteral("Description"));

    g->addWidget(label("کد پستي :", page), 0, 0);
    g->addWidget(DBEditCodePosti, 0, 1);
    g->addWidget(label("آدرس :", page), 1, 0, Qt::AlignTop);
    g->addWidget(DBMemoAddress, 1, 1, 1, 3);
    g->addWidget(label("منطقه سکونت :", page), 2, 0);
    g->addWidget(DBLookupSection, 2, 1);
    g->addWidget(DBCheckWantService, 2, 2);
    g->addWidget(label("توضيحات :", page), 3, 0, Qt::AlignTop);
    g->addWidget(DBMemoDescription, 3, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
}

void TFrmAnsStudentDef::buildTuitionPage(QWidget *page)
{
    auto *v = new QVBoxLayout(page);
    BitBtn1 = new QPushButton(S("تعيين شهريه بر اساس کلاس دانش آموز"), page);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    auto *note = label("در صورتي که مدرسه براي دروس شهريه تعيين و دروس را به پايه ها اختصاص داده باشد، "
                       "عنوان شهريه دانش آموز با اين دکمه بصورت خودکار وارد مي شود.",
                       page);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: grey;"));
    auto *top = new QHBoxLayout;
    top->addWidget(BitBtn1);
    top->addWidget(note, 1);
    v->addLayout(top);

    GridPayRoll = new QTableView(page);
    GridPayRoll->setObjectName(QStringLiteral("GridPayRoll"));
    m_payRollModel = new TDataSetModel(qrStdPayRoll, this);
    m_payRollModel->setColumns({QStringLiteral("PayRollName"), QStringLiteral("xNo"), QStringLiteral("xAmount"),
                                QStringLiteral("xAmount_Total"), QStringLiteral("InputDate"),
                                QStringLiteral("xDescription")},
                               {S("عنوان شهريه"), S("تعداد"), S("مبلغ واحد"), S("مبلغ کل"), S("تاريخ ثبت"),
                                S("توضيحات")});
    m_payRollModel->setReadOnly(true);
    // The two amount columns are formatted by amountText, and InputDate is shown as the text from
    // DateToJalaliStr.
    for (const char *f : {"xAmount", "xAmount_Total"})
        m_payRollModel->setFormatter(QString::fromLatin1(f), [](const QVariant &v) -> QVariant { return amountText(v); });
    m_payRollModel->setFormatter(QStringLiteral("InputDate"),
                                 [](const QVariant &v) -> QVariant { return DateToJalaliStr(v.toDateTime()); });
    GridPayRoll->setModel(m_payRollModel);
    GridPayRoll->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridPayRoll->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridPayRoll->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(GridPayRoll, 1);

    SpeedButton7 = new QPushButton(S("چاپ فاکتور شهريه"), page);
    SpeedButton7->setObjectName(QStringLiteral("SpeedButton7"));
    SpeedButton7->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    SpeedButton7->setAutoDefault(false);
    auto *printNote = label("مي توانيد صورتحساب دانش آموزان ليست جاري را  مشاهده و چاپ نماييد", page);
    printNote->setStyleSheet(QStringLiteral("color: grey;"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(SpeedButton7);
    bottom->addWidget(printNote, 1);
    v->addLayout(bottom);

    PopupInvoice = new QMenu(this);
    PopupInvoice->setLayoutDirection(Qt::RightToLeft);
    N1 = PopupInvoice->addAction(S("پيش نمايش و چاپ"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupInvoice->addAction(S("ويرايش"));
    N2->setObjectName(QStringLiteral("N2"));
    connect(N1, &QAction::triggered, this, &TFrmAnsStudentDef::N1Click);
    connect(N2, &QAction::triggered, this, &TFrmAnsStudentDef::N2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmAnsStudentDef::BitBtn1Click);
    connect(SpeedButton7, &QPushButton::clicked, this, &TFrmAnsStudentDef::SpeedButton7Click);
    // The payroll grid is reloaded each time its tab is selected, so it follows the current
    // student without reloading on every row change.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this, page] {
        if (PageControl1->currentWidget() == page)
            refreshPayRollGrid();
    });
}

// --- texts --------------------------------------------------------------------------

QString TFrmAnsStudentDef::EmptyBirthText()
{
    // This is what a fresh birth box displays. showRecordExtras sets "13", and the mask shows
    // 13__/__/__, which becomes this text once the underscores are replaced by spaces.
    // BtnSaveClick treats it as no birth date.
    return QStringLiteral("13  /  /  ");
}

QString TFrmAnsStudentDef::CodeText(const QVariant &code)
{
    if (code.isNull())
        return QString();
    bool ok = false;
    const double d = code.toDouble(&ok);
    // Whole numbers lose any decimals; for example, 1234.0 gives "1234". A fractional or
    // non-numeric value falls back to its trimmed text, and null gives an empty string.
    if (ok && d == double(qlonglong(d)))
        return QString::number(qlonglong(d));
    return code.toString().trimmed();
}

QString TFrmAnsStudentDef::PhotoFile(const QString &code)
{
    // The code is trimmed before it names the file; for example, " 1234" gives pImage/1234.jpg
    // under the program folder.
    return ProgramFolder::file(QStringLiteral("pImage/") + code.trimmed() + QStringLiteral(".jpg"));
}

// --- show, new, cancel, close -----------------------------------------------------------

void TFrmAnsStudentDef::FormShow()
{
    PageControl1->setCurrentIndex(0);
    TFrmListMain::FormShow();
    // qrSectionList is reopened on each show so the section lookup gets fresh rows; FormClose
    // closes it again.
    DMAnsMain->qrSectionList->close();
    DMAnsMain->qrSectionList->open();
    // The list keeps the job names open while it is shown; alone the window opens them itself.
    if (!DMAnsMain->qrJobList->isActive())
        DMAnsMain->qrJobList->open();
    // The bound boxes are refreshed after the lookup datasets are open.
    m_binder->refresh();
    KvpDBEdit2->setFocus();
    showRecordExtras();
}

void TFrmAnsStudentDef::BtnNewClick()
{
    PageControl1->setCurrentIndex(0);
    TFrmListMain::BtnNewClick();
    // Called after the base new, so the boxes show the new row's empty dates and the placeholder
    // picture, since inserted rows get no photo.
    showRecordExtras();
    KvpDBEdit2->setFocus();
    // A new row starts with ActiveYet set to 1, the id of RadioFather.
    if (m_ds->isActive() && m_ds->currentRow() >= 0)
        m_ds->setValue(QStringLiteral("ActiveYet"), 1);
}

void TFrmAnsStudentDef::BtnCancelClick()
{
    TFrmListMain::BtnCancelClick();
    // After a cancel, the boxes show whatever row is current again.
    showRecordExtras();
}

void TFrmAnsStudentDef::FormClose()
{
    TFrmListMain::FormClose();
    // Only qrSectionList is closed; qrJobList is left open.
    DMAnsMain->qrSectionList->close();
}

// The date boxes, the active parent and the photo of the current row.
void TFrmAnsStudentDef::showRecordExtras()
{
    const bool hasRow = m_ds->isActive() && m_ds->currentRow() >= 0;
    // Returns empty text when there is no row or when the field holds a zero date. Otherwise it
    // returns the DateToJalaliStr text with any leading RightToLeftMark removed.
    auto dateText = [&](const char *field) -> QString {
        if (!hasRow)
            return QString();
        const QDateTime d = m_ds->value(QString::fromLatin1(field)).toDateTime();
        if (IsZeroDate(d))
            return QString();
        QString t = DateToJalaliStr(d);
        if (t.startsWith(RightToLeftMark))
            t.remove(0, 1);
        return t;
    };
    // m_filling stays set while the boxes are filled, so dateBoxChanged does not write back values
    // it has just read.
    m_filling = true;
    deInputDate->setDateTextValue(dateText("InputDate"));
    deExitDate->setDateTextValue(dateText("OutPutDate"));
    const QString birth = dateText("BirthDate");
    deBirthDate->setDateTextValue(birth);
    EdtMaskBirth->setText(birth.isEmpty() ? QStringLiteral("13") : birth);
    m_filling = false;
    showActiveParent();
    showPhoto();
}

void TFrmAnsStudentDef::showActiveParent()
{
    const bool hasRow = m_ds->isActive() && m_ds->currentRow() >= 0;
    const QVariant v = hasRow ? m_ds->value(QStringLiteral("ActiveYet")) : QVariant();
    m_filling = true;
    // Exclusivity is switched off so that both radios can be unchecked. For example, a null
    // ActiveYet, or a value other than 0 or 1, leaves neither radio ticked.
    m_parentGroup->setExclusive(false);
    RadioModer->setChecked(!v.isNull() && v.toInt() == 0);
    RadioFather->setChecked(!v.isNull() && v.toInt() == 1);
    m_parentGroup->setExclusive(true);
    m_filling = false;
}

// --- dates ------------------------------------------------------------------------------

void TFrmAnsStudentDef::dateBoxChanged(TDateEdit *box, const char *field)
{
    if (m_filling || !m_ds->isActive() || m_ds->currentRow() < 0)
        return;
    const QString name = QString::fromLatin1(field);
    bool ok = false;
    // Text that does not parse, such as a half-typed date, is ignored, so the stored value is left
    // as it is.
    const QDateTime d = JalaliStrToDate(box->text(), &ok);
    if (!ok)
        return;
    // A zero date is stored as a null QDateTime.
    const QVariant value = IsZeroDate(d) ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(d);
    const QVariant old = m_ds->value(name);
    // When the null state matches and, if not null, the calendar day matches, nothing is written
    // and the row is not put into edit state. For example, a stored 10:30 on the same day as the
    // typed date is left alone.
    if (old.isNull() == value.isNull() && (old.isNull() || old.toDateTime().date() == d.date()))
        return;
    m_ds->setValue(name, value);
}

void TFrmAnsStudentDef::pickDate(TDateEdit *box, const char *field)
{
    // The box's text after PickDateForEdit is parsed back. An unparsable or zero result leaves the
    // dataset untouched.
    PickDateForEdit(box);
    bool ok = false;
    const QDateTime d = JalaliStrToDate(box->text(), &ok);
    if (!ok || IsZeroDate(d) || !m_ds->isActive() || m_ds->currentRow() < 0)
        return;
    // A row in Browse state is put into edit before the value is set.
    if (m_ds->state() == TDataSet::Browse)
        m_ds->edit();
    m_ds->setValue(QString::fromLatin1(field), d);
}

void TFrmAnsStudentDef::SpeedButton2Click()
{
    pickDate(deInputDate, "InputDate");
}

void TFrmAnsStudentDef::SpeedButton3Click()
{
    pickDate(deExitDate, "OutPutDate");
}

void TFrmAnsStudentDef::SpeedButton4Click()
{
    // When the hidden box is still blank and the typed text is a valid date, the hidden box is
    // filled with the typed text before the picker runs.
    if (deBirthDate->text().trimmed().isEmpty() || deBirthDate->text() == BlankDateMask()) {
        bool ok = false;
        const QString typed = EdtMaskBirth->displayText().replace(QLatin1Char('_'), QLatin1Char(' '));
        JalaliStrToDate(typed, &ok);
        if (ok && IsValidJalaliDate(typed))
            deBirthDate->setDateTextValue(typed);
    }
    const QString before = deBirthDate->text();
    pickDate(deBirthDate, "BirthDate");
    // Nothing is copied back when the result is not a valid date, or when the box stayed the blank
    // mask.
    if (!IsValidJalaliDate(deBirthDate->text()) || (deBirthDate->text() == before && before == BlankDateMask()))
        return;
    EdtMaskBirth->setFocus();
    EdtMaskBirth->setCursorPosition(1);
    EdtMaskBirth->setText(deBirthDate->text());
}

// --- keys ----------------------------------------------------------------------------------

bool TFrmAnsStudentDef::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Ctrl+Enter in the birth box is checked before the Enter handling below, so it opens the
        // picker instead of moving focus.
        if (watched == EdtMaskBirth && enter && (key->modifiers() & Qt::ControlModifier)) {
            SpeedButton4Click();
            return true;
        }
        if ((watched == EdtMaskBirth || watched == deInputDate || watched == deExitDate) && KvpFocus::isEnter(key)) {
            KvpFocus::next(static_cast<QWidget *>(watched));
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        // The cursor is placed on the next turn of the event loop, after focus handling has run,
        // at position 2, just after the "13". The e-mail box switches the layout to "E" on focus
        // and back to "F" when focus leaves.
        if (watched == EdtMaskBirth)
            QTimer::singleShot(0, EdtMaskBirth, [this] { EdtMaskBirth->setCursorPosition(2); });
        else if (watched == DbEditEmail)
            SwitchKeyboardLayout(QStringLiteral("E"));
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == DbEditEmail)
            SwitchKeyboardLayout(QStringLiteral("F"));
    }
    return TFrmListMain::eventFilter(watched, event);
}

// --- save ------------------------------------------------------------------------------------

QVariant TFrmAnsStudentDef::studentId() const
{
    // Returns 0, never null, when there is no row or the id is null, so callers can bind the
    // result as it is.
    if (!m_ds->isActive() || m_ds->currentRow() < 0)
        return 0;
    const QVariant id = m_ds->value(QStringLiteral("Student_Id"));
    return id.isNull() ? QVariant(0) : id;
}

bool TFrmAnsStudentDef::isSavedRecord() const
{
    // Not saved while the dataset is inserting, while the current row's status is still Inserted,
    // or while the id is 0 or below.
    if (!m_ds->isActive() || m_ds->currentRow() < 0 || m_ds->state() == TDataSet::Insert)
        return false;
    if (m_ds->rowStatus(m_ds->currentRow()) == TDataSet::Inserted)
        return false;
    return studentId().toInt() > 0;
}

bool TFrmAnsStudentDef::BtnSaveClick()
{
    if (!m_ds->isActive() || m_ds->currentRow() < 0)
        return TFrmListMain::BtnSaveClick();

    const QString code = KvpDBEdit2->text().trimmed();
    if (code.isEmpty()) {
        MessageDlgPersian(QString(), S("ابتدا كد عضويت را وارد نماييد"), mbOK, mtWarning);
        return false;
    }
    const QVariant id = studentId();

    TDataSet *dupCode = DMAnsMain->qrDupPersonCode;
    dupCode->close();
    // The code is sent as a number, so "0123" goes out as 123 and codes that differ only in
    // leading zeros are taken as the same.
    dupCode->setParam(QStringLiteral("Ar_Code"), code.toDouble());
    // The current id is passed with the code; it is 0 for a new row.
    dupCode->setParam(QStringLiteral("Ar_Student_Ref"), id);
    dupCode->setParam(QStringLiteral("Ar_PersonType"), 0);
    // If the check cannot be opened, the save stops with an error instead of treating the code as
    // free.
    if (!dupCode->open()) {
        MessageDlgPersian(QString(), S("اشکال در ذخيره اطلاعات !"), mbOK, mtError);
        return false;
    }
    const bool codeTaken = !dupCode->isEmpty();
    dupCode->close();
    if (codeTaken) {
        MessageDlgPersian(S("هشدار"), S("كد عضويت تكراري است"), mbOK, mtWarning);
        return false;
    }

    TDataSet *dupKart = DMAnsMain->qrDupPersonKart;
    dupKart->close();
    // The card number is passed exactly as typed, without trimming.
    dupKart->setParam(QStringLiteral("Ar_Kart"), DBEditKart->text());
    dupKart->setParam(QStringLiteral("Ar_Student_Ref"), id);
    if (!dupKart->open()) {
        MessageDlgPersian(QString(), S("اشکال در ذخيره اطلاعات !"), mbOK, mtError);
        return false;
    }
    const bool kartTaken = !dupKart->isEmpty();
    dupKart->close();
    if (kartTaken) {
        MessageDlgPersian(S("هشدار"), S("شماره كارت حضور و غياب تكراري است"), mbOK, mtWarning);
        return false;
    }

    // A partly typed birth date is refused rather than lost or stored wrong.
    const QString birth = EdtMaskBirth->displayText().replace(QLatin1Char('_'), QLatin1Char(' '));
    // A box left untouched or blank saves ZeroDateTime as the birth date.
    QDateTime birthDate = ZeroDateTime();
    // Only the untouched "13" text and the blank mask count as no date; any other text has to
    // parse.
    if (birth != EmptyBirthText() && birth != BlankDateMask()) {
        bool ok = false;
        birthDate = JalaliStrToDate(birth, &ok);
        if (!ok) {
            MessageDlgPersian(QString(), S("تاريخ تولد نامعتبر است"), mbOK, mtWarning);
            EdtMaskBirth->setFocus();
            return false;
        }
    }

    // An active student in no class would be in no list at all.
    const QVariant cls = ChosenClass();
    // A class chosen in qrClassList takes priority. When none is chosen, an existing Class_ref
    // above 0 on the row is kept.
    if (cls.isNull() && m_ds->value(QStringLiteral("Class_ref")).toInt() <= 0) {
        MessageDlgPersian(QString(), NoClassText(), mbOK, mtWarning);
        return false;
    }

    // A row in Browse state is put into edit so that the values set below go into the row being
    // saved.
    if (m_ds->state() == TDataSet::Browse)
        m_ds->edit();
    if (!cls.isNull())
        m_ds->setValue(QStringLiteral("Class_ref"), cls);
    m_ds->setValue(QStringLiteral("Center_Ref"), LoginContext().CenterId);
    m_ds->setValue(QStringLiteral("BirthDate"), birthDate);
    // The dates in the boxes are what the user sees: typed or picked, they are saved.
    dateBoxChanged(deInputDate, "InputDate");
    dateBoxChanged(deExitDate, "OutPutDate");
    // PersonType 0 is the same value the code duplicate check passes as Ar_PersonType.
    m_ds->setValue(QStringLiteral("PersonType"), 0);
    return TFrmListMain::BtnSaveClick();
}

QVariant TFrmAnsStudentDef::ChosenClass()
{
    // Returns null when DMAnsMain is null, the class list is not open or has no current row, or
    // the class id is null or 0 or below.
    TDataSet *classes = DMAnsMain ? DMAnsMain->qrClassList : nullptr;
    if (!classes || !classes->isActive() || classes->currentRow() < 0)
        return QVariant();
    const QVariant id = classes->value(QStringLiteral("Class_Id"));
    return id.isNull() || id.toInt() <= 0 ? QVariant() : id;
}

QString TFrmAnsStudentDef::NoClassText()
{
    return S("كلاس دانش آموز مشخص نيست و اطلاعات ذخيره نشد.\n"
             "ابتدا براي اين پايه كلاس تعريف كنيد و آن را در ليست دانش آموزان انتخاب نماييد.");
}

// --- photo -------------------------------------------------------------------------------------

void TFrmAnsStudentDef::setPhoto(const QImage &photo)
{
    m_photo = photo;
    // The placeholder is always drawn underneath. A photo is scaled to fit while keeping its
    // aspect ratio and is centred; for example, a 240×240 image becomes 120×120 drawn at (0, 15).
    QImage shown = placeholderPicture();
    if (!photo.isNull()) {
        QPainter p(&shown);
        const QImage scaled = photo.scaled(PhotoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawImage((PhotoSize.width() - scaled.width()) / 2, (PhotoSize.height() - scaled.height()) / 2, scaled);
    }
    Image1->setPixmap(QPixmap::fromImage(shown));
}

void TFrmAnsStudentDef::showPhoto()
{
    QImage photo;
    // A row being inserted shows no photo, even when a file exists for the code typed so far.
    if (m_ds->isActive() && m_ds->currentRow() >= 0 && m_ds->state() != TDataSet::Insert) {
        const QString code = CodeText(m_ds->value(QStringLiteral("Code")));
        const QString file = code.isEmpty() ? QString() : PhotoFile(code);
        if (!file.isEmpty() && QFileInfo(file).isFile()) {
            QImageReader reader(file);
            reader.setAutoTransform(true);
            photo = reader.read();
        }
    }
    setPhoto(photo);
}

void TFrmAnsStudentDef::SpeedButton1Click()
{
    // A photo is taken only for a saved row, because the file name comes from the row's code.
    if (!isSavedRecord()) {
        MessageDlgPersian(QString(), S("ابتدا اطلاعات را ذخيره نماييد"), mbOK, mtWarning);
        return;
    }
    if (OpenPictureDialog1->exec() != QDialog::Accepted || OpenPictureDialog1->selectedFiles().isEmpty())
        return;
    QImageReader reader(OpenPictureDialog1->selectedFiles().constFirst());
    reader.setAutoTransform(true);
    const QImage photo = reader.read();
    if (photo.isNull()) {
        MessageDlgPersian(QString(), S("فايل انتخاب شده عكس قابل خواندن نيست"), mbOK, mtError);
        return;
    }
    // The photo is shown before it is written, and it stays shown even if writing fails.
    setPhoto(photo);
    // The file appears whole or not at all; an earlier photo of the code is replaced.
    const QString target = PhotoFile(CodeText(m_ds->value(QStringLiteral("Code"))));
    QDir().mkpath(QFileInfo(target).absolutePath());
    QSaveFile out(target);
    // The image is converted to RGB32 before being encoded as JPEG at quality 90.
    if (!out.open(QIODevice::WriteOnly) || !photo.convertToFormat(QImage::Format_RGB32).save(&out, "JPG", 90)
        || !out.commit())
        MessageDlgPersian(QString(), S("ذخيره عكس انجام نشد"), mbOK, mtError);
}

// --- jobs ------------------------------------------------------------------------------------------

void TFrmAnsStudentDef::newJob()
{
    // The job editor runs modally. Afterwards qrJobList is reopened so that both job lookups see
    // any job that was added.
    auto *form = new TFrmAnsJobDef(this);
    form->Tag = 0;
    form->exec();
    DMAnsMain->qrJobList->close();
    DMAnsMain->qrJobList->open();
}

void TFrmAnsStudentDef::SpeedButton5Click()
{
    newJob();
}

void TFrmAnsStudentDef::SpeedButton6Click()
{
    newJob();
}

// --- tuition ------------------------------------------------------------------------------------------

void TFrmAnsStudentDef::BitBtn1Click()
{
    // Billing belongs to a student in the database: a new record is saved first.
    if (!isSavedRecord()) {
        MessageDlgPersian(QString(), S("ابتدا اطلاعات را ذخيره نماييد"), mbOK, mtWarning);
        return;
    }
    // When DMSal is null, a TDMSal is created with qApp as its parent before its procedure is
    // used.
    if (!DMSal)
        new TDMSal(qApp);
    TSqlCommand *sp = DMSal->sp_InsertPayRoleByVahedPaye;
    // The procedure runs for this student and the login year. The grid is refreshed afterwards
    // whatever the result.
    sp->setParam(QStringLiteral("Student_ID"), studentId());
    sp->setParam(QStringLiteral("xYear_Ref"), LoginContext().YearId);
    if (sp->execute())
        MessageDlgPersian(QString(), S("درخواست شما انجام شد"), mbOK, mtInformation);
    else
        MessageDlgPersian(QString(), S("خطا در انجام درخواست !..."), mbOK, mtError);
    refreshPayRollGrid();
}

void TFrmAnsStudentDef::refreshPayRollGrid()
{
    // The dataset is closed, given new parameters and reopened for the current student and year; a
    // new row binds id 0.
    qrStdPayRoll->close();
    qrStdPayRoll->setParam(QStringLiteral("Ar_Student_Ref"), studentId());
    qrStdPayRoll->setParam(QStringLiteral("Ar_xYear_Ref"), LoginContext().YearId);
    qrStdPayRoll->open();
}

void TFrmAnsStudentDef::RefreshInvoiceData()
{
    // The student, payroll and school datasets are reopened, in that order, for the current
    // student, the login school and the login year.
    const QVariant id = studentId();
    qrStudent->close();
    qrStudent->setParam(QStringLiteral("Ar_Student_ID"), id);
    qrStudent->setParam(QStringLiteral("Ar_Center_Ref"), LoginContext().CenterId);
    qrStudent->setParam(QStringLiteral("Ar_xYear_Ref"), LoginContext().YearId);
    qrStudent->open();
    refreshPayRollGrid();
    qrCenter->close();
    qrCenter->setParam(QStringLiteral("Ar_Center_Ref"), LoginContext().CenterId);
    qrCenter->open();
}

void TFrmAnsStudentDef::PrepareInvoice()
{
    RefreshInvoiceData();
    // A missing template leaves the preview and the designer empty.
    frxReport1->loadTemplate(QStringLiteral("SalAllFactor.fr3"));
}

void TFrmAnsStudentDef::SpeedButton7Click()
{
    // Opens the menu at the mouse position; its two actions both prepare the invoice data first.
    PopupInvoice->popup(QCursor::pos());
}

void TFrmAnsStudentDef::N1Click()
{
    PrepareInvoice();
    frxReport1->showPreview(this, true);
}

void TFrmAnsStudentDef::N2Click()
{
    PrepareInvoice();
    frxReport1->design(this);
}
