/*
 * Writes invitation letters to the parents of marked students. The top shows the letter head as it
 * prints (server date, school name, emblem); below it are the number, title, body, optional
 * closing text, optional signer and an emblem toggle. FormShow fills the head and allows template
 * editing only to admins. Print and Edit both rebuild the report through PrepareReport and then
 * show it or open it for design, so each click uses the current field values. PrepareReport fills
 * the template's text fields and hides the closing and signer lines when their boxes are unticked.
 */
#include "FrmAnsRepDavatNameh.h"

#include "DataSet.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "RecordsPrinting.h"
#include "Report.h"
#include "ReportDataSource.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmAnsRepDavatNameh::TFrmAnsRepDavatNameh(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(QStringLiteral("FrmAnsRepDavatNameh"));
    setWindowTitle(QStringLiteral("چاپ دعوت نامه اولياء"));
    HelpPage = QStringLiteral("Rep_DavatName.html");
    resize(980, 600);

    auto *client = new QVBoxLayout(ClientPanel);
    // The letter head as it prints.
    auto *head = new QHBoxLayout;
    ImageArmPreview = new QLabel(ClientPanel);
    ImageArmPreview->setFixedSize(56, 56);
    ImageArmPreview->setScaledContents(true);
    auto *headText = new QVBoxLayout;
    auto *bismillah = new QLabel(QStringLiteral("بسمه تعالي"), ClientPanel);
    bismillah->setAlignment(Qt::AlignCenter);
    lbCenter = new QLabel(ClientPanel);
    lbCenter->setAlignment(Qt::AlignCenter);
    headText->addWidget(bismillah);
    headText->addWidget(lbCenter);
    lbDate = new QLabel(ClientPanel);
    lbDate->setObjectName(QStringLiteral("lbDate"));
    head->addWidget(lbDate);
    head->addLayout(headText, 1);
    head->addWidget(ImageArmPreview);
    client->addLayout(head);

    auto *form = new QFormLayout;
    EdtNumber = new TKvpEditBox(ClientPanel);
    EdtNumber->setObjectName(QStringLiteral("EdtNumber"));
    form->addRow(QStringLiteral("شماره :"), EdtNumber);
    EdtTitle = new TKvpEditBox(ClientPanel);
    EdtTitle->setObjectName(QStringLiteral("EdtTitle"));
    form->addRow(QStringLiteral("عنوان نامه :"), EdtTitle);
    Memo1 = new QPlainTextEdit(ClientPanel);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    form->addRow(QStringLiteral("متن ارسالي "), Memo1);
    cbEnd = new QCheckBox(QStringLiteral("متن پاياني"), ClientPanel);
    cbEnd->setObjectName(QStringLiteral("cbEnd"));
    EdtEnd = new TKvpEditBox(ClientPanel);
    EdtEnd->setObjectName(QStringLiteral("EdtEnd"));
    form->addRow(cbEnd, EdtEnd);
    cbEmza = new QCheckBox(QStringLiteral("صاحب امضا"), ClientPanel);
    cbEmza->setObjectName(QStringLiteral("cbEmza"));
    EdtEmza = new TKvpEditBox(ClientPanel);
    EdtEmza->setObjectName(QStringLiteral("EdtEmza"));
    form->addRow(cbEmza, EdtEmza);
    cbArm = new QCheckBox(QStringLiteral("نمايش آرم مدرسه"), ClientPanel);
    cbArm->setObjectName(QStringLiteral("cbArm"));
    // The emblem is shown by default; FormShow calls showEmblem so the preview matches this state.
    cbArm->setChecked(true);
    form->addRow(cbArm);
    client->addLayout(form, 1);

    auto *buttons = new QHBoxLayout;
    BtnPrint = new QPushButton(QStringLiteral("چاپ دعوت نامه"), ClientPanel);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    BtnEdit = new QPushButton(QStringLiteral("ويرايش"), ClientPanel);
    BtnEdit->setObjectName(QStringLiteral("BtnEdit"));
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnEdit);
    buttons->addStretch();
    client->addLayout(buttons);

    connect(cbArm, &QCheckBox::toggled, this, &TFrmAnsRepDavatNameh::showEmblem);
    // The report is built again on every click, so text changed since the last print is used.
    connect(BtnPrint, &QPushButton::clicked, this, [this] {
        PrepareReport();
        ShowOrDesignReport(frxReport, this, false);
    });
    connect(BtnEdit, &QPushButton::clicked, this, [this] {
        PrepareReport();
        ShowOrDesignReport(frxReport, this, true);
    });
}

void TFrmAnsRepDavatNameh::FormShow()
{
    TFrmListStd::FormShow();
    // Only an admin login can open the template for design.
    BtnEdit->setEnabled(LoginContext().IsAdmin != 0);
    lbDate->setText(ServerDateText());
    const auto school = CurrentSchoolData();
    // The first school row is made current before its name is read; with no rows the school label
    // stays empty.
    if (school->rowCount() > 0) {
        school->setCurrentRow(0);
        lbCenter->setText(school->value(QStringLiteral("CenterName")).toString().trimmed());
    }
    showEmblem();
}

void TFrmAnsRepDavatNameh::showEmblem()
{
    // An unticked box, or no Arm.jpg found, gives an empty pixmap, which clears the preview.
    const QString file = cbArm->isChecked() ? TReport::findProgramFile(QStringLiteral("Arm.jpg")) : QString();
    ImageArmPreview->setPixmap(file.isEmpty() ? QPixmap() : QPixmap(file));
}

void TFrmAnsRepDavatNameh::PrepareReport()
{
    PrintSelectionQuery();
    frxReport = new TReport(this);
    frxReport->loadTemplate(QStringLiteral("DavatName"));
    // The school data goes into a unique_ptr, so the report takes ownership of it; the student
    // query is passed as a plain pointer.
    frxReport->addDataset(QStringLiteral("FrxCenter"), std::unique_ptr<TReportDataSource>(CurrentSchoolData()));
    frxReport->addDataset(QStringLiteral("FrxDBReport"), ownQuery());
    frxReport->setText(QStringLiteral("MemoFirst"), EdtTitle->text());
    frxReport->setText(QStringLiteral("MemoBody"), Memo1->toPlainText());
    frxReport->setText(QStringLiteral("MemoEnd"), EdtEnd->text());
    // The closing and signer texts are filled even when hidden; only their visibility follows the
    // check boxes.
    frxReport->setVisible(QStringLiteral("MemoEnd"), cbEnd->isChecked());
    // The signer line is printed after a fixed signature label.
    frxReport->setText(QStringLiteral("MemoEmza"), QStringLiteral("امضاء :") + EdtEmza->text());
    frxReport->setVisible(QStringLiteral("MemoEmza"), cbEmza->isChecked());
    frxReport->setText(QStringLiteral("MemoShomare"), EdtNumber->text());
    // The printed date is read from the server again when printing, not taken from lbDate as set
    // in FormShow.
    frxReport->setText(QStringLiteral("MemoDate"), ServerDateText());
    FillEmblem(frxReport, QStringLiteral("ImageArm"), cbArm->isChecked());
}
