/*
 * Builds the form that records one discipline item on one date for the students marked in the
 * inherited list, and shows the current student's events of the school year in a coloured grid.
 * The constructor builds the controls and binds qrAmal to the grid through TAmalModel. FormShow
 * ties the list's row changes to OpenEvents, so the grid follows the current student. PickItem
 * fills EnzId and edAmal through SetItem. BtnSaveClick checks the marks, the item and the date,
 * then hands all of them to TDisciplineRecorder and reloads the grid. BtnDeleteClick removes the
 * grid's current event by its id. The SMS template is read from the SMS_Enzebat config value and
 * written back there.
 */
#include "FrmAnsEnzebatTaeenAmal.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "DisciplineRecorder.h"
#include "FrmAnsEnzebatSelect.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "SysUtil.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QColor UndesirableColor(255, 217, 215);   // 14146047 as BGR
const QColor DesirableColor(223, 255, 223);     // 14680031 as BGR

// Colours every valid cell by the Type column of its row and forces black text on both tints;
// every other role goes to the base model.
class TAmalModel : public TDataSetModel
{
public:
    using TDataSetModel::TDataSetModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The colour follows the whole row, not the cell: a row whose Type is 0 gets
        // UndesirableColor in all three columns, and any other value gets DesirableColor, such as
        // 1 or 2. A null Type converts to 0 and is shown as undesirable.
        if (role == Qt::BackgroundRole && index.isValid())
            return dataSet()->value(index.row(), QStringLiteral("Type")).toInt() == 0 ? UndesirableColor : DesirableColor;
        if (role == Qt::ForegroundRole && index.isValid())
            return QColor(Qt::black);
        return TDataSetModel::data(index, role);
    }
};
}

