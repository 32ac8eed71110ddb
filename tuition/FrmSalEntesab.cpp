/*
 * Dialog that picks a tuition item and, in mode 1, bills it to the current student of
 * DMAnsMain->qrStudent for the login year. The item is picked by group and then item, or by typing
 * its code. The group combo drives qrPayRoll through its beforeOpen parameter. The item combo
 * fills the count, unit amount and description from the item, and the total is recomputed as the
 * user types. m_filling silences the combo handlers while lists are rebuilt. On accept PayRoll_Id
 * holds the chosen item; cancel sets it to 0. Other modes only return the choice.
 */
#include "FrmSalEntesab.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "SalTools.h"
#include "SqlCommand.h"
#include "WindowRegistry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>

namespace {
QString entesabText(const char *text) { return QString::fromUtf8(text); }

// Whole values under 1e15 print as integers, so 1500.0 gives "1500". Others use the shortest exact
// form, so 2.5 gives "2.5".
QString numberText(double v)
{
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}
}

TFrmSalEntesab::TFrmSalEntesab(QWidget *parent)
    : TCloseQueryDialog(parent)
{
    setObjectName(entesabText("FrmSalEntesab"));
    setWindowTitle(entesabText("انتساب يک عنوان شهريه به دانش آموز انتخابي"));
    setLayoutDirection(Qt::RightToLeft);
    resize(460, 330);

    qrPayRollGroup = new TDataSet(this);
    qrPayRollGroup->setObjectName(entesabText("qrPayRollGroup"));
    qrPayRollGroup->setSql({entesabText("Select * From Sal_PayRollGroup Order By PayRollGroupName")});
    qrPayRoll = new TDataSet(this);
    qrPayRoll->setObjectName(entesabText("qrPayRoll"));
    qrPayRoll->setSql({entesabText("Select * From Sal_PayRoll Where PayRollGroup_Ref = :Ar_PayRollGroup_Ref"),
                       entesabText(" Order By PayRoll_Id")});
    // The group comes from qrPayRollGroup's current row just before each open. With no group open
    // or no current row, 0 is bound.
    connect(qrPayRoll, &TDataSet::beforeOpen, this, [this] {
        const bool has = qrPayRollGroup->isActive() && qrPayRollGroup->currentRow() >= 0;
        qrPayRoll->setParam(entesabText("Ar_PayRollGroup_Ref"),
                            has ? qrPayRollGroup->value(entesabText("PayRollGroup_Id")).toInt() : 0);
    });
    // Billing from this dialog has no duplicate test: the office may bill
    // an item twice on purpose (a second book, a second term).
    insStdPayRoll = new TSqlCommand(this);
    insStdPayRoll->setObjectName(entesabText("insStdPayRoll"));
    // Every parameter is cast on the server, and the description is cut to its first 200
    // characters.
    insStdPayRoll->setSql({entesabText("INSERT INTO Sal_StdPayRoll (xYear_Ref, Student_Ref, PayRoll_Ref, xNo, xAmount, xDescription)"),
                           entesabText("VALUES (CAST(:Ar_xYear_Ref AS integer), CAST(:Ar_Student_Ref AS integer),"),
                           entesabText("        CAST(:Ar_PayRoll_Ref AS integer), CAST(:Ar_xNo AS double precision),"),
                           entesabText("        CAST(:Ar_xAmount AS double precision), left(CAST(:Ar_xDescription AS text), 200))")});

    auto *form = new QFormLayout;
    cbGroup = new QComboBox(this);
    cbGroup->setObjectName(entesabText("cbGroup"));
    form->addRow(entesabText("گروه شهريه :"), cbGroup);
    edtRollCode = new QLineEdit(this);
    edtRollCode->setObjectName(entesabText("edtRollCode"));
    form->addRow(entesabText("کد شهريه :"), edtRollCode);
    cbItem = new QComboBox(this);
    cbItem->setObjectName(entesabText("cbItem"));
    form->addRow(entesabText("عنوان شهريه :"), cbItem);
    auto edit = [&](QLineEdit *&e, const char *name, const char *label) {
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(entesabText(label), e);
    };
    edit(edtxNo, "edtxNo", "تعداد :");
    edit(edtxAmount, "edtxAmount", "مبلغ واحد :");
    edit(edtTotal, "edtTotal", "مبلغ کل :");
    edtTotal->setReadOnly(true);
    edtDescription = new QPlainTextEdit(this);
    edtDescription->setObjectName(entesabText("edtDescription"));
    edtDescription->setMaximumHeight(56);
    edtDescription->setTabChangesFocus(true);
    form->addRow(entesabText("توضيحات :"), edtDescription);

    BitBtn1 = new QPushButton(entesabText("تاييد"), this);
    BitBtn1->setObjectName(entesabText("BitBtn1"));
    BitBtn2 = new QPushButton(entesabText("انصراف"), this);
    BitBtn2->setObjectName(entesabText("BitBtn2"));
    for (QPushButton *b : {BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);

    // While the lists refill, m_filling makes the programmatic index changes skip reloading and
    // refilling.
    connect(cbGroup, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_filling || index < 0)
            return;
        qrPayRollGroup->setCurrentRow(index);
        loadItems();
    });
    connect(cbItem, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_filling || index < 0)
            return;
        qrPayRoll->setCurrentRow(index);
        FillFromItem();
    });
    // textEdited fires only on typing, so the code that FillFromItem writes does not trigger a
    // search.
    connect(edtRollCode, &QLineEdit::textEdited, this, &TFrmSalEntesab::edtRollCodeChange);
    // An unmatched code typed in the box does not survive leaving the box.
    connect(edtRollCode, &QLineEdit::editingFinished, this, [this] {
        // A code that names no item of the group goes back to the current item's.
        if (qrPayRoll->isActive() && qrPayRoll->currentRow() >= 0 &&
            edtRollCode->text() != qrPayRoll->value(entesabText("xCode")).toString())
            edtRollCode->setText(qrPayRoll->value(entesabText("xCode")).toString());
    });
    connect(edtxNo, &QLineEdit::textChanged, this, &TFrmSalEntesab::UpdateTotal);
    connect(edtxAmount, &QLineEdit::textChanged, this, &TFrmSalEntesab::UpdateTotal);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmSalEntesab::BitBtn1Click);
    // Cancel clears PayRoll_Id, so the caller sees 0 for no choice.
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        PayRoll_Id = 0;
        reject();
    });
}

