/*
 * One tab of a student's payments, cash, instalments or cheques as chosen by Kind, with a grid of
 * the year's rows, an edit panel and New, Edit, Delete and Save buttons. The query takes the
 * student from the studentId callback and the year from the login context at each open, and
 * beforePost stamps them into the row. showRow copies the current row into the panel whenever the
 * dataset scrolls, opens or closes; user input in the panel calls beginEdit, and m_filling keeps
 * showRow's own writes from starting an edit. followState locks the grid and New and Edit while a
 * row is being edited, and BtnSaveClick parses the panel back into fields before posting.
 * paymentsChanged follows each successful save and each delete.
 */
#include "SalPaymentTab.h"

#include "DMSal.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "LoginContext.h"
#include "MarkGridModel.h"
#include "MessageDlgPersian.h"
#include "SalTools.h"
#include "SqlCommand.h"
#include "SysUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString tabText(const char *text) { return QString::fromUtf8(text); }

// Removes right-to-left marks and treats the blank date mask, or text made only of slashes such as
// "//", as no date at all.
QString blankToEmpty(const QString &text)
{
    QString t = text;
    t.remove(RightToLeftMark);
    return t.trimmed() == BlankDateMask().trimmed() || t.trimmed().remove(u'/').isEmpty() ? QString() : t;
}
}

