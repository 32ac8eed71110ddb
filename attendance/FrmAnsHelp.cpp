/*
 * Shows a frameless, read-only note in tooltip colours that lists the placeholders an attendance
 * message may contain, followed by a sample message. HelpText builds the text once, when the
 * dialog is made.
 */
#include "FrmAnsHelp.h"

#include <QPlainTextEdit>
#include <QToolTip>
#include <QVBoxLayout>

TFrmAnsHelp::TFrmAnsHelp(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmAnsHelp"));
    setLayoutDirection(Qt::RightToLeft);
    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    Memo->setPlainText(HelpText());
    QPalette pal = Memo->palette();
    // Base and text colours are copied from the tooltip palette, so the box looks like a tooltip.
    pal.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Text, QToolTip::palette().color(QPalette::ToolTipText));
    Memo->setPalette(pal);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Memo);
    resize(460, 300);
}

QString TFrmAnsHelp::HelpText()
{
    // The lines are joined with newlines, and each empty entry gives one blank line, so two blank
    // lines stand before the example.
    return QStringList{QStringLiteral("*ن* به جاي نام"),
                       QStringLiteral("*ف* به جاي نام خانوادگي"),
                       QStringLiteral("*د* به جاي مدت زمان تاخير يا تعجيل"),
                       QStringLiteral("*ت* تاريخ"),
                       QStringLiteral("*و* ساعت ورود"),
                       QStringLiteral("*خ* ساعت خروج"),
                       QStringLiteral("............................................................"),
                       QString(),
                       QString(),
                       QStringLiteral("مثال : ولي گرامي دانش آموز *ن* *ف* فرزند شما در تاريخ *ت* "),
                       QStringLiteral("ساعت *و* وارد مدرسه شده و *د* دقيقه تاخير داشته است "),
                       QString(),
                       QStringLiteral("سيستم هوشمند مدرسه تاويلو")}
        .join(QLatin1Char('\n'));
}