TFrmAnsEnzebatTaeenAmal::TFrmAnsEnzebatTaeenAmal(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(QStringLiteral("FrmAnsEnzebatTaeenAmal"));
    setWindowTitle(QStringLiteral("تعيين عملكرد انضباطي دانش آموزان"));
    HelpPage = QStringLiteral("Enzebat_TaeenAmalkard.html");
    resize(1050, 640);

    // The whole client area is one vertical column: the form rows, the SMS options, the buttons,
    // and then the events box, which takes the spare height.
    auto *client = new QVBoxLayout(ClientPanel);
    auto *form = new QFormLayout;
    auto *amalRow = new QHBoxLayout;
    edAmal = new QLineEdit(ClientPanel);
    edAmal->setObjectName(QStringLiteral("edAmal"));
    // The item is chosen only through the picker, so the text shown here and EnzId change together
    // in SetItem.
    edAmal->setReadOnly(true);
    btnPickAmal = new QPushButton(QStringLiteral("..."), ClientPanel);
    btnPickAmal->setFixedWidth(28);
    amalRow->addWidget(edAmal);
    amalRow->addWidget(btnPickAmal);
    form->addRow(QStringLiteral("عملکرد :"), amalRow);
    auto *dateRow = new QHBoxLayout;
    edDate = new TDateEdit(ClientPanel);
    edDate->setObjectName(QStringLiteral("edDate"));
    // The date starts as today's Jalali text. Right-to-left marks (U+200F) are removed first so
    // the date editor receives only the date characters.
    edDate->SetDateText(DateToJalaliStr(QDate::currentDate()).remove(QChar(0x200F)));
    auto *pickDate = new QPushButton(QStringLiteral("..."), ClientPanel);
    pickDate->setFixedWidth(28);
    dateRow->addWidget(edDate);
    dateRow->addWidget(pickDate);
    dateRow->addStretch(1);
    form->addRow(QStringLiteral("تاريخ :"), dateRow);
    EdtDesc = new QLineEdit(ClientPanel);
    EdtDesc->setObjectName(QStringLiteral("EdtDesc"));
    form->addRow(QStringLiteral("توضيحات :"), EdtDesc);
    client->addLayout(form);

    cbSMS = new QCheckBox(QStringLiteral("ارسال پيامک به"), ClientPanel);
    cbSMS->setObjectName(QStringLiteral("cbSMS"));
    client->addWidget(cbSMS);
    gbSMS = new QGroupBox(ClientPanel);
    auto *sms = new QVBoxLayout(gbSMS);
    auto *who = new QHBoxLayout;
    cbFather = new QCheckBox(QStringLiteral("پدر"), gbSMS);
    cbMother = new QCheckBox(QStringLiteral("مادر"), gbSMS);
    cbValiActive = new QCheckBox(QStringLiteral("ولي فعال"), gbSMS);
    for (QCheckBox *c : {cbFather, cbMother, cbValiActive})
        who->addWidget(c);
    who->addStretch(1);
    auto *help = new QPushButton(QStringLiteral("راهنماي متن هوشمند"), gbSMS);
    who->addWidget(help);
    sms->addLayout(who);
    SMSBody = new QPlainTextEdit(gbSMS);
    SMSBody->setObjectName(QStringLiteral("SMSBody"));
    SMSBody->setMaximumHeight(80);
    sms->addWidget(SMSBody);
    // The SMS options stay hidden until cbSMS is ticked. The toggled connection below shows and
    // hides them.
    gbSMS->setVisible(false);
    client->addWidget(gbSMS);

    auto *buttons = new QHBoxLayout;
    BtnSave = new QPushButton(QStringLiteral("ثبت مورد انضباطي"), ClientPanel);
    BtnDelete = new QPushButton(QStringLiteral("حذف مورد انضباطي"), ClientPanel);
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnDelete);
    buttons->addStretch(1);
    client->addLayout(buttons);

    auto *events = new QGroupBox(QStringLiteral("ليست موارد انضباطي دانش آموز"), ClientPanel);
    auto *ev = new QVBoxLayout(events);
    qrAmal = new TDataSet(this);
    // The two parameters are bound in OpenEvents, never here. Rows come in date order, and events
    // on the same date come in id order.
    qrAmal->setSql({QStringLiteral("SELECT se.StdEnzebat_Id, e.xDesc AS EnzName, se.xDate, se.xDesc, e.Type"),
                    QStringLiteral("FROM Ans_StdEnzebat se JOIN Ans_Enzebat e ON e.Enz_Id = se.Enz_Ref"),
                    QStringLiteral("WHERE se.Student_Ref = :Ar_Student_Ref AND se.xYear_Ref = :Ar_xYear_Ref"),
                    QStringLiteral("ORDER BY se.xDate, se.StdEnzebat_Id")});
    auto *model = new TAmalModel(qrAmal, this);
    model->setColumns({QStringLiteral("EnzName"), QStringLiteral("xDate"), QStringLiteral("xDesc")},
                      {QStringLiteral("عملكرد"), QStringLiteral("تاريخ"), QStringLiteral("شرح")});
    model->setReadOnly(true);
    // Dates are shown as Jalali text. A null date stays an empty cell and does not turn into a
    // converted zero date.
    model->setFormatter(QStringLiteral("xDate"), [](const QVariant &v) -> QVariant {
        return v.isNull() ? QVariant() : QVariant(DateToJalaliStr(v.toDateTime()));
    });
    DBGridAmal = new QTableView(events);
    DBGridAmal->setModel(model);
    DBGridAmal->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridAmal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridAmal->horizontalHeader()->setStretchLastSection(true);
    model->attachView(DBGridAmal);
    ev->addWidget(DBGridAmal);
    client->addWidget(events, 1);

    connect(btnPickAmal, &QPushButton::clicked, this, &TFrmAnsEnzebatTaeenAmal::PickItem);
    connect(pickDate, &QPushButton::clicked, this, [this] { PickDateForEdit(edDate); });
    connect(cbSMS, &QCheckBox::toggled, gbSMS, &QWidget::setVisible);
    connect(cbValiActive, &QCheckBox::clicked, this, &TFrmAnsEnzebatTaeenAmal::cbValiActiveClick);
    connect(help, &QPushButton::clicked, this, [] {
        MessageDlgPersian(QStringLiteral("راهنما"),
                          QStringLiteral("*ن* = نام\r\n*ف* = فاميلي\r\n*ت* = تاريخ\r\n*ع* = عملکرد\r\n\r\n"),
                          TMsgDlgButtons(mbOK), mtInformation);
    });
    connect(BtnSave, &QPushButton::clicked, this, &TFrmAnsEnzebatTaeenAmal::BtnSaveClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmAnsEnzebatTaeenAmal::BtnDeleteClick);

    // The clicked signal does not fire for setChecked, so cbValiActiveClick is called directly.
    // This makes the father and mother boxes start unticked and disabled.
    cbValiActive->setChecked(true);
    cbValiActiveClick();
    bool found = false;
    // If DMAnsMain is absent, found stays false. A saved template that is only blank also counts
    // as missing. In both cases the recorder's default template is used.
    const QString saved = DMAnsMain ? DMAnsMain->ConfigValue(QStringLiteral("SMS_Enzebat"), &found) : QString();
    SMSBody->setPlainText(found && !saved.trimmed().isEmpty() ? saved : TDisciplineRecorder::DefaultTemplate());
}

void TFrmAnsEnzebatTaeenAmal::FormShow()
{
    TFrmListStd::FormShow();
    // Qt::UniqueConnection stops a second showing of the form from adding a second connection,
    // which would run OpenEvents twice per scroll.
    if (TDataSet *list = listQuery())
        connect(list, &TDataSet::afterScroll, this, &TFrmAnsEnzebatTaeenAmal::OpenEvents, Qt::UniqueConnection);
    // Loads the grid for whichever row is current when the form opens.
    OpenEvents();
}

void TFrmAnsEnzebatTaeenAmal::cbValiActiveClick()
{
    // Ticking the active parent excludes the father and mother. Both are cleared on every click,
    // including an untick, so they must then be ticked again by hand.
    const bool active = cbValiActive->isChecked();
    cbFather->setChecked(false);
    cbMother->setChecked(false);
    cbFather->setEnabled(!active);
    cbMother->setEnabled(!active);
}

