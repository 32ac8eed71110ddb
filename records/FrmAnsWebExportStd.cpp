/*
 * Exports the students marked in the inherited list to a CSV file for the school web site.
 * Button1Click checks the marks, runs PrintSelectionQuery and asks for a file name through
 * SaveDialog1, which proposes and remembers the export folder. FileBytes then turns each row of
 * ownQuery() into one semicolon-joined line under Header(), advancing Gauge1 by one per row. The
 * text is encoded in code page 1256 and written through QSaveFile.
 */
#include "FrmAnsWebExportStd.h"
#include "ExportFolder.h"

#include "Cp1256.h"
#include "DataSet.h"
#include "MessageDlgPersian.h"
#include "SysUtil.h"

#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {
// Every literal in this file, Persian text included, is turned from UTF-8 into a QString here.
QString W(const char *text) { return QString::fromUtf8(text); }

// A field as the site reads it: no surrounding blanks, and nothing that would
// end the field or the line early (";" and line breaks become a space).
QString webField(QString text)
{
    // Example: "Tehran; Street\n" becomes "Tehran  Street " and then "Tehran  Street" once
    // trimmed.
    for (QChar &c : text)
        if (c == QLatin1Char(';') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text.trimmed();
}
}

TFrmAnsWebExportStd::TFrmAnsWebExportStd(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(W("FrmAnsWebExportStd"));
    setWindowTitle(W("انتقال اطلاعات دانش آموزان به وب سايت مدرسه تاويلو"));
    HelpPage = W("Paye_ExportToWebSite.html");

    auto *side = new QVBoxLayout(ClientPanel);
    auto *hint = new QLabel(W("كاربر گرامي : پس از انتخاب اسامي مورد نظر و زدن دكمه انتقال پبجره انتخاي نام فايل باز مي گردد."
                              " نام فايل را به دلخواه وارد نموده و پس از ايجاد آن را به وب سايت منتقل نماييد."),
                            ClientPanel);
    hint->setWordWrap(true);
    hint->setStyleSheet(W("color: green;"));
    rgSite = new QRadioButton(W("نسخه جديد وب سايت"), ClientPanel);
    rgSite->setObjectName(W("rgSite"));
    rgSite->setChecked(true);
    Gauge1 = new QProgressBar(ClientPanel);
    Gauge1->setObjectName(W("Gauge1"));
    Gauge1->setValue(0);
    Button1 = new QPushButton(W("انتقال اسامي"), ClientPanel);
    Button1->setObjectName(W("Button1"));
    side->addWidget(hint);
    side->addWidget(rgSite);
    side->addStretch();
    side->addWidget(Gauge1);
    side->addWidget(Button1);

    // Being a std::function, SaveDialog1 can be swapped for one that returns a name without
    // showing a dialog. An empty return stops the export.
    SaveDialog1 = [this] {
        const QString file = QFileDialog::getSaveFileName(this, W("ذخيره فايل"), ExportFolder::proposed(QString()), W("*.csv"));
        // The name is handed to ExportFolder::remember even when it is empty, that is, when the
        // dialog was cancelled.
        ExportFolder::remember(file);
        return file;
    };
    connect(Button1, &QPushButton::clicked, this, &TFrmAnsWebExportStd::Button1Click);
}

QString TFrmAnsWebExportStd::Header()
{
    return W("نام;نام خانوادگي;نام پدر;كد عضويت;كلمه عبور;تاريخ تولد;ايميل;تلفن ثابت;آدرس;جنسيت;همراه;همراه پدر;همراه مادر;نام كلاس");
}

QByteArray TFrmAnsWebExportStd::FileBytes(const TDataSet *students, const std::function<void()> &step)
{
    QStringList lines{Header()};
    auto text = [&](int row, const char *field) { return webField(students->value(row, W(field)).toString()); };
    for (int r = 0; r < students->rowCount(); ++r) {
        const QVariant birth = students->value(r, W("BirthDate"));
        // A zero date gives an empty field. Any other date is converted to Jalali text, with
        // RightToLeftMark removed and the blanks trimmed.
        const QString birthText = IsZeroDate(birth.toDateTime()) ? QString()
                                                                 : DateToJalaliStr(birth.toDateTime()).remove(RightToLeftMark).trimmed();
        const QVariant sex = students->value(r, W("Sex"));
        // Code is formatted by MemberCodeText instead of webField. Sex is written as its integer,
        // or left empty when null.
        lines << QStringList{text(r, "Name"), text(r, "Family"), text(r, "FatherName"),
                             MemberCodeText(students->value(r, W("Code"))), text(r, "Password"), birthText,
                             text(r, "Email"), text(r, "Tel1"), text(r, "Address"),
                             sex.isNull() ? QString() : QString::number(sex.toInt()), text(r, "Mobile"),
                             text(r, "FatherMobile"), text(r, "ModerMobile"), text(r, "ClassName")}
                     .join(QLatin1Char(';'));
        // step runs once per row, after that row's line is built, so it can drive a progress bar.
        if (step)
            step();
    }
    // Every line ends in CR LF, the last one included.
    return Cp1256::encode(lines.join(W("\r\n")) + W("\r\n"));
}

void TFrmAnsWebExportStd::Button1Click()
{
    if (MarkedIds().isEmpty())
        return;
    // The marks are consumed here, whether or not a file is then chosen.
    if (!PrintSelectionQuery())
        return;
    // An unset SaveDialog1 is treated the same as a cancel.
    QString file = SaveDialog1 ? SaveDialog1() : QString();
    if (file.isEmpty())
        return;
    // The extension check ignores case: "list.CSV" is kept as it is, while "list" becomes
    // "list.csv".
    if (!file.endsWith(W(".csv"), Qt::CaseInsensitive))
        file += W(".csv");

    TDataSet *students = ownQuery();
    // The maximum is at least 1, so an empty query still gives a valid range. With 0 rows the bar
    // stays at 0 of 1.
    Gauge1->setRange(0, std::max(1, students->rowCount()));
    Gauge1->setValue(0);
    // The whole file is built in memory before anything is written.
    const QByteArray bytes = FileBytes(students, [this] { Gauge1->setValue(Gauge1->value() + 1); });
    QSaveFile out(file);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, a short write or a failed commit leaves any earlier file in place.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        MessageDlgPersian(QString(), W("اشکال در نوشتن فايل ...\n") + file + W("\n") + out.errorString(), mbOK, mtError);
        return;
    }
    MessageDlgPersian(QString(), W("اطلاعات در فايل منتقل گرديد."), mbOK, mtConfirmation);
}
