/*
 * Builds a right-to-left about dialog in code: a header row with the logo and title, a black band
 * with the legal notice, and a framed panel. The panel's picture is loaded each time the dialog is
 * shown, with a message in its place when it cannot be loaded. Any key, or a click on bare window
 * area, closes the dialog.
 */
#include "FrmAnsAbout.h"

#include "AgentResource.h"
#include "ProgramFolder.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
// The source literals are UTF-8, so the Persian texts are decoded with fromUtf8.
QString frmAnsAboutText(const char *text) { return QString::fromUtf8(text); }
}

TFrmAnsAbout::TFrmAnsAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(frmAnsAboutText("FrmAnsAbout"));
    setWindowTitle(frmAnsAboutText("درباره ما"));
    // Title bar, system menu and close button only; no minimize or maximize button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setLayoutDirection(Qt::RightToLeft);

    auto *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    Image4 = new QLabel;
    Image4->setObjectName(frmAnsAboutText("Image4"));
    QPixmap logo;
    // A missing or unreadable logo leaves Image4 empty; a loaded one is scaled to 64 pixels high,
    // keeping its aspect ratio.
    if (logo.load(ProgramFolder::file(frmAnsAboutText("pSysImage/Logo.png"))))
        Image4->setPixmap(logo.scaledToHeight(64, Qt::SmoothTransformation));
    top->addWidget(Image4, 0, Qt::AlignRight | Qt::AlignTop);   // right: the start of a right-to-left row
    auto *title = new QLabel(frmAnsAboutText("نرم افزار هاي جامع و يکپارچه مدرسه تاويلو"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    title->setFont(big);
    top->addWidget(title, 1);
    column->addLayout(top);

    Label2 = new QLabel(frmAnsAboutText("اين نرم افزار بر پايه قانون حمايت از حقوق پديدآورندگان نرم افزارهاي رايانه اي حمايت مي شود. "
                          "هرگونه تکثير، فروش يا واگذاري آن بدون اجازه کتبي پديدآورنده ممنوع است و پيگرد قانوني دارد."));
    Label2->setObjectName(frmAnsAboutText("Label2"));
    Label2->setWordWrap(true);
    // Without autoFillBackground the black Window color would not be painted behind the white
    // text.
    Label2->setAutoFillBackground(true);
    Label2->setMargin(8);
    QPalette band = Label2->palette();
    band.setColor(QPalette::Window, Qt::black);
    band.setColor(QPalette::WindowText, Qt::white);
    Label2->setPalette(band);
    column->addWidget(Label2);

    auto *panel = new QFrame;
    panel->setObjectName(frmAnsAboutText("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *lower = new QVBoxLayout(panel);
    Image1 = new QLabel;
    Image1->setObjectName(frmAnsAboutText("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    // The minimum size keeps room for the picture even when none loads.
    Image1->setMinimumSize(360, 180);
    lbMessage = new QLabel;
    lbMessage->setObjectName(frmAnsAboutText("lbMessage"));
    lbMessage->setAlignment(Qt::AlignCenter);
    lower->addWidget(Image1);
    lower->addWidget(lbMessage);
    column->addWidget(panel);
}

void TFrmAnsAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QPixmap picture;
    // Loaded on every show, so a picture that becomes available is picked up the next time; on
    // success any earlier missing-picture text is cleared.
    if (LoadAgentBitmap(frmAnsAboutText("About"), &picture)) {
        Image1->setPixmap(picture);
        lbMessage->clear();
    } else {
        lbMessage->setText(AgentMissingText());
    }
}

// Any key closes the dialog, Escape and Enter included, and the event is not passed on.
void TFrmAnsAbout::keyPressEvent(QKeyEvent *)
{
    close();
}

void TFrmAnsAbout::mousePressEvent(QMouseEvent *event)
{
    // Only the window's own surface, not its panel, pictures or labels.
    if (!childAt(event->position().toPoint()))
        close();
}