void TFrmAnsEnzebatTaeenAmal::PickItem()
{
    TFrmAnsEnzebatSelect picker(this);
    // A cancelled picker leaves SelectedId at 0. An accepted picker with no item is also ignored,
    // so the previous item and EnzId are kept.
    if (picker.exec() == QDialog::Accepted && picker.SelectedId > 0)
        SetItem(picker.SelectedId, picker.SelectedTitle);
}

void TFrmAnsEnzebatTaeenAmal::SetItem(int id, const QString &title)
{
    EnzId = id;
    edAmal->setText(title);
}

void TFrmAnsEnzebatTaeenAmal::OpenEvents()
{
    // The grid is closed and reopened on every call, so it always reflects the database after a
    // save or delete.
    qrAmal->close();
    TDataSet *list = listQuery();
    // With no list, an inactive list or no current row, 0 is bound in place of a student id.
    const QVariant student = list && list->isActive() && list->currentRow() >= 0
        ? list->value(QStringLiteral("Student_Id")) : QVariant(0);
    qrAmal->setParam(QStringLiteral("Ar_Student_Ref"), student);
    // Events are limited to the logged-in school year, which is the same YearId that BtnSaveClick
    // records with.
    qrAmal->setParam(QStringLiteral("Ar_xYear_Ref"), LoginContext().YearId);
    qrAmal->open();
}

void TFrmAnsEnzebatTaeenAmal::BtnSaveClick()
{
    const QList<int> ids = MarkedIds();
    if (ids.isEmpty()) {
        MessageDlgPersian(QString(), QStringLiteral("دانش اموزي انتخاب نشده است !"), mbOK, mtWarning);
        return;
    }
    // EnzId is still 0 until an item has been picked once.
    if (EnzId <= 0) {
        MessageDlgPersian(QString(), QStringLiteral("مورد انضباطي انتخاب نشده"), mbOK, mtWarning);
        return;
    }
    // Nothing is written for a date that is not a whole date.
    const QDateTime day = edDate->dateValue();
    if (!day.isValid()) {
        MessageDlgPersian(QString(), QStringLiteral("تاريخ وارد شده معتبر نيست !"), mbOK, mtWarning);
        edDate->setFocus();
        return;
    }
    // The template is stored before recording and only when SMS is on, so it is kept even if every
    // student fails.
    if (cbSMS->isChecked() && DMAnsMain)
        DMAnsMain->SetConfigValue(QStringLiteral("SMS_Enzebat"), SMSBody->toPlainText());

    TDisciplineRecorder rec;
    rec.EnzId = EnzId;
    rec.EnzTitle = edAmal->text();
    // Only the day is stored: startOfDay drops any time part. DateText keeps the text as typed,
    // for use in the message template.
    rec.Date = day.date().startOfDay();
    rec.DateText = edDate->text();
    rec.Note = EdtDesc->text();
    rec.YearId = LoginContext().YearId;
    rec.Sms = cbSMS->isChecked();
    rec.Father = cbFather->isChecked();
    rec.Mother = cbMother->isChecked();
    rec.ActiveParent = cbValiActive->isChecked();
    rec.Template = SMSBody->toPlainText();
    // Record handles every marked id and returns only the failures. Each failure gets its own
    // error box, with its error text under the fixed message.
    const TDisciplineRecorder::Result result = rec.Record(ids);
    for (const TDisciplineRecorder::Failure &f : result.Failures)
        MessageDlgPersian(QString(), QStringLiteral("عملكرد انتخابي در تاريخ مورد نظر تكراري است") + u'\n' + f.Error, mbOK,
                          mtError);
    // Marks are cleared even when some students failed. Example: 5 marked students and 2 failures
    // give two error boxes, then a warning summary that reports 2 students not recorded.
    gridModel()->clearMarks();
    QString done = QStringLiteral("عملكرد انضباطي به دانش اموزان انتخابي اعمال شد.");
    if (!result.Failures.isEmpty())
        done += u'\n' + QString::number(result.Failures.size()) + QStringLiteral(" دانش آموز ثبت نشد.");
    MessageDlgPersian(QStringLiteral("توجه"), done, mbOK, result.Failures.isEmpty() ? mtInformation : mtWarning);
    OpenEvents();
}

void TFrmAnsEnzebatTaeenAmal::BtnDeleteClick()
{
    // Does nothing when the grid has no current event to delete.
    if (!qrAmal->isActive() || qrAmal->isEmpty() || qrAmal->currentRow() < 0)
        return;
    if (MessageDlgPersian(QString(), QStringLiteral("آيا حذف رکورد را تاييد مي کنيد ؟"), mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    QSqlQuery q;
    q.prepare(QStringLiteral("DELETE FROM Ans_StdEnzebat WHERE StdEnzebat_Id = ?"));
    // The id comes from qrAmal's current row, which is the row selected in DBGridAmal.
    q.addBindValue(qrAmal->value(QStringLiteral("StdEnzebat_Id")));
    if (!q.exec())
        MessageDlgPersian(QString(), QStringLiteral("اشكال در حذف اطلاعات ") + u'\n' + q.lastError().text(), mbOK, mtError);
    // Reloads whether or not the delete succeeded, so the grid shows what the table now holds.
    OpenEvents();
}