TSalPaymentTab::TSalPaymentTab(Kind kind, std::function<int()> studentId, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_studentId(std::move(studentId))
{
    const bool cheque = kind == Cheque;
    setLayoutDirection(Qt::RightToLeft);
    qr = new TDataSet(this);
    qr->setObjectName(tabText(kind == Cash ? "qrLiquid" : kind == Instalment ? "qrAghsat" : "qrCheck"));
    // Cash and instalments share Sal_Liquid and are told apart by xIsLiquid: 1 for cash, 0 or null
    // (through COALESCE) for instalments.
    if (cheque)
        qr->setSql({tabText("Select * From Sal_Check Where xYear_Ref = :Ar_xYear_Ref AND Student_Ref = :Ar_Student_Ref"),
                    tabText(" Order By xRow")});
    else
        qr->setSql({tabText("Select * From Sal_Liquid Where Student_Ref = :Ar_Student_Ref AND xYear_Ref = :Ar_xYear_Ref"),
                    tabText(" AND COALESCE(xIsLiquid,0) = ") + (kind == Cash ? tabText("1") : tabText("0")), tabText(" Order By xRow")});
    // The update table and key field let the dataset write its rows back, and give BtnDeleteClick
    // the id of each row.
    qr->setUpdateTable(tabText(cheque ? "Sal_Check" : "Sal_Liquid"));
    qr->setKeyField(tabText(cheque ? "Check_Id" : "Liquid_Id"));
    // Parameters are set at every open, so Reopen picks up a student chosen since the last open.
    connect(qr, &TDataSet::beforeOpen, this, [this] {
        qr->setParam(tabText("Ar_Student_Ref"), m_studentId());
        qr->setParam(tabText("Ar_xYear_Ref"), LoginContext().YearId);
    });
    // The year is stamped on every post, the student only on insert, so an edited row keeps the
    // student it had.
    connect(qr, &TDataSet::beforePost, this, [this] {
        qr->setValue(tabText("xYear_Ref"), LoginContext().YearId);
        if (qr->state() == TDataSet::Insert)
            qr->setValue(tabText("Student_Ref"), m_studentId());
    });
    cmDelete = new TSqlCommand(this);
    cmDelete->setObjectName(tabText(cheque ? "cmOneDel_Check" : "cmOneDel_Liquid"));
    // Deletes by an id array, so all ticked rows go in one statement.
    cmDelete->setSql({cheque ? tabText("Delete From Sal_Check Where Check_Id = ANY (CAST(:Ar_Ids AS integer[]))")
                             : tabText("Delete From Sal_Liquid Where Liquid_Id = ANY (CAST(:Ar_Ids AS integer[]))")});

    // --- the grid ---
    auto *model = new TMarkGridModel(qr, this);
    model->checkTitle = QStringLiteral("#");
    m_model = model;
    // The check column, titled "#" and 30 pixels wide, is where rows are ticked for deletion.
    m_model->setCheckColumn(true);
    if (kind == Cash)
        m_model->setColumns({tabText("xRow"), tabText("xAmount"), tabText("xDateRec"), tabText("xDocNo")},
                            {tabText("رديف"), tabText("مبلغ"), tabText("تاريخ دريافت"), tabText("شماره سند")});
    else if (kind == Instalment)
        m_model->setColumns({tabText("xAmount"), tabText("xDateLiquid"), tabText("xDateRec"), tabText("xDocNo"), tabText("xIsPayed")},
                            {tabText("مبلغ"), tabText("تاريخ سررسيد"), tabText("تاريخ دريافت"), tabText("شماره سند"), tabText("پرداخت ")});
    else
        m_model->setColumns({tabText("xAmount"), tabText("xCheckNo"), tabText("xDateRec"), tabText("xStatus"), tabText("xBankInfo")},
                            {tabText("مبلغ"), tabText("شماره چک"), tabText("تاريخ دريافت"), tabText("وضعيت"), tabText("بانک")});
    SalFormatAmounts(m_model, {tabText("xAmount")});
    SalFormatDates(m_model, {tabText("xDateRec"), tabText("xDateLiquid"), tabText("xCheckDate")});
    // 1 shows a tick; any other value, null included, shows a cross.
    m_model->setFormatter(tabText("xIsPayed"), [](const QVariant &v) -> QVariant {
        return v.toInt() == 1 ? QVariant(tabText("✔")) : QVariant(tabText("✖"));
    });
    Grid = new QTableView(this);
    Grid->setObjectName(tabText(kind == Cash ? "wwDBGridLiquid" : kind == Instalment ? "wwDBGridAghsat" : "wwDBGridCheck"));
    Grid->setModel(m_model);
    m_model->attachView(Grid);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid itself is never edited; changes go through the panel below it.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setColumnWidth(0, 30);
    // Repaints the grid when marks change, so a tick shows at once.
    connect(m_model, &TDataSetModel::marksChanged, Grid->viewport(), qOverload<>(&QWidget::update));

    // --- the edit panel ---
    auto *panel = new QWidget(this);
    auto *form = new QFormLayout(panel);
    form->setContentsMargins(4, 4, 4, 4);
    form->setVerticalSpacing(3);
    // textEdited fires only for the user's typing, not for setText, so showRow filling the field
    // starts no edit.
    auto line = [&](QLineEdit *&edit, const char *name, const QString &label) {
        edit = new QLineEdit(panel);
        edit->setObjectName(QString::fromLatin1(name));
        form->addRow(label, edit);
        connect(edit, &QLineEdit::textEdited, this, &TSalPaymentTab::beginEdit);
    };
    line(edRow, "edRow", tabText("رديف :"));
    // The row number is only shown, never typed.
    edRow->setReadOnly(true);
    if (kind == Cash) {
        line(edAmount, "edAmount", tabText("مبلغ :"));
        dateA = addDate("DateEdit_Liquid", tabText("تاريخ دريافت :"), form);
        line(edDocNo, "edDocNo", tabText("شماره سند :"));
    } else if (kind == Instalment) {
        line(edAmount, "edAmount", tabText("مبلغ :"));
        dateA = addDate("Date_Aghsat_Saresif", tabText("تاريخ سررسيد:"), form);
        dateB = addDate("Date_AghsatRec", tabText("تاريخ دريافت :"), form);
        line(edDocNo, "edDocNo", tabText("شماره سند :"));
        chkPayed = new QCheckBox(tabText("دريافت شد"), panel);
        chkPayed->setObjectName(tabText("chkPayed"));
        form->addRow(QString(), chkPayed);
        connect(chkPayed, &QCheckBox::clicked, this, &TSalPaymentTab::beginEdit);
    } else {
        line(edAmount, "edAmount", tabText("مبلغ چک :"));
        line(edCheckNo, "edCheckNo", tabText("شماره چک :"));
        dateA = addDate("Date_CheckDate", tabText("تاريخ سررسيد :"), form);
        dateB = addDate("Date_CheckRec", tabText("تاريخ صدور :"), form);
        line(edNumberHesab, "edNumberHesab", tabText("شماره حساب :"));
        cbStatus = new QComboBox(panel);
        cbStatus->setObjectName(tabText("cbStatus"));
        // The empty first item stands for no status, and showRow falls back to it for a status not
        // in the list.
        cbStatus->addItem(QString());
        cbStatus->addItems(TDMSal::CheckStatuses());
        form->addRow(tabText("وضعيت :"), cbStatus);
        // activated fires only for the user's choice, not for setCurrentIndex in showRow.
        connect(cbStatus, &QComboBox::activated, this, &TSalPaymentTab::beginEdit);
        line(edBankInfo, "edBankInfo", tabText("نام بانک :"));
    }
    edComment = new QPlainTextEdit(panel);
    edComment->setObjectName(tabText("edComment"));
    edComment->setMaximumHeight(48);
    edComment->setTabChangesFocus(true);
    form->addRow(tabText("توضيحات :"), edComment);
    // textChanged also fires for setPlainText, hence the m_filling and focus checks.
    connect(edComment, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling && edComment->hasFocus())
            beginEdit();
    });

    auto *buttons = new QHBoxLayout;
    auto button = [&](QPushButton *&b, const char *name, const QString &text, void (TSalPaymentTab::*slot)()) {
        b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button(BtnNew, "BtnNew", tabText("جديد"), &TSalPaymentTab::BtnNewClick);
    button(BtnEdit, "BtnEdit", tabText("ويرايش"), &TSalPaymentTab::BtnEditClick);
    button(BtnDelete, "BtnDelete", tabText("حذف"), &TSalPaymentTab::BtnDeleteClick);
    button(BtnSave, "BtnSave", tabText("ذخيره"), &TSalPaymentTab::BtnSaveClick);
    buttons->addStretch(1);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->addWidget(Grid, 1);
    v->addWidget(panel);
    v->addLayout(buttons);

    // The panel follows the current row; on close it is cleared.
    connect(qr, &TDataSet::afterScroll, this, &TSalPaymentTab::showRow);
    connect(qr, &TDataSet::afterOpen, this, &TSalPaymentTab::showRow);
    connect(qr, &TDataSet::afterClose, this, &TSalPaymentTab::showRow);
    connect(qr, &TDataSet::stateChanged, this, &TSalPaymentTab::followState);
    // Sets the buttons for the dataset's state before any signal has come.
    followState();
}

