/*
 * Shows one stored daily report, chosen by the id held in the window's tag, with the student's
 * name, family name, class and photo, and lets its follow-up flag, follow-up person, body and
 * remark be changed. Each time the window is shown, load reads the row again by the tag and fills
 * the widgets. isModified compares the widgets with that row, so a save re-reads the row to make
 * the comparison start over. Closing passes through FormCloseQuery, which asks before unsaved
 * changes are dropped, and FormClose then closes the dataset.
 */
#include "FrmAnsReportStudentEdit.h"

#include "DataSet.h"
#include "FrmListStd.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Turns a UTF-8 literal into a QString, for the Persian captions and the SQL text alike.
QString E(const char *text) { return QString::fromUtf8(text); }
}

TFrmAnsReportStudentEdit::TFrmAnsReportStudentEdit(QWidget *parent)
    : TCloseQueryDialog(parent)
{
    setObjectName(E("FrmAnsReportStudentEdit"));
    setWindowTitle(E("ويرايش گزارش روزانه"));
    setLayoutDirection(Qt::RightToLeft);
    resize(640, 480);
    qrReportList = new TDataSet(this);
    // Reads one report by its id, with its type, student and class; the student's Description is
    // renamed Description_1, so the Description read and written below is the report's own remark.
    qrReportList->setSql({E("SELECT r.*, t.ReportType, s.Name, s.Family, s.Code, s.Description AS Description_1,"
                            " c.ClassName"),
                          E("  FROM Ans_ReportStd r"),
                          E("  LEFT JOIN Ans_ReportType t ON t.ReportType_Id = r.ReportType_Ref"),
                          E("  LEFT JOIN Ans_Student s ON s.Student_Id = r.Student_Ref"),
                          E("  LEFT JOIN Ans_Class c ON c.Class_Id = s.Class_Ref"),
                          E(" WHERE r.ReportStd_ID = :Ar_ReportStd_ID")});

    auto *grid = new QGridLayout(this);
    lbName = new QLabel(this);
    lbFamily = new QLabel(this);
    lbClass = new QLabel(this);
    Image1 = new QLabel(this);
    // The photo is scaled into this fixed box in load, keeping its aspect ratio.
    Image1->setFixedSize(90, 110);
    Image1->setFrameShape(QFrame::Box);
    Image1->setAlignment(Qt::AlignCenter);
    cbNiazBePeigiri = new QCheckBox(E("نياز به پيگيري"), this);
    edtMasoolPeigiri = new QLineEdit(this);
    edtMasoolPeigiri->setMaxLength(50);
    mBody = new QPlainTextEdit(this);
    mDescription = new QPlainTextEdit(this);
    mDescription->setMaximumHeight(70);
    grid->addWidget(new QLabel(E("نام :"), this), 0, 0);
    grid->addWidget(lbName, 0, 1);
    grid->addWidget(new QLabel(E("فاميل :"), this), 1, 0);
    grid->addWidget(lbFamily, 1, 1);
    grid->addWidget(new QLabel(E(" کلاس:"), this), 2, 0);
    grid->addWidget(lbClass, 2, 1);
    grid->addWidget(Image1, 0, 2, 3, 1);
    grid->addWidget(cbNiazBePeigiri, 3, 1);
    grid->addWidget(new QLabel(E("مسئول پيگيري"), this), 4, 0);
    grid->addWidget(edtMasoolPeigiri, 4, 1, 1, 2);
    grid->addWidget(new QLabel(E("متن گزارش"), this), 5, 0);
    grid->addWidget(mBody, 5, 1, 1, 2);
    grid->addWidget(new QLabel(E("توضيحات"), this), 6, 0);
    grid->addWidget(mDescription, 6, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    btnSave = new QPushButton(E("ذخيره  F2"), this);
    btnCancel = new QPushButton(E("انصراف"), this);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 7, 0, 1, 3);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &TFrmAnsReportStudentEdit::btnCancelClick);
}

void TFrmAnsReportStudentEdit::showEvent(QShowEvent *event)
{
    m_closed = false;
    TCloseQueryDialog::showEvent(event);
    // Runs on every show, after the base class, so the row is always read again by the tag the
    // window holds at that moment.
    load();
}

