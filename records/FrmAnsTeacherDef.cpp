/*
 * Builds the staff record window over the central module's qrTeacher, with most controls tied to
 * fields through a TDataBinder. The first tab holds personal data, a job lookup, two flags and a
 * photo; the second tab holds phones and address. The birth date, the photo and the SMS note are
 * not bound, so FormShow and BtnNewClick refresh them by hand and BtnSaveClick writes the typed
 * date back. Before the base save, BtnSaveClick also fills fixed fields and rejects duplicate
 * codes and cards through two check queries. Photos are .jpg files named by member code in the
 * program folder; they are written by SavePhotoFile and picked through a replaceable static
 * chooser.
 */
#include "FrmAnsTeacherDef.h"
#include "AnsMainDM.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "KvpDBEdit.h"
#include "KvpDBLookupComboBox.h"
#include "KvpDBMemo.h"
#include "KvpFocus.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "SysUtil.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>
#include <QSaveFile>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString frmAnsTeacherDefText(const char *text)
{
    return QString::fromUtf8(text);
}

// The frame size shared by the placeholder and every photo drawn into it.
constexpr int PhotoWidth = 120;
constexpr int PhotoHeight = 150;

// The picture shown when a member has no photo: a grey head and shoulders.
QImage placeholderImage()
{
    // Drawn once per window in the constructor and kept as m_placeholder; showPhoto paints real
    // photos onto a copy of it.
    QImage img(PhotoWidth, PhotoHeight, QImage::Format_RGB32);
    img.fill(QColor(236, 236, 236));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 190, 190));
    // Head centred at x 60, y 55, with radii 26 by 30.
    p.drawEllipse(QPointF(PhotoWidth / 2.0, 55), 26, 30);
    QPainterPath body;
    body.moveTo(15, PhotoHeight);
    // The shoulders run from (15,150) to (105,150), bulging up to control points at y 100.
    body.cubicTo(15, 100, PhotoWidth - 15, 100, PhotoWidth - 15, PhotoHeight);
    body.closeSubpath();
    p.drawPath(body);
    return img;
}

QLabel *teacherLabel(const char *text, QWidget *parent)
{
    auto *l = new QLabel(frmAnsTeacherDefText(text), parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);   // next to its control
    return l;
}
}

std::function<QString(QWidget *parent)> &TFrmAnsTeacherDef::photoChooser()
{
    // Returned by reference, so assigning another function replaces the dialog for every window;
    // the default filters to .jpg files.
    static std::function<QString(QWidget *)> chooser = [](QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), frmAnsTeacherDefText("JPEG Image File (*.jpg)"));
    };
    return chooser;
}