// The mode is read through WindowTag, and setMode stores it in the Tag property.
int TFrmSalEntesab::mode() const
{
    return WindowTag(this);
}

void TFrmSalEntesab::setMode(int tag)
{
    setProperty("Tag", tag);
}

void TFrmSalEntesab::showEvent(QShowEvent *event)
{
    TCloseQueryDialog::showEvent(event);
    // Groups load once per opening. Spontaneous shows from the window system are ignored.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    m_closed = false;
    loadGroups();
}

void TFrmSalEntesab::loadGroups()
{
    qrPayRollGroup->close();
    qrPayRollGroup->open();
    m_filling = true;
    cbGroup->clear();
    for (int r = 0; r < qrPayRollGroup->rowCount(); ++r)
        cbGroup->addItem(qrPayRollGroup->value(r, entesabText("PayRollGroupName")).toString());
    // The combo follows the data set's current row after open, which is -1 when the group list is
    // empty.
    cbGroup->setCurrentIndex(qrPayRollGroup->currentRow());
    m_filling = false;
    // Items are reloaded here because the combo signal was silenced during the fill.
    loadItems();
}

void TFrmSalEntesab::loadItems()
{
    qrPayRoll->close();
    qrPayRoll->open();
    m_filling = true;
    cbItem->clear();
    for (int r = 0; r < qrPayRoll->rowCount(); ++r)
        cbItem->addItem(qrPayRoll->value(r, entesabText("PayRollName")).toString());
    cbItem->setCurrentIndex(qrPayRoll->currentRow());
    m_filling = false;
    FillFromItem();
}

void TFrmSalEntesab::FillFromItem()
{
    const bool has = qrPayRoll->isActive() && qrPayRoll->currentRow() >= 0;
    auto number = [&](const char *field) {
        const QVariant v = has ? qrPayRoll->value(entesabText(field)) : QVariant();
        // A null field leaves the box empty rather than showing 0.
        return v.isNull() ? QString() : numberText(v.toDouble());
    };
    edtRollCode->setText(has ? qrPayRoll->value(entesabText("xCode")).toString() : QString());
    edtxNo->setText(number("xNo"));
    edtxAmount->setText(number("xAmount"));
    edtDescription->setPlainText(has ? qrPayRoll->value(entesabText("xDescription")).toString() : QString());
    // The total is refreshed here, although setText on the two number boxes has already triggered
    // UpdateTotal through textChanged.
    UpdateTotal();
}