TDateEdit *TSalPaymentTab::addDate(const char *name, const QString &label, QFormLayout *form)
{
    auto *row = new QWidget(form->parentWidget());
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto *box = new TDateEdit(row);
    box->setObjectName(QString::fromLatin1(name));
    auto *pick = new QToolButton(row);
    pick->setText(tabText("..."));
    h->addWidget(box, 1);
    h->addWidget(pick);
    form->addRow(label, row);
    // The edit starts before the picker opens, so the chosen date lands in a row already in edit.
    connect(pick, &QToolButton::clicked, this, [this, box] {
        beginEdit();
        PickDateForEdit(box);
    });
    connect(box, &TDateEdit::changed, this, [this, box] {
        // Only a change while the box has focus and showRow is not filling starts an edit.
        if (!m_filling && box->hasFocus())
            beginEdit();
    });
    return box;
}

void TSalPaymentTab::Reopen()
{
    qr->close();
    qr->open();
    // Marks are cleared because row positions no longer match after the reload.
    m_model->clearMarks();
}

void TSalPaymentTab::Close()
{
    qr->close();
}

void TSalPaymentTab::showRow()
{
    m_filling = true;
    // With the dataset closed or empty every field is cleared.
    const bool has = qr->isActive() && qr->currentRow() >= 0;
    auto text = [&](const char *field) { return has ? qr->value(tabText(field)).toString() : QString(); };
    auto date = [&](TDateEdit *box, const char *field) {
        if (!box)
            return;
        const QDateTime d = has ? qr->value(tabText(field)).toDateTime() : QDateTime();
        // A zero date shows the blank mask; otherwise the Jalali text goes in without
        // right-to-left marks.
        box->setText(IsZeroDate(d) ? BlankDateMask() : DateToJalaliStr(d).remove(RightToLeftMark));
    };
    edRow->setText(text("xRow"));
    edAmount->setText(has ? SalAmountText(qr->value(tabText("xAmount"))) : QString());
    edComment->setPlainText(text("xComment"));
    if (m_kind == Cheque) {
        edCheckNo->setText(text("xCheckNo"));
        edNumberHesab->setText(text("xNumberHesab"));
        edBankInfo->setText(text("xBankInfo"));
        // findText gives -1 for an unknown or empty status, and qMax turns that into 0, the blank
        // item.
        cbStatus->setCurrentIndex(qMax(0, cbStatus->findText(text("xStatus").trimmed())));
        date(dateA, "xCheckDate");
        date(dateB, "xDateRec");
    } else {
        edDocNo->setText(text("xDocNo"));
        if (m_kind == Cash) {
            date(dateA, "xDateRec");
        } else {
            date(dateA, "xDateLiquid");
            date(dateB, "xDateRec");
            chkPayed->setChecked(has && qr->value(tabText("xIsPayed")).toInt() == 1);
        }
    }
    m_filling = false;
}