void TFrmAnsReportStudentEdit::load()
{
    qrReportList->close();
    qrReportList->setParam(E("Ar_ReportStd_ID"), WindowTag(this));
    qrReportList->open();
    const bool has = qrReportList->rowCount() > 0;
    // With no row (an id that matches nothing), each field gives a null QVariant: the labels and
    // editors come out empty and the check box unchecked.
    auto v = [&](const char *field) { return has ? qrReportList->value(E(field)) : QVariant(); };
    lbName->setText(v("Name").toString());
    lbFamily->setText(v("Family").toString());
    lbClass->setText(v("ClassName").toString());
    cbNiazBePeigiri->setChecked(v("NiazBePeigiri").toInt() != 0);
    edtMasoolPeigiri->setText(v("MasoolPeigiri").toString());
    mBody->setPlainText(v("xBody").toString());
    mDescription->setPlainText(v("Description").toString());
    const QString photo = ProgramFolder::file(E("pImage/") + MemberCodeText(v("Code")) + E(".jpg"));
    QPixmap picture;
    // has is tested first so that a missing report never shows a photo; a missing or unreadable
    // file shows the "no photo" text instead, which also clears a picture left from an earlier
    // show.
    if (has && QFileInfo::exists(photo) && picture.load(photo))
        Image1->setPixmap(picture.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        Image1->setText(E("بدون عکس"));
    setEnabled(true);
    // Save stays disabled without a row; btnSaveClick checks again, because F2 reaches it without
    // the button.
    btnSave->setEnabled(has);
}

bool TFrmAnsReportStudentEdit::isModified() const
{
    // Without a row there is nothing to lose, so the window closes without asking.
    if (qrReportList->rowCount() == 0)
        return false;
    // The flag is compared as a truth value, so a stored 2 with the box checked counts as
    // unchanged: (2 != 0) is true, which equals isChecked().
    return (qrReportList->value(E("NiazBePeigiri")).toInt() != 0) != cbNiazBePeigiri->isChecked()
        || qrReportList->value(E("MasoolPeigiri")).toString() != edtMasoolPeigiri->text()
        || qrReportList->value(E("xBody")).toString() != mBody->toPlainText()
        || qrReportList->value(E("Description")).toString() != mDescription->toPlainText();
}

bool TFrmAnsReportStudentEdit::btnSaveClick()
{
    if (qrReportList->rowCount() == 0)
        return false;
    // Only the four editable columns are written; date, type, title, serial and writer keep their
    // stored values.
    QSqlQuery q(TDMMain::HisDB());
    q.prepare(E("UPDATE Ans_ReportStd SET NiazBePeigiri = :niaz, MasoolPeigiri = :masool, xBody = :body,"
                " Description = :desc WHERE ReportStd_ID = :id"));
    q.bindValue(E(":niaz"), cbNiazBePeigiri->isChecked() ? 1 : 0);
    q.bindValue(E(":masool"), edtMasoolPeigiri->text());
    q.bindValue(E(":body"), mBody->toPlainText());
    q.bindValue(E(":desc"), mDescription->toPlainText());
    // The id comes from the loaded row rather than from the tag.
    q.bindValue(E(":id"), qrReportList->value(E("ReportStd_ID")));
    if (!q.exec()) {
        // On failure the stored row and the widgets both stay as they are, so isModified stays
        // true and closing still asks.
        MessageDlgPersian(QString(), E("اشکال در ذخيره اطلاعات ...\n") + q.lastError().text(), mbOK, mtError);
        return false;
    }
    // What is stored now is what the window compares with.
    const int row = qrReportList->currentRow();
    // Reopening reads the stored values back; the row position is restored after it.
    qrReportList->close();
    qrReportList->open();
    qrReportList->setCurrentRow(row);
    MessageDlgPersian(QString(), E("اطلاعات ذخيره شد"), mbOK, mtInformation);
    return true;
}

void TFrmAnsReportStudentEdit::btnCancelClick()
{
    // close() triggers FormCloseQuery, which can refuse while changes are unsaved.
    close();
}

void TFrmAnsReportStudentEdit::FormCloseQuery(bool &canClose)
{
    // canClose is only ever set to false here; otherwise it keeps the value the caller passed in.
    if (isModified()
        && MessageDlgPersian(QString(), E("اطلاعات ذخيره نشده، خارج ميشويد ؟"), mbOK | mbCancel, mtConfirmation) != mrOk)
        canClose = false;
}

void TFrmAnsReportStudentEdit::FormClose()
{
    qrReportList->close();
}

void TFrmAnsReportStudentEdit::keyPressEvent(QKeyEvent *event)
{
    // F2 saves without closing, and its result is ignored; the key is not passed on.
    if (event->key() == Qt::Key_F2) {
        btnSaveClick();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Escape takes the same path as Cancel, through close() and its question, and is not
        // passed to the base class.
        btnCancelClick();
        return;
    }
    TCloseQueryDialog::keyPressEvent(event);
}
