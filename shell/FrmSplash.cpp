/*
 * Shows a frameless, fixed-size splash window that closes itself. On show, it centres on the
 * screen and fits the agent picture into the room the layout leaves; without the picture it shows
 * a message instead. It then resets the gauge, starts the timer and writes the version. Each tick
 * adds 20 to the gauge, and the tick that reaches 100 stops the timer and accepts the window. With
 * the default 1000 ms step, that takes five ticks, or about five seconds. Closing the window stops
 * the timer.
 */
#include "FrmSplash.h"

#include "AgentResource.h"
#include "ProgramVersion.h"

#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Shared by every splash window and read on each show.
int g_tick = 1000;
QString frmSplashText(const char *text) { return QString::fromUtf8(text); }
}

// Zero or a negative step falls back to 1000 ms.
void TFrmSplash::setTickInterval(int ms) { g_tick = ms > 0 ? ms : 1000; }
int TFrmSplash::tickInterval() { return g_tick; }

TFrmSplash::TFrmSplash(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(428, 308);
    // The window is not deleted on close, so the caller's object outlives it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    Image1 = new QLabel(this);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumHeight(200);
    auto *title = new QLabel(frmSplashText("نرم افزار هاي جامع و يکپارچه مدرسه تاويلو"), this);
    title->setAlignment(Qt::AlignCenter);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    title->setFont(big);
    auto *verCaption = new QLabel(frmSplashText("نگارش :"), this);
    lbVer = new QLabel(this);
    lbVer->setLayoutDirection(Qt::LeftToRight);
    lbMessage = new QLabel(this);
    lbMessage->setAlignment(Qt::AlignCenter);
    lbMessage->setStyleSheet(QStringLiteral("color: maroon;"));
    Gauge1 = new QProgressBar(this);
    Gauge1->setRange(0, 100);
    Gauge1->setTextVisible(false);
    Gauge1->setFixedHeight(6);

    auto *version = new QHBoxLayout;
    version->addWidget(verCaption);
    version->addWidget(lbVer);
    version->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Image1, 1);
    layout->addWidget(title);
    layout->addWidget(lbMessage);
    layout->addLayout(version);
    layout->addWidget(Gauge1);
    setStyleSheet(QStringLiteral("TFrmSplash { background: white; border: 1px solid #1f4e8c; }"));

    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, &TFrmSplash::Timer1Timer);
}

void TFrmSplash::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    QPixmap picture;
    if (!LoadAgentBitmap(QStringLiteral("Splash"), &picture))
        lbMessage->setText(AgentMissingText());
    else {
        // Fitted into the room the laid-out window leaves it, never enlarged.
        layout()->activate();
        // For example, a 400x200 room and a 300x400 picture bound the room to 300x200, and keeping
        // the aspect ratio gives 150x200.
        const QSize room = Image1->contentsRect().size().boundedTo(picture.size());
        Image1->setPixmap(picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // Reset on every show, so a second show starts again from zero.
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Timer1->start(g_tick);
    lbVer->setText(ProgramVersion());
}

void TFrmSplash::Timer1Timer()
{
    // Goes 0, 20, 40, 60, 80 and reaches 100 on the fifth tick.
    Gauge1->setValue(qMin(100, Gauge1->value() + 20));
    if (Gauge1->value() >= 100) {
        Timer1->stop();
        accept();
    }
}

void TFrmSplash::closeEvent(QCloseEvent *event)
{
    // Stopped here so that no later tick can accept a window that is already closed.
    Timer1->stop();
    QDialog::closeEvent(event);
}
