/*
 * Runs the upgrade dialog. One second after it is shown, Timer1Timer checks the address from
 * InitPrg.ini and the publisher key, then asks TProgramUpdater to check the signed information
 * file. The updater's signals drive the window: each outcome that ends the check writes to
 * RichEdit1 and sets m_finished, while beginUpgrade starts a six-step countdown on m_countdown
 * whose last step switches to the second page and calls download(). Per-file signals fill the
 * second page's labels and progress bar, and endUpgrade records whether the files were staged.
 * done() and the destructor stop the timers and the updater so that no signal reaches a closing
 * window.
 */
#include "FrmUpgradeIVR.h"

#include "IniFile.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "ProgramUpdater.h"
#include "ProgramVersion.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Returns a reference to one function-local static, so SetCountdownStepMs changes the step for
// every later countdown; it starts at 1000 ms, which puts about six seconds between BeginUpgrade
// and the download.
int &upgradeCountdownStepMs()
{
    static int ms = 1000;
    return ms;
}
// Appended rather than set on noUpdateAvailable, so it follows whatever RichEdit1 already shows.
const QString UpgradeNoNewer = QStringLiteral("نرم افزار شما آخرين نگارش مي باشد. و نيازي به بروزرساني نيست!");
}

QString TFrmUpgradeIVR::NoAddressText()
{
    return QStringLiteral("آدرس بروزرساني تعيين نشده است. آدرس فايل اطلاعات نگارش جديد را در فايل InitPrg.ini کنار برنامه،"
                          " در بخش [Upgrade] با کليد Address وارد کنيد.");
}

QString TFrmUpgradeIVR::BadAddressText()
{
    return QStringLiteral("آدرس بروزرساني در فايل InitPrg.ini معتبر نيست؛ آدرس بايد با http:// يا https:// شروع شود.");
}

QString TFrmUpgradeIVR::NotSetUpText()
{
    return QStringLiteral("بروزرساني برنامه راه اندازي نشده است: کليد عمومي ناشر (فايل UpgradeKey.pub کنار برنامه)"
                          " وجود ندارد.");
}

QString TFrmUpgradeIVR::NotSignedText()
{
    return QStringLiteral("امضاي فايل اطلاعات نگارش جديد معتبر نيست؛ هيچ فايلي دريافت و نصب نشد.");
}

// Takes effect at the next BeginUpgrade; a countdown already running keeps the interval it was
// started with.
void TFrmUpgradeIVR::SetCountdownStepMs(int ms) { upgradeCountdownStepMs() = ms; }

QString TFrmUpgradeIVR::InformationAddress()
{
    // Read afresh through TIniFile on every call, so a changed setting is seen at the next
    // showing; trimming makes an entry of only spaces count as empty in Timer1Timer.
    return TIniFile(ProgramFolder::path() + QStringLiteral("InitPrg.ini"))
        .readString(QStringLiteral("Upgrade"), QStringLiteral("Address"))
        .trimmed();
}

QString TFrmUpgradeIVR::FileNameFromUrl(const QString &url)
{
    // lastIndexOf gives -1 when there is no '/', so mid(0) returns the whole string, and a
    // trailing '/' gives an empty name. Example: "a/b/c.exe" gives "c.exe".
    return url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
}