TFrmAnsTeacherDef::TFrmAnsTeacherDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(frmAnsTeacherDefText("FrmAnsTeacherDef"));
    setWindowTitle(frmAnsTeacherDefText("ورود اطلاعات پرسنل"));
    HelpPage = frmAnsTeacherDefText("Paye_Personel.html");
    TDataSet *qr = DMAnsMain->qrTeacher;
    setControlQuery(qr);
    // The binder keeps the bound controls and qrTeacher's fields in step; each edit, check box and
    // memo below is registered with it.
    m_binder = new TDataBinder(qr, this);
    m_placeholder = placeholderImage();

    PageControl1 = new QTabWidget(ClientPanel);
    PageControl1->setObjectName(frmAnsTeacherDefText("PageControl1"));
    auto *client = new QVBoxLayout(ClientPanel);
    client->setContentsMargins(6, 6, 6, 6);
    client->addWidget(PageControl1);

    // --- "اطلاعات فردي" ---------------------------------------------------------
    auto *page1 = new QWidget;
    page1->setObjectName(frmAnsTeacherDefText("TabSheet1"));
    PageControl1->addTab(page1, frmAnsTeacherDefText("اطلاعات فردي"));
    auto *grid = new QGridLayout(page1);
    // Puts the caption in column 0 and the edit in column 1 of the given row, then binds the edit
    // to the named field.
    auto edit = [&](TKvpDBEdit *&e, const char *name, const char *caption, const char *field, int row) {
        e = new TKvpDBEdit(page1);
        e->setObjectName(frmAnsTeacherDefText(name));
        grid->addWidget(teacherLabel(caption, page1), row, 0);
        grid->addWidget(e, row, 1);
        m_binder->bind(e, frmAnsTeacherDefText(field));
    };
    edit(DBEditFamily, "DBEditFamily", "نام خانوادگي :", "Family", 0);
    edit(DBEditName, "DBEditName", "نام :", "Name", 1);
    edit(KvpDBEdit3, "KvpDBEdit3", "كد پرسنلي :", "Code", 2);
    // Digits only, typed or pasted; Backspace, Delete and the arrows edit.
    KvpDBEdit3->setValidator(new QRegularExpressionValidator(QRegularExpression(frmAnsTeacherDefText("[0-9]*")), KvpDBEdit3));
    KvpDBEdit3->setMaximumWidth(120);
    edit(DBEditKart, "DBEditKart", "حضور و غياب :", "KartNumber", 3);
    DBEditKart->setMaximumWidth(120);
    edit(DBEditFatherName, "DBEditFatherName", "نام پدر :", "FatherName", 4);
    edit(DBEditIdent, "DBEditIdent", "شناسنامه :", "Ident", 5);

    // Birth date: typed in the mask box, or picked (Ctrl+Enter or the button).
    EdtMaskBirth = new QLineEdit(page1);
    EdtMaskBirth->setObjectName(frmAnsTeacherDefText("EdtMaskBirth"));
    // In a Qt input mask '1' and '3' are literals, so the year always starts with a fixed "13";
    // the '0' digits are optional and blanks show as spaces, which gives the text EmptyBirthText
    // matches.
    EdtMaskBirth->setInputMask(frmAnsTeacherDefText("1300/00/00; "));
    EdtMaskBirth->setLayoutDirection(Qt::LeftToRight);
    EdtMaskBirth->setMaximumWidth(100);
    // The filter handles the caret placement on focus and the Enter keys (see eventFilter).
    EdtMaskBirth->installEventFilter(this);
    DateEditBirth = new TDateEdit(page1);
    DateEditBirth->setObjectName(frmAnsTeacherDefText("DateEditBirth"));
    // Never shown; it only serves as the target of the date picker.
    DateEditBirth->hide();
    SpeedButton1 = new QToolButton(page1);
    SpeedButton1->setObjectName(frmAnsTeacherDefText("SpeedButton1"));
    SpeedButton1->setText(frmAnsTeacherDefText("..."));
    SpeedButton1->setToolTip(frmAnsTeacherDefText("انتخاب تاريخ   Ctrl+Enter"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    auto *birth = new QHBoxLayout;
    birth->addWidget(EdtMaskBirth);
    birth->addWidget(SpeedButton1);
    birth->addStretch();
    grid->addWidget(teacherLabel("تاريخ تولد :", page1), 6, 0);
    grid->addLayout(birth, 6, 1);

    DBLookupJob = new TKvpDBLookupComboBox(page1);
    DBLookupJob->setObjectName(frmAnsTeacherDefText("DBLookupJob"));
    DBLookupJob->setLayoutDirection(Qt::RightToLeft);
    m_binder->bindLookup(DBLookupJob, frmAnsTeacherDefText("JobName_Ref"), DMAnsMain->qrJobList, frmAnsTeacherDefText("JobName"), frmAnsTeacherDefText("JobName"));
    BtnReshte = new QToolButton(page1);
    BtnReshte->setObjectName(frmAnsTeacherDefText("BtnReshte"));
    BtnReshte->setText(frmAnsTeacherDefText("..."));
    BtnReshte->setToolTip(frmAnsTeacherDefText("تعريف شغل جديد"));
    BtnReshte->setFocusPolicy(Qt::NoFocus);
    auto *job = new QHBoxLayout;
    job->addWidget(DBLookupJob, 1);
    job->addWidget(BtnReshte);
    grid->addWidget(teacherLabel("شغل :", page1), 7, 0);
    grid->addLayout(job, 7, 1);

    edit(DBEditMobile, "DBEditMobile", "همراه :", "Mobile", 8);
    DBEditMobile->setMaximumWidth(160);

    DBCheckBox1 = new QCheckBox(frmAnsTeacherDefText("غير فعال"), page1);
    DBCheckBox1->setObjectName(frmAnsTeacherDefText("DBCheckBox1"));
    m_binder->bind(DBCheckBox1, frmAnsTeacherDefText("Disable"));
    DBCheckBox2 = new QCheckBox(frmAnsTeacherDefText("مختص سامانه پيام رسان"), page1);
    DBCheckBox2->setObjectName(frmAnsTeacherDefText("DBCheckBox2"));
    m_binder->bind(DBCheckBox2, frmAnsTeacherDefText("SMSFlag"));
    auto *checks = new QHBoxLayout;
    checks->addWidget(DBCheckBox1);
    checks->addSpacing(20);
    checks->addWidget(DBCheckBox2);
    checks->addStretch();
    grid->addLayout(checks, 9, 1);
    LblSmsOnly = new QLabel(frmAnsTeacherDefText("اطلاعات فرد جاري فقط در سامانه پيامرسان قابل دسترس مي باشد."), page1);
    LblSmsOnly->setObjectName(frmAnsTeacherDefText("LblSmsOnly"));
    LblSmsOnly->setStyleSheet(frmAnsTeacherDefText("color: #b00000;"));
    // Hidden until updateSmsNote shows it for a row whose SMS box is ticked.
    LblSmsOnly->setVisible(false);
    grid->addWidget(LblSmsOnly, 10, 0, 1, 3);

    // The photo frame on the far (left) side.
    Image1 = new QLabel(page1);
    Image1->setObjectName(frmAnsTeacherDefText("Image1"));
    // Four pixels larger than the photo, leaving room for the box frame.
    Image1->setFixedSize(PhotoWidth + 4, PhotoHeight + 4);
    Image1->setFrameShape(QFrame::Box);
    Image1->setAlignment(Qt::AlignCenter);
    SpeedButton2 = new QToolButton(page1);
    SpeedButton2->setObjectName(frmAnsTeacherDefText("SpeedButton2"));
    SpeedButton2->setText(frmAnsTeacherDefText("..."));
    SpeedButton2->setToolTip(frmAnsTeacherDefText("انتخاب عكس"));
    SpeedButton2->setFocusPolicy(Qt::NoFocus);
    auto *photoRow = new QHBoxLayout;
    photoRow->addWidget(teacherLabel("انتخاب عكس", page1));
    photoRow->addWidget(SpeedButton2);
    auto *photo = new QVBoxLayout;
    photo->addWidget(Image1, 0, Qt::AlignHCenter);
    photo->addLayout(photoRow);
    photo->addStretch();
    // The photo column spans grid rows 0 to 8 on the third column.
    grid->addLayout(photo, 0, 2, 9, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(11, 1);

    // --- "اطلاعات تكميلي" -------------------------------------------------------
    auto *page2 = new QWidget;
    page2->setObjectName(frmAnsTeacherDefText("TabSheet2"));
    PageControl1->addTab(page2, frmAnsTeacherDefText("اطلاعات تكميلي"));
    auto *grid2 = new QGridLayout(page2);
    DBEditTel1 = new TKvpDBEdit(page2);
    DBEditTel1->setObjectName(frmAnsTeacherDefText("DBEditTel1"));
    DBEditTel2 = new TKvpDBEdit(page2);
    DBEditTel2->setObjectName(frmAnsTeacherDefText("DBEditTel2"));
    DBMemoAddress = new TKvpDBMemo(page2);
    DBMemoAddress->setObjectName(frmAnsTeacherDefText("DBMemoAddress"));
    grid2->addWidget(teacherLabel("تلفن 1 :", page2), 0, 0);
    grid2->addWidget(DBEditTel1, 0, 1);
    grid2->addWidget(teacherLabel("تلفن 2 :", page2), 1, 0);
    grid2->addWidget(DBEditTel2, 1, 1);
    auto *addressLabel = teacherLabel("آدرس :", page2);
    addressLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid2->addWidget(addressLabel, 2, 0);
    grid2->addWidget(DBMemoAddress, 2, 1);
    grid2->setColumnStretch(1, 1);
    grid2->setRowStretch(3, 1);
    m_binder->bind(DBEditTel1, frmAnsTeacherDefText("Tel1"));
    m_binder->bind(DBEditTel2, frmAnsTeacherDefText("Tel2"));
    m_binder->bind(DBMemoAddress, frmAnsTeacherDefText("Address"));

    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmAnsTeacherDef::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmAnsTeacherDef::SpeedButton2Click);
    connect(BtnReshte, &QToolButton::clicked, this, &TFrmAnsTeacherDef::BtnReshteClick);
    // The note follows the box whether the user ticks it or a row loads.
    connect(DBCheckBox2, &QCheckBox::toggled, this, &TFrmAnsTeacherDef::DBCheckBox2Click);

    resize(620, 430);
}

TFrmAnsTeacherDef::~TFrmAnsTeacherDef() = default;

QString TFrmAnsTeacherDef::EmptyBirthText()
{
    // Must equal the mask box's displayText when no digit has been typed.
    return frmAnsTeacherDefText("13  /  /  ");
}

QString TFrmAnsTeacherDef::MemberCodeText(const QVariant &code)
{
    // Null gives an empty string, which callers treat as having no code.
    if (code.isNull())
        return QString();
    bool ok = false;
    const double d = code.toDouble(&ok);
    if (!ok)
        return code.toString().trimmed();
    // Numeric codes print without a decimal part when there is none: 1234.0 gives "1234", so the
    // photo is 1234.jpg; 12.5 stays "12.5".
    return QString::number(d, 'f', QLocale::FloatingPointShortest);
}

QString TFrmAnsTeacherDef::PhotoFileName(const QString &code)
{
    // The code is trimmed, so stray blanks never reach the file name.
    return ProgramFolder::file(frmAnsTeacherDefText("pPrsImage/") + code.trimmed() + frmAnsTeacherDefText(".jpg"));
}

bool TFrmAnsTeacherDef::SavePhotoFile(const QString &source, const QString &code, QString *error)
{
    // The format is read before read(), which consumes the file; a file that is no readable image
    // is refused before anything is written.
    QImageReader reader(source);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull()) {
        *error = frmAnsTeacherDefText("فايل انتخاب شده تصوير قابل قبولي نيست :") + frmAnsTeacherDefText("\n") + source;
        return false;
    }
    const QString target = PhotoFileName(code);
    const auto failed = [&] {
        *error = frmAnsTeacherDefText("عكس ذخيره نشد :") + frmAnsTeacherDefText("\n") + target;
        return false;
    };
    // Creates the photo folder when it is missing.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return failed();
    // The new file replaces the old one only once it is complete.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return failed();
    // A JPEG source is copied byte for byte, keeping its own encoding; any other format is
    // re-encoded as JPEG at quality 90.
    if (format == "jpeg") {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly) || out.write(in.readAll()) != in.size())
            return failed();
    } else if (!image.save(&out, "JPG", 90)) {
        return failed();
    }
    // commit() replaces the target; on failure, failed() fills the error and returns false.
    return out.commit() || failed();
}