void TFrmSalEntesab::edtRollCodeChange()
{
    // Locating by code leaves the boxes as they are.
    const QString code = edtRollCode->text();
    // The first exact match wins. With no match, the current item and the boxes stay as they are.
    for (int r = 0; r < qrPayRoll->rowCount(); ++r) {
        if (qrPayRoll->value(r, entesabText("xCode")).toString() == code) {
            qrPayRoll->setCurrentRow(r);
            m_filling = true;
            // Silencing the combo keeps FillFromItem from overwriting the count, amount and
            // description the user may have typed.
            cbItem->setCurrentIndex(r);
            m_filling = false;
            return;
        }
    }
}

// If either text does not parse, the result is "Error". Otherwise the product is formatted in the
// English locale with group separators: "3" and "1500" give "4,500", and 2.5 times 3.3 gives
// "8.25".
QString TFrmSalEntesab::TotalText(const QString &count, const QString &amount)
{
    bool okCount = false, okAmount = false;
    const double c = SalParseNumber(count, &okCount);
    const double a = SalParseNumber(amount, &okAmount);
    if (!okCount || !okAmount)
        return QStringLiteral("Error");
    const double total = c * a;
    QLocale english(QLocale::English);
    if (total == std::floor(total))
        return english.toString(qint64(total));
    return english.toString(total, 'f', 2);
}

void TFrmSalEntesab::UpdateTotal()
{
    edtTotal->setText(TotalText(edtxNo->text(), edtxAmount->text()));
}

// The parse flag is ignored here. BitBtn1Click validates both boxes before Count and Amount are
// used.
double TFrmSalEntesab::Count() const
{
    bool ok = false;
    return SalParseNumber(edtxNo->text(), &ok);
}

double TFrmSalEntesab::Amount() const
{
    bool ok = false;
    return SalParseNumber(edtxAmount->text(), &ok);
}

QString TFrmSalEntesab::Description() const
{
    return edtDescription->toPlainText().trimmed();
}

void TFrmSalEntesab::BitBtn1Click()
{
    // An item must be current before anything is checked or saved.
    if (!qrPayRoll->isActive() || qrPayRoll->currentRow() < 0) {
        MessageDlgPersian(QString(), entesabText("عنوان شهريه انتخاب نشده است."), mbOK, mtWarning);
        return;
    }
    // The count is checked first, then the amount. The first box that fails gets the focus and
    // stops the save.
    for (QLineEdit *box : {edtxNo, edtxAmount}) {
        bool ok = false;
        SalParseNumber(box->text(), &ok);
        if (!ok) {
            MessageDlgPersian(QString(), box == edtxNo ? entesabText("تعداد وارد شده عدد نيست.")
                                                       : entesabText("مبلغ واحد وارد شده عدد نيست."),
                              mbOK, mtError);
            box->setFocus();
            return;
        }
    }
    const int item = qrPayRoll->value(entesabText("PayRoll_Id")).toInt();
    // Only mode 1 inserts a row. Any other mode accepts with the chosen item and writes nothing.
    if (mode() == 1) {
        const TDataSet *students = DMAnsMain ? DMAnsMain->qrStudent : nullptr;
        // With no current student the dialog returns without a message and stays open.
        if (!students || !students->isActive() || students->currentRow() < 0)
            return;
        insStdPayRoll->setParam(entesabText("Ar_xYear_Ref"), LoginContext().YearId);
        insStdPayRoll->setParam(entesabText("Ar_Student_Ref"), students->value(entesabText("Student_Id")));
        insStdPayRoll->setParam(entesabText("Ar_PayRoll_Ref"), item);
        insStdPayRoll->setParam(entesabText("Ar_xNo"), Count());
        insStdPayRoll->setParam(entesabText("Ar_xAmount"), Amount());
        insStdPayRoll->setParam(entesabText("Ar_xDescription"), Description());
        // A failed insert keeps the dialog open and leaves PayRoll_Id unchanged.
        if (!insStdPayRoll->execute()) {
            MessageDlgPersian(QString(), entesabText("اشکال در ذخيره اطلاعات !"), mbOK, mtError);
            return;
        }
    }
    // PayRoll_Id is set only on success, just before accept.
    PayRoll_Id = item;
    accept();
}