void TSalPaymentTab::followState()
{
    // While a row is in insert or edit only Save is enabled and the grid is locked, so the cursor
    // cannot leave an unsaved row.
    const bool editing = qr->state() == TDataSet::Insert || qr->state() == TDataSet::Edit;
    BtnSave->setEnabled(editing);
    BtnNew->setEnabled(!editing);
    BtnEdit->setEnabled(!editing);
    Grid->setEnabled(!editing);
}

void TSalPaymentTab::beginEdit()
{
    // Does nothing while filling, with the dataset closed or empty, or when a row is already in
    // insert or edit.
    if (m_filling || !qr->isActive() || qr->state() != TDataSet::Browse || qr->currentRow() < 0)
        return;
    qr->edit();
}

void TSalPaymentTab::BtnNewClick()
{
    // A payment belongs to a student: none chosen, nothing to add.
    if (m_studentId() == 0)
        return;
    // Opens the dataset if closed; a row already in insert or edit blocks a new one.
    if (!qr->isActive() && !qr->open())
        return;
    if (qr->state() != TDataSet::Browse)
        return;
    qr->append();
    showRow();
    edAmount->setFocus();
}

void TSalPaymentTab::BtnEditClick()
{
    beginEdit();
    // Focus moves to the amount even when no edit could start.
    edAmount->setFocus();
}

bool TSalPaymentTab::readDate(TDateEdit *box, const QString &field)
{
    // A kind without this date box has nothing to read.
    if (!box)
        return true;
    const QString typed = blankToEmpty(box->text());
    // An empty box stores a null date.
    if (typed.isEmpty())
        return qr->setValue(field, QVariant(QMetaType::fromType<QDateTime>()));
    bool ok = false;
    const QDateTime d = JalaliStrToDate(typed, &ok);
    // An unreadable date shows a message and focuses its box; nothing is written to the field.
    if (!ok || d.isNull()) {
        MessageDlgPersian(QString(), tabText("تاريخ وارد شده صحيح نيست.") + u'\n' + typed, mbOK, mtError);
        box->setFocus();
        return false;
    }
    return qr->setValue(field, d);
}