bool TFrmAnsTeacherDef::isNewRecord() const
{
    const TDataSet *qr = controlQuery();
    // A row counts as new while being inserted, or while its status in the data set is still
    // Inserted.
    return qr->isActive()
        && (qr->state() == TDataSet::Insert
            || (qr->currentRow() >= 0 && qr->rowStatus(qr->currentRow()) == TDataSet::Inserted));
}

void TFrmAnsTeacherDef::FormShow()
{
    // The base show runs first, so the state checked next is the one it left.
    TFrmListMain::FormShow();
    PageControl1->setCurrentIndex(0);
    TDataSet *qr = controlQuery();
    if (qr->state() == TDataSet::Insert) {
        qr->setValue(frmAnsTeacherDefText("SMSFlag"), 0);
        qr->setValue(frmAnsTeacherDefText("Disable"), 0);
    }
    fillBirthDate();
    showPhoto();
    updateSmsNote();
    DBEditFamily->setFocus();
}

void TFrmAnsTeacherDef::fillBirthDate()
{
    const TDataSet *qr = controlQuery();
    // A closed query or no current row gives a null date, which takes the same IsZeroDate path.
    const QDateTime birth = qr->isActive() && qr->currentRow() >= 0 ? qr->value(frmAnsTeacherDefText("BirthDate")).toDateTime()
                                                                    : QDateTime();
    if (IsZeroDate(birth)) {
        DateEditBirth->setDateTextValue(BlankDateMask());
        EdtMaskBirth->setText(QString());
        return;
    }
    QString text = DateToJalaliStr(birth);
    // The direction mark is stripped so the mask box and the picker get plain digits and slashes.
    text.remove(RightToLeftMark);
    DateEditBirth->setDateTextValue(text);
    EdtMaskBirth->setText(text);
}

