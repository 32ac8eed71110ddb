/*
 * Builds the support-ticket dialog as two tabs. One tab composes a ticket: title, name, text,
 * mobile and email, then three fixed notes and a send button. The other takes a tracking code and
 * has a button to fetch its answer. The dialog lays out right to left and deletes itself when
 * closed.
 */
#include "FrmAnsTicket.h"

#include "KvpEditBox.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

TFrmAnsTicket::TFrmAnsTicket(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAnsTicket"));
    setWindowTitle(QStringLiteral("ارسال تيکت"));
    setLayoutDirection(Qt::RightToLeft);
    // Because of WA_DeleteOnClose, a plain pointer to the dialog dangles once it closes, so anyone
    // holding one must check it, for instance through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *tabs = new QTabWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);

    // The tab pages start without a parent. addTab reparents each one to the tab widget, which
    // then owns it.
    auto *send = new QWidget;
    auto *form = new QFormLayout(send);
    // The TKvpEditBox widgets are stored in QLineEdit members, so the class must convert to
    // QLineEdit.
    edtTitle = new TKvpEditBox(send);
    form->addRow(QStringLiteral("عنوان سوال / مشکل :"), edtTitle);
    edtName = new TKvpEditBox(send);
    form->addRow(QStringLiteral("نام شما :"), edtName);
    edtText = new QTextEdit(send);
    form->addRow(QStringLiteral("متن :"), edtText);
    edtMobile = new TKvpEditBox(send);
    form->addRow(QStringLiteral("تلفن همراه شما :"), edtMobile);
    edtEmail = new TKvpEditBox(send);
    form->addRow(QStringLiteral("آدرس ايميل :"), edtEmail);
    // Each note becomes a full-width row with no label.
    for (const QString &note : {QStringLiteral("لطفا قبل از ارسال از اتصال سيستم خود به اينترنت مطمئن شويد"),
                                QStringLiteral("از ارسال تيکت تکراري خود داري کنيد"),
                                QStringLiteral("کليه اطلاعات بالا را وارد نماييد")})
        form->addRow(new QLabel(note, send));
    BtnSend = new QPushButton(QStringLiteral("ارسال تيکت"), send);
    form->addRow(BtnSend);
    tabs->addTab(send, QStringLiteral("ارسال سوال / مشکل"));

    auto *track = new QWidget;
    auto *trackForm = new QFormLayout(track);
    edtTrack = new TKvpEditBox(track);
    trackForm->addRow(QStringLiteral("کد رهگيري تيکت را وارد نماييد :"), edtTrack);
    BtnAnswer = new QPushButton(QStringLiteral("دريافت پاسخ"), track);
    trackForm->addRow(BtnAnswer);
    tabs->addTab(track, QStringLiteral("رهگيري تيکت"));
}