void TSalPaymentTab::BtnSaveClick()
{
    if (qr->state() != TDataSet::Insert && qr->state() != TDataSet::Edit)
        return;
    bool ok = false, empty = false;
    const double amount = SalParseNumber(edAmount->text(), &ok, &empty);
    // An empty amount is allowed and stored as null; only text that is no number stops the save.
    if (!ok && !empty) {
        MessageDlgPersian(QString(), tabText("مبلغ وارد شده عدد نيست."), mbOK, mtError);
        edAmount->setFocus();
        return;
    }
    // Dates first: a wrong one leaves the row as the user typed it.
    if (m_kind == Cash) {
        if (!readDate(dateA, tabText("xDateRec")))
            return;
    } else if (m_kind == Instalment) {
        if (!readDate(dateA, tabText("xDateLiquid")) || !readDate(dateB, tabText("xDateRec")))
            return;
    } else if (!readDate(dateA, tabText("xCheckDate")) || !readDate(dateB, tabText("xDateRec"))) {
        return;
    }
    qr->setValue(tabText("xAmount"), empty ? QVariant(QMetaType::fromType<double>()) : QVariant(amount));
    // Trimmed text, or a null string when nothing but spaces was typed.
    auto textOrNull = [](const QString &t) { return t.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t.trimmed()); };
    qr->setValue(tabText("xComment"), textOrNull(edComment->toPlainText()));
    if (m_kind == Cheque) {
        qr->setValue(tabText("xCheckNo"), textOrNull(edCheckNo->text()));
        qr->setValue(tabText("xNumberHesab"), textOrNull(edNumberHesab->text()));
        qr->setValue(tabText("xBankInfo"), textOrNull(edBankInfo->text()));
        qr->setValue(tabText("xStatus"), textOrNull(cbStatus->currentText()));
    } else {
        qr->setValue(tabText("xDocNo"), textOrNull(edDocNo->text()));
        // xIsLiquid is written on every save, so the row matches this tab's filter when reopened.
        qr->setValue(tabText("xIsLiquid"), m_kind == Cash ? 1 : 0);
        if (m_kind == Instalment)
            qr->setValue(tabText("xIsPayed"), chkPayed->isChecked() ? 1 : 0);
    }
    // A failed post or a failed numbering gives the same message, and no paymentsChanged is
    // emitted.
    if (!qr->post() || !TDMSal::SaveNumbered(qr)) {
        MessageDlgPersian(QString(), tabText("اشکال در ذخيره اطلاعات !"), mbOK, mtError);
        return;
    }
    showRow();
    Q_EMIT paymentsChanged();
    MessageDlgPersian(QString(), tabText("اطلاعات با موفقيت ذخيره شد."), mbOK, mtInformation);
}

void TSalPaymentTab::BtnDeleteClick()
{
    // Only ticked rows are deleted, not the current row; with nothing ticked the click does
    // nothing.
    const QList<int> rows = m_model->markedRows();
    if (rows.isEmpty())
        return;
    if (MessageDlgPersian(QString(), tabText("آيا حذف رکورد را تاييد مي کنيد ؟"), mbYes | mbNo, mtWarning) != mrYes)
        return;
    QStringList ids;
    for (int row : rows)
        ids << QString::number(qr->value(row, qr->keyField()).toInt());
    m_model->clearMarks();
    // One statement: the ticked rows go together or not at all.
    cmDelete->setParam(tabText("Ar_Ids"), QString(u"{" + ids.join(u",") + u"}"));
    if (!cmDelete->execute())
        MessageDlgPersian(QString(), tabText("اشكال در حذف اطلاعات ") + u'\n' + tabText("ركورد جاري داراي اطلاعات در جداول ديگر مي باشد."),
                          mbOK, mtError);
    // Reloads and signals whether or not the delete went through, so the grid shows what the
    // database holds.
    Reopen();
    Q_EMIT paymentsChanged();
}