void TFrmAnsTeacherDef::showPlaceholder()
{
    Image1->setPixmap(QPixmap::fromImage(m_placeholder));
}

void TFrmAnsTeacherDef::showPhoto()
{
    const TDataSet *qr = controlQuery();
    const QString code = qr->isActive() && qr->currentRow() >= 0 ? MemberCodeText(qr->value(frmAnsTeacherDefText("Code"))) : QString();
    QImage photo;
    if (!code.isEmpty()) {
        const QString file = PhotoFileName(code);
        if (QFileInfo::exists(file))
            photo.load(file);
    }
    if (photo.isNull()) {
        showPlaceholder();
        return;
    }
    // Drawn onto a copy of the placeholder, so margins stay grey: a 300×300 photo scales to
    // 120×120 and sits at (0,15), with 15-pixel bands above and below.
    QImage shown = m_placeholder;
    QPainter p(&shown);
    const QImage scaled = photo.scaled(PhotoWidth, PhotoHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage((PhotoWidth - scaled.width()) / 2, (PhotoHeight - scaled.height()) / 2, scaled);
    p.end();
    Image1->setPixmap(QPixmap::fromImage(shown));
}

bool TFrmAnsTeacherDef::BtnSaveClick()
{
    TDataSet *qr = controlQuery();
    // With no row the base save decides what happens.
    if (!qr->isActive() || qr->currentRow() < 0)
        return TFrmListMain::BtnSaveClick();
    // The fixed fields below need edit state.
    if (qr->state() == TDataSet::Browse)
        qr->edit();
    // Set before validation, so a refused save still leaves these values in the edit buffer.
    qr->setValue(frmAnsTeacherDefText("PersonType"), 1);
    qr->setValue(frmAnsTeacherDefText("Center_Ref"), LoginContext().CenterId);

    const QString code = KvpDBEdit3->text().trimmed();
    if (code.isEmpty()) {
        MessageDlgPersian(QString(), frmAnsTeacherDefText("ابتدا كد پرسنلي را وارد نماييد"), mbOK, mtWarning);
        KvpDBEdit3->setFocus();
        return false;
    }
    const QVariant id = qr->value(frmAnsTeacherDefText("Student_Id"));
    // 0 when the row has no id yet.
    const int studentRef = id.isNull() ? 0 : id.toInt();

    TDataSet *dup = DMAnsMain->qrDupPersonCode;
    dup->close();
    // The code box accepts only digits, so the text converts to a number.
    dup->setParam(frmAnsTeacherDefText("Ar_Code"), code.toDouble());
    dup->setParam(frmAnsTeacherDefText("Ar_Student_Ref"), studentRef);
    dup->setParam(frmAnsTeacherDefText("Ar_PersonType"), 1);
    // A failing check query stops the save with an error; nothing is written.
    if (!dup->open()) {
        MessageDlgPersian(QString(), frmAnsTeacherDefText("اشکال در ذخيره اطلاعات !"), mbOK, mtError);
        return false;
    }
    const bool codeTaken = !dup->isEmpty();
    dup->close();
    if (codeTaken) {
        MessageDlgPersian(frmAnsTeacherDefText("هشدار"), frmAnsTeacherDefText("كد عضويت تكراري است"), mbOK, mtWarning);
        KvpDBEdit3->setFocus();
        return false;
    }

    // The card is checked only when not blank, so empty cards never clash.
    if (!DBEditKart->text().trimmed().isEmpty()) {
        TDataSet *kart = DMAnsMain->qrDupPersonKart;
        kart->close();
        kart->setParam(frmAnsTeacherDefText("Ar_Kart"), DBEditKart->text());
        kart->setParam(frmAnsTeacherDefText("Ar_Student_Ref"), studentRef);
        if (!kart->open()) {
            MessageDlgPersian(QString(), frmAnsTeacherDefText("اشکال در ذخيره اطلاعات !"), mbOK, mtError);
            return false;
        }
        if (!kart->isEmpty()) {
            kart->close();
            MessageDlgPersian(frmAnsTeacherDefText("هشدار"), frmAnsTeacherDefText("شماره كارت حضور و غياب تكراري است"), mbOK, mtWarning);
            DBEditKart->setFocus();
            return false;
        }
        kart->close();
    }

    // The birth date as typed; a date that does not exist is not saved as
    // some other day.
    const QString birthText = EdtMaskBirth->displayText();
    // An untouched mask stores the zero date; any other text must convert exactly.
    if (birthText == EmptyBirthText()) {
        qr->setValue(frmAnsTeacherDefText("BirthDate"), ZeroDateTime());
    } else {
        bool ok = false;
        const QDateTime birth = JalaliStrToDate(birthText, &ok);
        // A conversion that fails or yields a null date keeps the record unsaved and puts the
        // caret back in the date box.
        if (!ok || birth.isNull()) {
            MessageDlgPersian(QString(), frmAnsTeacherDefText("تاريخ تولد صحيح نمي باشد"), mbOK, mtWarning);
            EdtMaskBirth->setFocus();
            return false;
        }
        qr->setValue(frmAnsTeacherDefText("BirthDate"), birth);
    }
    return TFrmListMain::BtnSaveClick();
}

void TFrmAnsTeacherDef::BtnNewClick()
{
    // The base creates the row first; then the flags are cleared on the new row.
    TFrmListMain::BtnNewClick();
    TDataSet *qr = controlQuery();
    if (qr->isActive() && qr->state() == TDataSet::Insert) {
        qr->setValue(frmAnsTeacherDefText("Disable"), 0);
        qr->setValue(frmAnsTeacherDefText("SMSFlag"), 0);
    }
    // A new row has no code yet, so no photo file can match it.
    showPlaceholder();
    EdtMaskBirth->setText(QString());
    DateEditBirth->setDateTextValue(BlankDateMask());
    PageControl1->setCurrentIndex(0);
    DBEditFamily->setFocus();
}

void TFrmAnsTeacherDef::SpeedButton1Click()
{
    // The picker works on the hidden date edit; its text is read back afterwards.
    PickDateForEdit(DateEditBirth);
    const QString picked = DateEditBirth->text();
    bool ok = false;
    const QDateTime date = JalaliStrToDate(picked, &ok);
    // Text that does not convert, or a zero date, leaves both the record and the mask box
    // unchanged.
    if (!ok || IsZeroDate(date))
        return;
    TDataSet *qr = controlQuery();
    if (qr->isActive() && qr->currentRow() >= 0) {
        if (qr->state() == TDataSet::Browse)
            qr->edit();
        qr->setValue(frmAnsTeacherDefText("BirthDate"), date);
    }
    EdtMaskBirth->setFocus();
    EdtMaskBirth->setCursorPosition(1);
    EdtMaskBirth->setText(picked);
}

void TFrmAnsTeacherDef::SpeedButton2Click()
{
    // The photo file is named by the saved code, so a row not yet saved cannot take one.
    if (isNewRecord()) {
        MessageDlgPersian(QString(), frmAnsTeacherDefText("ابتدا اطلاعات را ذخيره نماييد"), mbOK, mtWarning);
        return;
    }
    const TDataSet *qr = controlQuery();
    if (!qr->isActive() || qr->currentRow() < 0)
        return;
    const QString code = MemberCodeText(qr->value(frmAnsTeacherDefText("Code")));
    if (code.isEmpty()) {
        MessageDlgPersian(QString(), frmAnsTeacherDefText("ابتدا كد پرسنلي را وارد نماييد"), mbOK, mtWarning);
        return;
    }
    // An empty name means the chooser was cancelled.
    const QString file = photoChooser()(this);
    if (file.isEmpty())
        return;
    QString error;
    if (!SavePhotoFile(file, code, &error)) {
        MessageDlgPersian(QString(), error, mbOK, mtError);
        return;
    }
    showPhoto();
}

void TFrmAnsTeacherDef::BtnReshteClick()
{
    // The job list is reopened after the call returns, so the lookup shows any job defined there.
    ShowFormByClassWithTag(frmAnsTeacherDefText("TFrmAnsJobDef"), 0);
    TDataSet *jobs = DMAnsMain->qrJobList;
    jobs->close();
    jobs->open();
}

void TFrmAnsTeacherDef::DBCheckBox2Click()
{
    updateSmsNote();
}

void TFrmAnsTeacherDef::updateSmsNote()
{
    LblSmsOnly->setVisible(DBCheckBox2->isChecked());
}

bool TFrmAnsTeacherDef::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EdtMaskBirth) {
        if (event->type() == QEvent::FocusIn) {
            // After the fixed "13" of the year, once the click has placed the caret.
            QTimer::singleShot(0, EdtMaskBirth, [this] { EdtMaskBirth->setCursorPosition(2); });
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Ctrl+Enter opens the date picker and the key goes no further.
            if (enter && (key->modifiers() & Qt::ControlModifier)) {
                SpeedButton1Click();
                return true;
            }
            // A plain Enter moves focus to the next control instead of reaching the box.
            if (enter && KvpFocus::isEnter(key)) {
                KvpFocus::next(EdtMaskBirth);
                return true;
            }
        }
    }
    return TFrmListMain::eventFilter(watched, event);
}