TFrmUpgradeIVR::TFrmUpgradeIVR(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmUpgradeIVR"));
    setWindowTitle(QStringLiteral("دريافت نگارش جديد"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setLayoutDirection(Qt::RightToLeft);
    auto *outer = new QVBoxLayout(this);
    PageControl1 = new QStackedWidget;
    outer->addWidget(PageControl1);

    auto *page1 = new QWidget;
    auto *v1 = new QVBoxLayout(page1);
    RichEdit1 = new QTextEdit;
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    v1->addWidget(RichEdit1);
    // Disabled and hidden until BeginUpgrade shows it; it serves as the countdown display, and
    // CountdownStep rewrites its number.
    BtnUpdate = new QPushButton(QStringLiteral("بروزرساني 0"));
    BtnUpdate->setEnabled(false);
    BtnUpdate->hide();
    v1->addWidget(BtnUpdate);
    PageControl1->addWidget(page1);

    auto *page2 = new QWidget;
    auto *g = new QGridLayout(page2);
    auto *downloading = new QLabel(QStringLiteral("در حال دريافت فايل ها ..."));
    g->addWidget(downloading, 0, 0, 1, 2);
    lbFileTotal = new QLabel;
    lbFileName = new QLabel;
    // Only this label is switched back to left-to-right, so file paths read in their own order
    // inside the right-to-left window.
    lbFileName->setLayoutDirection(Qt::LeftToRight);
    lbSize = new QLabel;
    lbSpeed = new QLabel;
    lbZamanSepari = new QLabel;
    lbRemain = new QLabel;
    // Each caption and value pair becomes one grid row, starting at row 1 below the heading in row
    // 0; row keeps counting so the message, progress and button rows follow them.
    const QList<QPair<QString, QLabel *>> rows{{QStringLiteral("تعداد فايل ها :"), lbFileTotal},
                                               {QStringLiteral("نام فايل :"), lbFileName},
                                               {QStringLiteral("سايز :"), lbSize},
                                               {QStringLiteral("سرعت انتقال :"), lbSpeed},
                                               {QStringLiteral("زمان سپري شده :"), lbZamanSepari},
                                               {QStringLiteral("زمان باقيمانده :"), lbRemain}};
    int row = 1;
    for (const auto &[caption, label] : rows) {
        // Numbers and file names stand beside their captions, not across the window.
        label->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(new QLabel(caption), row, 0);
        g->addWidget(label, row++, 1);
    }
    lbMessage = new QLabel;
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    lbMessage->setStyleSheet(QStringLiteral("color: blue;"));
    lbMessage->setWordWrap(true);
    g->addWidget(lbMessage, row++, 0, 1, 2);
    // Shows started/total; the fileStart handler rewrites it, e.g. "2/5" for the second of five
    // files.
    lbFileCountAz = new QLabel(QStringLiteral("1/1"));
    g->addWidget(lbFileCountAz, row, 0);
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setRange(0, 100);
    g->addWidget(ProgressBar1, row++, 1);
    BitBtn1 = new QPushButton(QStringLiteral("انصراف"));
    g->addWidget(BitBtn1, row++, 0);
    auto *note = new QLabel(QStringLiteral("لطفا قبل از بروز رساني ، نرم افزار امنيتي و يا آنتي ويروس خود را غير فعال نماييد."));
    note->setWordWrap(true);
    g->addWidget(note, row, 0, 1, 2);
    PageControl1->addWidget(page2);

    // Single-shot: showEvent restarts it each time, so the check runs once per showing, one second
    // after the window appears.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFrmUpgradeIVR::Timer1Timer);

    // A repeating timer whose interval BeginUpgrade sets; CountdownStep stops it after the sixth
    // tick.
    m_countdown = new QTimer(this);
    connect(m_countdown, &QTimer::timeout, this, &TFrmUpgradeIVR::CountdownStep);

    // Read once here; when it comes back empty, Timer1Timer refuses every check with NotSetUpText.
    m_key = TProgramUpdater::publisherKey(ProgramFolder::path());
    Updater = new TProgramUpdater(ProgramFolder::path(), ProgramVersion(), m_key, this);
    // Each outcome that ends a check without an upgrade sets m_finished, which tells done() that
    // there is nothing left to stop.
    connect(Updater, &TProgramUpdater::noUpdateAvailable, this, [this] {
        RichEdit1->append(UpgradeNoNewer);
        m_finished = true;
    });
    connect(Updater, &TProgramUpdater::noInfoFile, this, [this] {
        RichEdit1->setPlainText(QStringLiteral("اشکال سيستمي: فايل مادر يافت نشد."));
        m_finished = true;
    });
    connect(Updater, &TProgramUpdater::hostUnreachable, this, [this] {
        RichEdit1->setPlainText(QStringLiteral("ارتباط با سرور برقرار نيست"));
        m_finished = true;
    });
    connect(Updater, &TProgramUpdater::notSigned, this, [this] {
        RichEdit1->setPlainText(NotSignedText());
        m_finished = true;
    });
    connect(Updater, &TProgramUpdater::beginUpgrade, this, &TFrmUpgradeIVR::BeginUpgrade);
    // The two int arguments (index and count) are ignored; starts are counted in m_started, which
    // showEvent resets.
    connect(Updater, &TProgramUpdater::fileStart, this, [this](const QString &name, qint64 size, int, int) {
        lbFileName->setText(FileNameFromUrl(name));
        lbSize->setText(QString::number(size));
        ++m_started;
        lbFileCountAz->setText(QString::number(m_started) + QLatin1Char('/') + QString::number(m_fileCount));
    });
    connect(Updater, &TProgramUpdater::progress, this, [this](int percent, qint64 elapsedMs, qint64 remainingMs) {
        ProgressBar1->setValue(percent);
        // Milliseconds are shown as whole seconds, truncated: 2999 ms shows as 2.
        lbZamanSepari->setText(QString::number(elapsedMs / 1000) + QStringLiteral(" ثانيه"));
        lbRemain->setText(QString::number(remainingMs / 1000) + QStringLiteral(" ثانيه"));
    });
    connect(Updater, &TProgramUpdater::fileDone, this, [this](const QString &name) {
        lbMessage->setText(QStringLiteral("اتمام دريافت ") + FileNameFromUrl(name));
    });
    connect(Updater, &TProgramUpdater::lostFile, this, [this](const QString &name) {
        lbMessage->setText(QStringLiteral("فايل ") + FileNameFromUrl(name) + QStringLiteral(" يافت نشد."));
        // A file the server reports as gone shows size 0.
        lbSize->setText(QStringLiteral("0"));
    });
    connect(Updater, &TProgramUpdater::damagedFile, this, [this](const QString &name) {
        lbMessage->setText(QStringLiteral("فايل ") + FileNameFromUrl(name) + QStringLiteral(" سالم دريافت نشد."));
    });
    connect(Updater, &TProgramUpdater::notWritten, this, [this](const QString &name) {
        lbMessage->setText(QStringLiteral("فايل ") + FileNameFromUrl(name)
                           + QStringLiteral(" روي ديسک نوشته نشد؛ فضاي خالي ديسک را بررسي کنيد."));
    });
    connect(Updater, &TProgramUpdater::connectionLost, this, [this] { lbMessage->setText(QStringLiteral("قطع ارتباط")); });
    // Appends to the last message rather than replacing it, so the reason shown before the cancel
    // stays visible.
    connect(Updater, &TProgramUpdater::aborted, this, [this] {
        lbMessage->setText(lbMessage->text() + QLatin1Char('\n') + QStringLiteral("عمليات بروز رساني کنسل شد"));
        ProgressBar1->setValue(0);
        m_finished = true;
    });
    connect(Updater, &TProgramUpdater::endUpgrade, this, [this](bool staged) {
        m_finished = true;
        m_staged = staged;
        if (!staged) {
            // What did arrive is thrown away: a part of a version never runs.
            lbMessage->setText(lbMessage->text() + QLatin1Char('\n')
                               + QStringLiteral("همه فايل ها سالم دريافت نشد و بروز رساني انجام نشد."));
            return;
        }
        lbMessage->setText(QStringLiteral("پايان عمليات بروز رساني"));
        // Shown modally only when the whole set was renamed into the pending folder; until a later
        // start applies it, the set waits there.
        MessageDlgPersian(QString(),
                          QStringLiteral("نرم افزار با موفقيت بروزرساني شد.") + QLatin1Char('\n')
                              + QStringLiteral("نگارش جديد از اجراي بعدي برنامه به کار مي رود."),
                          mbOK, mtInformation);
    });
    // The cancel button goes straight to the updater; abort() stops the transfer, and its aborted
    // signal updates the page.
    connect(BitBtn1, &QPushButton::clicked, Updater, &TProgramUpdater::abort);
    resize(520, 360);
}

TFrmUpgradeIVR::~TFrmUpgradeIVR()
{
    // The updater goes after this window's labels: it must not report to them.
    Updater->disconnect(this);
    // stop() drops the running reply and removes the staging folder, so a partial set is not left
    // on disk.
    Updater->stop();
}

void TFrmUpgradeIVR::done(int result)
{
    // Closing ends whatever is under way: the check, the countdown or the transfer.
    Timer1->stop();
    m_countdown->stop();
    // m_finished marks that the updater has nothing running; only an unfinished check or transfer
    // is stopped here.
    if (!m_finished) {
        Updater->stop();
        m_finished = true;
    }
    QDialog::done(result);
}

// Each showing starts over on the first page with the file counter reset; Timer1 lets the window
// appear before the network check begins.
void TFrmUpgradeIVR::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    PageControl1->setCurrentIndex(0);
    BtnUpdate->hide();
    m_started = 0;
    Timer1->start();
}

void TFrmUpgradeIVR::Timer1Timer()
{
    const QString address = InformationAddress();
    // StrictMode makes QUrl reject malformed input instead of repairing it, so the isValid test
    // below catches it.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (address.isEmpty())
        RichEdit1->setPlainText(NoAddressText());
    else if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        RichEdit1->setPlainText(BadAddressText());
    else if (m_key.isEmpty())
        RichEdit1->setPlainText(NotSetUpText());
    else {
        // Cleared before check(); the updater's signals set it again when the check ends.
        m_finished = false;
        Updater->check(url);
        return;
    }
    m_finished = true;
}

void TFrmUpgradeIVR::BeginUpgrade(const QString &message, const QStringList &files)
{
    RichEdit1->setPlainText(message);
    // int() narrows qsizetype; the count is shown in lbFileTotal and is the total shown in
    // lbFileCountAz.
    m_fileCount = int(files.size());
    lbFileTotal->setText(QString::number(m_fileCount));
    BtnUpdate->show();
    // Six steps of the countdown, the window answering meanwhile; closing it stops them.
    m_pass = 0;
    m_countdown->start(upgradeCountdownStepMs());
}

void TFrmUpgradeIVR::CountdownStep()
{
    // Trace: m_pass 0 to 5 gives the texts 5, 4, 3, 2, 1, 0 on ticks one to six; after the sixth
    // tick m_pass is 6, so the countdown stops, page two is shown and the download starts.
    BtnUpdate->setText(QStringLiteral("بروزرساني ") + QString::number(5 - m_pass));
    if (++m_pass < 6)
        return;
    m_countdown->stop();
    PageControl1->setCurrentIndex(1);
    Updater->download();
}

bool TFrmUpgradeIVR::countingDown() const
{
    // Reads the timer itself, so it is false again once CountdownStep has stopped it or done() has
    // closed the window.
    return m_countdown->isActive();
}
