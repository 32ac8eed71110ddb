/*
 * Builds the attendance-card print panel and ties it to the school's row in Ans_Center. The
 * constructor lays out the front and back groups and enables the design buttons for administrators
 * only. It turns each button click into printRequested, carrying that group's template name and 0
 * for print or 1 for design. The back text is read from and written straight to the row keyed by
 * CenterId. print packs the barcode tick, CenterId and the given members into a job for
 * RunAttendanceCards.
 */
#include "AttendanceCardPanel.h"

#include "AttendanceCards.h"
#include "KvpEditBox.h"
#include "LoginContext.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

// CenterId is read once, here. loadBackText, saveBackText and print all use this copy.
TAttendanceCardPanel::TAttendanceCardPanel(QWidget *clientPanel, const QString &frontTemplate,
                                           const QString &backTemplate)
    : QObject(clientPanel)
    , CenterId(LoginContext().CenterId)
{
    auto *lay = new QVBoxLayout(clientPanel);
    auto *front = new QGroupBox(QStringLiteral("چاپ روي كارت "), clientPanel);
    auto *frontLay = new QHBoxLayout(front);
    btnPrintFront = new QPushButton(QStringLiteral("چاپ"), front);
    btnDesignFront = new QPushButton(QStringLiteral("ويرايش..."), front);
    frontLay->addWidget(btnPrintFront);
    frontLay->addWidget(btnDesignFront);
    auto *back = new QGroupBox(QStringLiteral("چاپ پشت كارت "), clientPanel);
    auto *backLay = new QVBoxLayout(back);
    cbBarcode = new QCheckBox(QStringLiteral("چاپ باركد پشت كارت"), back);
    // Ticked by default, so a job asks for barcodes unless the user clears the tick.
    cbBarcode->setChecked(true);
    edBackText = new TKvpEditBox(back);
    edBackText->setObjectName(QStringLiteral("edBackText"));
    btnPrintBack = new QPushButton(QStringLiteral("چاپ"), back);
    btnDesignBack = new QPushButton(QStringLiteral("ويرايش..."), back);
    backLay->addWidget(cbBarcode);
    backLay->addWidget(new QLabel(QStringLiteral("توضيحات پشت كارت"), back));
    backLay->addWidget(edBackText);
    auto *backButtons = new QHBoxLayout;
    backButtons->addWidget(btnPrintBack);
    backButtons->addWidget(btnDesignBack);
    backLay->addLayout(backButtons);
    lay->addWidget(front);
    lay->addWidget(back);
    lay->addStretch();
    // Only administrators change the card layouts.
    const bool admin = LoginContext().IsAdmin == 1;
    btnDesignFront->setEnabled(admin);
    btnDesignBack->setEnabled(admin);
    // The output numbers match print(): 0 previews and 1 opens the designer.
    connect(btnPrintFront, &QPushButton::clicked, this, [this, frontTemplate] { Q_EMIT printRequested(frontTemplate, 0); });
    connect(btnDesignFront, &QPushButton::clicked, this, [this, frontTemplate] { Q_EMIT printRequested(frontTemplate, 1); });
    connect(btnPrintBack, &QPushButton::clicked, this, [this, backTemplate] { Q_EMIT printRequested(backTemplate, 0); });
    connect(btnDesignBack, &QPushButton::clicked, this, [this, backTemplate] { Q_EMIT printRequested(backTemplate, 1); });
    // textEdited fires only when the user types, not on setText, so loading the text never writes
    // the row back.
    connect(edBackText, &QLineEdit::textEdited, this, &TAttendanceCardPanel::saveBackText);
}

// When the query fails or finds no row, the box keeps whatever text it had.
void TAttendanceCardPanel::loadBackText()
{
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT xDesc2 FROM Ans_Center WHERE Center_Id = :c"));
    // Binding is by position: index 0 is the :c placeholder.
    q.bindValue(0, CenterId);
    if (q.exec() && q.next()) {
        // Holds back the box's signals while the stored text goes in, so nothing listening sees
        // the load as a change.
        const QSignalBlocker hold(edBackText);
        edBackText->setText(q.value(0).toString());
    }
}

// Runs one UPDATE for every edit, so the row always holds the box's latest text. A failed exec is
// not reported.
void TAttendanceCardPanel::saveBackText()
{
    // The back text is the school's; every change is kept at once.
    QSqlQuery q;
    q.prepare(QStringLiteral("UPDATE Ans_Center SET xDesc2 = :t WHERE Center_Id = :c"));
    // The positions follow the placeholder order: 0 is :t and 1 is :c.
    q.bindValue(0, edBackText->text());
    q.bindValue(1, CenterId);
    q.exec();
}

// members is only passed on in the job. The output number maps as 0 to Preview, 1 to Design and
// any other value (2, or even 7) to Pdf.
bool TAttendanceCardPanel::print(QWidget *window, TDataSet *members, const QString &templateName,
                                 const QString &photoFolder, int output, const QString &pdfFile) const
{
    TAttendanceCardJob job;
    job.templateName = templateName;
    job.photoFolder = photoFolder;
    job.barcode = cbBarcode->isChecked();
    job.centerId = CenterId;
    job.members = members;
    return RunAttendanceCards(window, job,
                              output == 0 ? TCardOutput::Preview : output == 1 ? TCardOutput::Design : TCardOutput::Pdf,
                              pdfFile);
}
