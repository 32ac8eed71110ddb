/*
 * Gives seat numbers to the marked students and prints seat lists, entry cards and seat labels
 * from them. The first tab numbers seats in one of three ways. In sequential and random modes
 * AssignSeats computes one seat per marked row, checks the seats against unmarked holders in the
 * loaded list, and writes them in one statement. In manual mode the seat box and the grid's seat
 * cell both end in SaveManualSeat, which is keyed on the student that listScrolled last loaded.
 * The second tab prepares a report over the selection query, with qrAzmoonList positioned by the
 * chosen exam.
 */
#include "FrmAnsRepKartJalase.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MarkGridModel.h"
#include "MessageDlgPersian.h"
#include "NumericEdit.h"
#include "RecordsPrinting.h"
#include "Report.h"
#include "ReportDataSource.h"
#include "SqlCommand.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <climits>
#include <functional>

namespace {
// Appends the radio to the box's existing layout, so the caller must give the box a layout first,
// as the constructor does.
QRadioButton *kjRadio(QGroupBox *box, const char *name, const QString &text)
{
    auto *rb = new QRadioButton(text, box);
    rb->setObjectName(QString::fromLatin1(name));
    box->layout()->addWidget(rb);
    return rb;
}

// Only creates and names the button; the caller places it in a layout.
QPushButton *kjButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The grid's seat cell in manual numbering: what is typed there is saved as
// the seat field's text is, never written into the shared list itself.
class TSeatCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Receives the grid row and the typed text; while unset, edits in the seat cell are dropped.
    std::function<void(int row, const QString &text)> commit;

    // A plain box: a seat is checked when it is saved, like the seat field.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return new QLineEdit(parent);
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            const QVariant v = index.data(Qt::EditRole);
            // A null or zero seat opens as an empty box, matching the panel, where zero means no
            // seat; 17 opens as "17".
            line->setText(v.isNull() || v.toLongLong() == 0 ? QString() : QString::number(v.toLongLong()));
        }
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        // The model itself is left unchanged; the cell shows the new seat only after the save
        // re-reads the list.
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && commit)
            commit(index.row(), line->text());
    }
};

// Writes a brace-delimited literal that SQL casts to integer[]; for example 3, 1, 2 gives
// "{3,1,2}", and an empty list gives "{}".
QString kjArray(const QList<qlonglong> &values)
{
    QStringList out;
    for (qlonglong v : values)
        out << QString::number(v);
    return u'{' + out.join(u',') + u'}';
}
}

// Builds both tabs, the exam query and the signal wiring. The list hooks at the end are connected
// only if the list query already exists here.
TFrmAnsRepKartJalase::TFrmAnsRepKartJalase(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(QStringLiteral("FrmAnsRepKartJalase"));
    setWindowTitle(QStringLiteral("چاپ كارت ورود به جلسه"));
    HelpPage = QStringLiteral("Rep_KartJalase.html");
    resize(980, 600);

    PageControl1 = new QTabWidget(ClientPanel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *client = new QVBoxLayout(ClientPanel);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(PageControl1);

    // --- numbering ---
    auto *numberingPage = new QWidget;
    auto *np = new QVBoxLayout(numberingPage);
    RadioType = new QGroupBox(QStringLiteral("نحوه شماره دهي"), numberingPage);
    RadioType->setObjectName(QStringLiteral("RadioType"));
    // The layout must exist before kjRadio, which adds the radios through box->layout().
    new QHBoxLayout(RadioType);
    rbManual = kjRadio(RadioType, "rbManual", QStringLiteral("دستي"));
    rbSequential = kjRadio(RadioType, "rbSequential", QStringLiteral("اتوماتيك"));
    rbRandom = kjRadio(RadioType, "rbRandom", QStringLiteral("تصادفي"));
    // The toggled connections are not made yet, so this triggers no RadioTypeClick; FormShow
    // applies the mode instead.
    rbSequential->setChecked(true);
    np->addWidget(RadioType);

    auto *numbers = new QFormLayout;
    EdtAuto_Az = new TNumericEdit(numberingPage);
    EdtAuto_Az->setObjectName(QStringLiteral("EdtAuto_Az"));
    EdtAuto_Az->setText(QStringLiteral("1"));
    numbers->addRow(QStringLiteral("شروع شماره :"), EdtAuto_Az);
    EdtRandom_Az = new TKvpEditBox(numberingPage);
    EdtRandom_Az->setObjectName(QStringLiteral("EdtRandom_Az"));
    EdtRandom_Az->setText(QStringLiteral("1"));
    EdtRandom_Ta = new TKvpEditBox(numberingPage);
    EdtRandom_Ta->setObjectName(QStringLiteral("EdtRandom_Ta"));
    EdtRandom_Ta->setText(QStringLiteral("1"));
    auto *range = new QHBoxLayout;
    range->addWidget(EdtRandom_Az);
    range->addWidget(new QLabel(QStringLiteral("تا"), numberingPage));
    range->addWidget(EdtRandom_Ta);
    numbers->addRow(QStringLiteral("بازه تصادفي از :"), range);
    np->addLayout(numbers);

    RadioGroup1 = new QGroupBox(QStringLiteral("ترتيب شماره دهي :"), numberingPage);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    new QHBoxLayout(RadioGroup1);
    rbOrderCode = kjRadio(RadioGroup1, "rbOrderCode", QStringLiteral("كد دانش آموز"));
    rbOrderFamily = kjRadio(RadioGroup1, "rbOrderFamily", QStringLiteral("نام خانوادگي"));
    rbOrderFamily->setChecked(true);
    np->addWidget(RadioGroup1);

    BtnAssign = kjButton(numberingPage, "BtnAssign",
                       QStringLiteral("انجام عمليات انتساب شماره صندلي به دانش آموزان\nليست جاري- انتخاب شده"));
    BtnClear = kjButton(numberingPage, "BtnClear", QStringLiteral("حذف تمام شماره صندلي هاي انتخابي"));
    np->addWidget(BtnAssign);
    np->addWidget(BtnClear);

    PnlManual = new QGroupBox(QStringLiteral("ورود دستي شماره صندلي"), numberingPage);
    PnlManual->setObjectName(QStringLiteral("PnlManual"));
    auto *manual = new QFormLayout(PnlManual);
    lbManualName = new QLabel(PnlManual);
    lbManualName->setObjectName(QStringLiteral("lbManualName"));
    manual->addRow(QStringLiteral("دانش آموز :"), lbManualName);
    EdtSeat = new TKvpEditBox(PnlManual);
    EdtSeat->setObjectName(QStringLiteral("EdtSeat"));
    manual->addRow(QStringLiteral("شماره صندلي"), EdtSeat);
    // Hidden until RadioTypeClick finds manual numbering chosen.
    PnlManual->hide();
    np->addWidget(PnlManual);
    // Kept hidden and outside any layout; AssignSeats writes the randomly drawn seats into it, one
    // per line.
    MemoRandom = new QPlainTextEdit(numberingPage);
    MemoRandom->setObjectName(QStringLiteral("MemoRandom"));
    MemoRandom->hide();
    np->addStretch();
    PageControl1->addTab(numberingPage, QStringLiteral("انتخاب نحوه شماره دهي و انتساب شماره صندلي"));

    // --- printing ---
    auto *printPage = new QWidget;
    auto *pp = new QVBoxLayout(printPage);
    // The buttons are returned through the out-pointers, so the members are set before the connect
    // calls below use them.
    auto printBox = [&](const QString &title, QWidget *field, const QString &fieldLabel, const char *printName,
                        const char *editName, QPushButton **print, QPushButton **edit) {
        auto *box = new QGroupBox(title, printPage);
        auto *form = new QFormLayout(box);
        form->addRow(fieldLabel, field);
        auto *buttons = new QHBoxLayout;
        *print = kjButton(box, printName, QStringLiteral("چاپ"));
        *edit = kjButton(box, editName, QStringLiteral("ويرايش"));
        buttons->addWidget(*print);
        buttons->addWidget(*edit);
        buttons->addStretch();
        form->addRow(buttons);
        pp->addWidget(box);
    };
    EdtListSandaliTitle = new TKvpEditBox(printPage);
    EdtListSandaliTitle->setObjectName(QStringLiteral("EdtListSandaliTitle"));
    // The seat list has no exam combo of its own; its buttons below pass CmbAzmoonKart.
    printBox(QStringLiteral("چاپ ليست شماره صندلي"), EdtListSandaliTitle, QStringLiteral("توضيحات بالاي ليست :"),
             "BtnListPrint", "BtnListEdit", &BtnListPrint, &BtnListEdit);
    CmbAzmoonKart = new QComboBox(printPage);
    CmbAzmoonKart->setObjectName(QStringLiteral("CmbAzmoonKart"));
    printBox(QStringLiteral("چاپ كارت ورود به جلسه"), CmbAzmoonKart, QStringLiteral("نام آزمون چاپ شده بر روي كارت :"),
             "BtnKartPrint", "BtnKartEdit", &BtnKartPrint, &BtnKartEdit);
    CmbAzmoonSeat = new QComboBox(printPage);
    CmbAzmoonSeat->setObjectName(QStringLiteral("CmbAzmoonSeat"));
    printBox(QStringLiteral("چاپ شماره صندلي"), CmbAzmoonSeat, QStringLiteral("نام آزمون :"), "BtnSeatPrint",
             "BtnSeatEdit", &BtnSeatPrint, &BtnSeatEdit);
    RadioGroupSort = new QGroupBox(QStringLiteral("مرتب سازي بر اساس"), printPage);
    RadioGroupSort->setObjectName(QStringLiteral("RadioGroupSort"));
    new QHBoxLayout(RadioGroupSort);
    rbSortFamily = kjRadio(RadioGroupSort, "rbSortFamily", QStringLiteral("نام خانوادگي"));
    rbSortSeat = kjRadio(RadioGroupSort, "rbSortSeat", QStringLiteral("شماره صندلي"));
    rbSortFamily->setChecked(true);
    pp->addWidget(RadioGroupSort);
    pp->addStretch();
    PageControl1->addTab(printPage, QStringLiteral("تنظيمات چاپ"));

    qrAzmoonList = new TDataSet(this);
    qrAzmoonList->setObjectName(QStringLiteral("qrAzmoonList"));
    qrAzmoonList->setSql({QStringLiteral("SELECT *"), QStringLiteral("  FROM Ans_Azmoon"),
                          QStringLiteral(" WHERE Center_Ref = :Ar_Center_Ref"),
                          QStringLiteral(" ORDER BY Row, Azmoon_Id")});
    // The center is set on every open, so each reopen follows the login current at that time.
    connect(qrAzmoonList, &TDataSet::beforeOpen, this,
            [this] { qrAzmoonList->setParam(QStringLiteral("Ar_Center_Ref"), LoginContext().CenterId); });

    // toggled fires on both the unchecked and the checked radio; filtering on on means one
    // RadioTypeClick per change.
    for (QRadioButton *rb : {rbManual, rbSequential, rbRandom})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                RadioTypeClick();
        });
    // clicked fires only on user clicks, so setting a radio from code does not re-sort the list.
    for (QRadioButton *rb : {rbOrderCode, rbOrderFamily})
        connect(rb, &QRadioButton::clicked, this, &TFrmAnsRepKartJalase::orderChanged);
    for (QRadioButton *rb : {rbSortFamily, rbSortSeat})
        connect(rb, &QRadioButton::clicked, this, &TFrmAnsRepKartJalase::sortChanged);
    connect(BtnAssign, &QPushButton::clicked, this, &TFrmAnsRepKartJalase::AssignSeats);
    connect(BtnClear, &QPushButton::clicked, this, &TFrmAnsRepKartJalase::ClearSeats);
    // After a good save, moving to the next row fires afterScroll, which loads that student into
    // the panel. Focus and selection let the next seat be typed at once; on failure the panel
    // stays on the same student.
    connect(EdtSeat, &QLineEdit::returnPressed, this, [this] {
        if (!SaveManualSeat())
            return;
        TDataSet *list = listQuery();
        if (list && list->isActive() && list->currentRow() + 1 < list->rowCount())
            list->setCurrentRow(list->currentRow() + 1);
        EdtSeat->setFocus();
        EdtSeat->selectAll();
    });
    connect(BtnListPrint, &QPushButton::clicked, this,
            [this] { printClick(QStringLiteral("ListSandali"), CmbAzmoonKart, false); });
    connect(BtnListEdit, &QPushButton::clicked, this,
            [this] { printClick(QStringLiteral("ListSandali"), CmbAzmoonKart, true); });
    connect(BtnKartPrint, &QPushButton::clicked, this,
            [this] { printClick(QStringLiteral("KartJalase"), CmbAzmoonKart, false); });
    connect(BtnKartEdit, &QPushButton::clicked, this,
            [this] { printClick(QStringLiteral("KartJalase"), CmbAzmoonKart, true); });
    connect(BtnSeatPrint, &QPushButton::clicked, this,
            [this] { printClick(QStringLiteral("ShomareSandali"), CmbAzmoonSeat, false); });
    connect(BtnSeatEdit, &QPushButton::clicked, this,
            [this] { printClick(QStringLiteral("ShomareSandali"), CmbAzmoonSeat, true); });
    // fillExams fills the combos in qrAzmoonList's row order, so a combo index is a row of that
    // query.
    for (QComboBox *combo : {CmbAzmoonKart, CmbAzmoonSeat})
        connect(combo, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (qrAzmoonList->isActive() && index >= 0)
                qrAzmoonList->setCurrentRow(index);
        });

    if (TDataSet *list = listQuery()) {
        connect(list, &TDataSet::afterScroll, this, &TFrmAnsRepKartJalase::listScrolled);
        // By default the random range covers the list.
        connect(list, &TDataSet::afterOpen, this, [this] {
            if (m_shown && listQuery())
                EdtRandom_Ta->setText(QString::number(listQuery()->rowCount()));
        });
    }
}

void TFrmAnsRepKartJalase::FormShow()
{
    // The grid's order is total, so select-all numbers the same way each time.
    setListOrder(StudentFamilyOrder(QStringLiteral("v.")));
    // Adds the seat column, IDIO, to the grid; RadioTypeClick later looks that column up to make
    // it editable.
    if (TDataSetModel *model = gridModel())
        model->setColumns({QStringLiteral("Family"), QStringLiteral("Name"), QStringLiteral("PayeName"),
                           QStringLiteral("ClassName"), QStringLiteral("IDIO")},
                          {QStringLiteral("نام خانوادگي"), QStringLiteral("نام"), QStringLiteral("پايه تحصيلي"),
                           QStringLiteral("نام كلاس"), QStringLiteral("صندلي")});
    // Only admins may open the three templates for design.
    const bool admin = LoginContext().IsAdmin != 0;
    for (QPushButton *b : {BtnListEdit, BtnKartEdit, BtnSeatEdit})
        b->setEnabled(admin);
    PageControl1->setCurrentIndex(0);
    // The exams are opened and put into the combos before the base show, so the combos are filled
    // by the time the list appears.
    qrAzmoonList->open();
    fillExams();
    TFrmListStd::FormShow();
    // Repeated here because the afterOpen hook may have run before m_shown was set.
    if (listQuery() && listQuery()->isActive())
        EdtRandom_Ta->setText(QString::number(listQuery()->rowCount()));
    // Applies the checked mode to the grid and panel, since the constructor's default check fired
    // no handler.
    RadioTypeClick();
}

void TFrmAnsRepKartJalase::FormClose()
{
    // A seat typed in the panel but not yet saved is written on close, only in manual mode and
    // only after the form was shown.
    if (m_shown && numbering() == ntManual && EdtSeat->isModified())
        SaveManualSeat();
    qrAzmoonList->close();
    TFrmListStd::FormClose();
}

// The signal blocker stops the clear and refill from moving qrAzmoonList through the index-changed
// handler. The first exam is selected, or no item when there are none.
void TFrmAnsRepKartJalase::fillExams()
{
    for (QComboBox *combo : {CmbAzmoonKart, CmbAzmoonSeat}) {
        const QSignalBlocker block(combo);
        combo->clear();
        for (int row = 0; row < qrAzmoonList->rowCount(); ++row)
            combo->addItem(qrAzmoonList->value(row, QStringLiteral("AzmoonName")).toString().trimmed());
        combo->setCurrentIndex(qrAzmoonList->rowCount() > 0 ? 0 : -1);
    }
}

// Manual is checked first, then random; any other state counts as sequential.
TFrmAnsRepKartJalase::TNumbering TFrmAnsRepKartJalase::numbering() const
{
    if (rbManual->isChecked())
        return ntManual;
    return rbRandom->isChecked() ? ntRandom : ntSequential;
}

// Checking a radio fires its toggled handler, so this also runs RadioTypeClick.
void TFrmAnsRepKartJalase::setNumbering(TNumbering type)
{
    (type == ntManual ? rbManual : type == ntRandom ? rbRandom : rbSequential)->setChecked(true);
}

// Shows the manual panel and makes IDIO the only editable field, and only in manual mode. It
// installs the seat delegate once and sets how cells start editing.
void TFrmAnsRepKartJalase::RadioTypeClick()
{
    const bool manual = numbering() == ntManual;
    PnlManual->setVisible(manual);
    // The seat column is typed into only while numbering by hand.
    if (auto *model = qobject_cast<TMarkGridModel *>(gridModel())) {
        model->editableFields = {QStringLiteral("IDIO")};
        model->setReadOnly(!manual);
        const int column = model->columnOfField(QStringLiteral("IDIO"));
        // Installed once per grid; a column of -1, meaning IDIO is not shown, installs nothing.
        if (column >= 0 && !DBGStd->itemDelegateForColumn(column)) {
            auto *delegate = new TSeatCellDelegate(DBGStd);
            delegate->commit = [this](int row, const QString &text) {
                // Saving searches again, which resets the grid: not while it commits.
                QTimer::singleShot(0, this, [this, row, text] {
                    // The list may have changed before this deferred call runs, so the row is
                    // checked again.
                    TDataSet *list = listQuery();
                    if (!list || !list->isActive() || row >= list->rowCount())
                        return;
                    // Moving the row fires listScrolled, which points m_manualId at this row's
                    // student before the text is set.
                    if (list->currentRow() != row)
                        list->setCurrentRow(row);
                    EdtSeat->setText(text);
                    // Marked as modified so SaveManualSeat handles it like a seat typed into the
                    // panel.
                    EdtSeat->setModified(true);
                    SaveManualSeat();
                });
            };
            DBGStd->setItemDelegateForColumn(column, delegate);
        }
    }
    // In manual mode a cell is edited by typing or by clicking a selected cell; otherwise the grid
    // cannot be edited.
    DBGStd->setEditTriggers(manual ? QAbstractItemView::EditTriggers(QAbstractItemView::EditKeyPressed
                                                                     | QAbstractItemView::AnyKeyPressed
                                                                     | QAbstractItemView::SelectedClicked)
                                   : QAbstractItemView::NoEditTriggers);
    // Loads the current student into the panel right away instead of waiting for a scroll.
    if (manual)
        listScrolled();
}

void TFrmAnsRepKartJalase::orderChanged()
{
    // Re-sorts the list by student code or by family name, both with the v. prefix used by the
    // grid's query.
    setListOrder(rbOrderCode->isChecked() ? StudentCodeOrder(QStringLiteral("v."))
                                          : StudentFamilyOrder(QStringLiteral("v.")));
}

void TFrmAnsRepKartJalase::sortChanged()
{
    // Unseated students go last and ties fall back to family order; seats 3, none and 1 list as 1,
    // 3, none.
    setListOrder(rbSortSeat->isChecked()
                     ? QStringLiteral("v.IDIO NULLS LAST, ") + StudentFamilyOrder(QStringLiteral("v."))
                     : StudentFamilyOrder(QStringLiteral("v.")));
}

// Reloads the manual panel for the current row; in the other modes it does nothing.
void TFrmAnsRepKartJalase::listScrolled()
{
    if (numbering() != ntManual)
        return;
    // A seat typed and left without Enter is kept for the student it was typed for.
    if (m_manualId != 0 && EdtSeat->isModified())
        SaveManualSeat();
    TDataSet *list = listQuery();
    const bool onRow = list && list->isActive() && list->currentRow() >= 0;
    // Zero means no student is loaded, and SaveManualSeat then does nothing.
    m_manualId = onRow ? list->value(QStringLiteral("Student_Id")).toInt() : 0;
    lbManualName->setText(onRow ? list->value(QStringLiteral("Family")).toString().trimmed() + u' '
                                      + list->value(QStringLiteral("Name")).toString().trimmed()
                                : QString());
    const QVariant seat = onRow ? list->value(QStringLiteral("IDIO")) : QVariant();
    // The last saved seat is kept so that rejected input can be put back.
    m_manualOld = seat.isNull() || seat.toLongLong() == 0 ? QString() : QString::number(seat.toLongLong());
    EdtSeat->setText(m_manualOld);
    // Cleared so that text filled in here is not taken as typing.
    EdtSeat->setModified(false);
    EdtSeat->setEnabled(onRow);
}

// Looks through the loaded list only for the first student outside ids whose nonzero seat is among
// seats. It returns that student's family and first name and stores the clashing seat. Students in
// ids are skipped because their old seats are about to be replaced. An inactive list gives an
// empty result.
QString TFrmAnsRepKartJalase::seatHolderOutside(const QList<int> &ids, const QList<qlonglong> &seats,
                                                qlonglong *seat) const
{
    TDataSet *list = listQuery();
    if (!list || !list->isActive())
        return QString();
    const QSet<int> chosen(ids.begin(), ids.end());
    const QSet<qlonglong> wanted(seats.begin(), seats.end());
    for (int row = 0; row < list->rowCount(); ++row) {
        const QVariant held = list->value(row, QStringLiteral("IDIO"));
        if (held.isNull() || held.toLongLong() == 0 || !wanted.contains(held.toLongLong()))
            continue;
        if (chosen.contains(list->value(row, QStringLiteral("Student_Id")).toInt()))
            continue;
        if (seat)
            *seat = held.toLongLong();
        return list->value(row, QStringLiteral("Family")).toString().trimmed() + u' '
               + list->value(row, QStringLiteral("Name")).toString().trimmed();
    }
    return QString();
}

bool TFrmAnsRepKartJalase::writeSeats(const QList<int> &ids, const QList<qlonglong> &seats)
{
    // One statement: every seat of the run is written, or none.
    TSqlCommand cm;
    // unnest pairs the two arrays by position, so ids[k] receives seats[k].
    cm.setSql({QStringLiteral("UPDATE Ans_Student s"), QStringLiteral("   SET IDIO = u.Seat"),
               QStringLiteral("  FROM unnest(CAST(:Ar_Ids AS integer[]), CAST(:Ar_Seats AS integer[])) AS u(Id, Seat)"),
               QStringLiteral(" WHERE s.Student_Id = u.Id")});
    // Widened to qlonglong so kjArray can format both arrays.
    QList<qlonglong> idValues(ids.begin(), ids.end());
    cm.setParam(QStringLiteral("Ar_Ids"), kjArray(idValues));
    cm.setParam(QStringLiteral("Ar_Seats"), kjArray(seats));
    if (cm.execute())
        return true;
    MessageDlgPersian(QString(), QStringLiteral("خطا در انتساب شماره صندلي") + u'\n' + cm.lastError(), mbOK, mtError);
    return false;
}

// Clears the marks and select-all, then searches again so the grid shows the new seats.
void TFrmAnsRepKartJalase::afterNumbering()
{
    if (TDataSetModel *model = gridModel())
        model->clearMarks();
    cbSelectAll->setChecked(false);
    runSearch();
}

bool TFrmAnsRepKartJalase::AssignSeats()
{
    const TNumbering type = numbering();
    // Manual seats are saved one at a time, never from this button.
    if (type == ntManual)
        return false;
    TDataSet *list = listQuery();
    const QList<int> rows = MarkedRowsInOrder(this);
    if (!list || rows.isEmpty())
        return false;
    QList<int> ids;
    // ids keep the marked-row order, and seat k later goes to ids[k].
    for (int row : rows)
        ids << list->value(row, QStringLiteral("Student_Id")).toInt();
    const int count = int(ids.size());

    QList<qlonglong> seats;
    if (type == ntSequential) {
        qlonglong start = 0;
        if (!ParseWholeNumber(EdtAuto_Az->text(), &start)) {
            MessageDlgPersian(QString(), QStringLiteral("شماره شروع بايد عدد صحيح باشد"), mbOK, mtWarning);
            return false;
        }
        // Every seat must fit in an int; a start of 2147483640 with 10 students would end at
        // 2147483649 and is refused.
        if (start < INT_MIN || start + count - 1 > INT_MAX) {
            MessageDlgPersian(QString(), QStringLiteral("شماره شروع براي اين تعداد دانش آموز بسيار بزرگ است"), mbOK,
                              mtWarning);
            return false;
        }
        // A start of 5 with 3 students gives 5, 6 and 7.
        for (int k = 0; k < count; ++k)
            seats << start + k;
    } else {
        qlonglong from = 0, to = 0;
        if (!ParseWholeNumber(EdtRandom_Az->text(), &from) || !ParseWholeNumber(EdtRandom_Ta->text(), &to)) {
            MessageDlgPersian(QString(), QStringLiteral("ابتدا و انتهاي بازه شماره ها بايد عدد صحيح باشند"), mbOK,
                              mtWarning);
            return false;
        }
        if (to < from) {
            MessageDlgPersian(QString(), QStringLiteral("انتهاي بازه شماره ها نبايد از ابتداي آن كمتر باشد"), mbOK,
                              mtWarning);
            return false;
        }
        // The range must hold at least one number per student; 1 to 30 covers 30 students, so 31
        // are refused.
        if (to - from + 1 < count) {
            MessageDlgPersian(QString(),
                              QStringLiteral("بازه %1 تا %2 براي %3 دانش آموز انتخاب شده شماره كافي ندارد")
                                  .arg(from)
                                  .arg(to)
                                  .arg(count),
                              mbOK, mtWarning);
            return false;
        }
        // A nonzero RandomSeed repeats the same draw; otherwise the clock seeds it.
        const quint32 seed = RandomSeed != 0 ? RandomSeed : quint32(QDateTime::currentMSecsSinceEpoch());
        seats = DrawSeatNumbers(from, to, count, seed);
        // A result that does not match the student count is reported as a range too large, and
        // nothing is written.
        if (seats.size() != count) {
            MessageDlgPersian(QString(), QStringLiteral("بازه شماره ها بسيار بزرگ است"), mbOK, mtWarning);
            return false;
        }
        QStringList drawn;
        for (qlonglong s : seats)
            drawn << QString::number(s);
        MemoRandom->setPlainText(drawn.join(u'\n'));
    }

    // One clash with a student outside the marked set refuses the whole run before anything is
    // written.
    qlonglong clash = 0;
    const QString holder = seatHolderOutside(ids, seats, &clash);
    if (!holder.isEmpty()) {
        MessageDlgPersian(QString(),
                          QStringLiteral("شماره صندلي %1 قبلا به %2 داده شده است؛ شماره دهي انجام نشد").arg(clash).arg(holder),
                          mbOK, mtWarning);
        return false;
    }
    if (!writeSeats(ids, seats))
        return false;
    afterNumbering();
    return true;
}

bool TFrmAnsRepKartJalase::ClearSeats()
{
    TDataSet *list = listQuery();
    const QList<int> rows = MarkedRowsInOrder(this);
    if (!list || rows.isEmpty())
        return false;
    // Only Cancel stops; any other answer goes on.
    if (MessageDlgPersian(QString(), QStringLiteral("آيا از حذف شماره صندلي اطمينان داريد ؟"), mbOK | mbCancel,
                          mtConfirmation)
        == mrCancel)
        return false;
    QStringList ids;
    for (int row : rows)
        ids << QString::number(list->value(row, QStringLiteral("Student_Id")).toInt());
    TSqlCommand cm;
    // All marked students lose their seats in one statement, as NULL rather than zero.
    cm.setSql({QStringLiteral("UPDATE Ans_Student SET IDIO = NULL"),
               QStringLiteral(" WHERE Student_Id = ANY (CAST(:Ar_Ids AS integer[]))")});
    cm.setParam(QStringLiteral("Ar_Ids"), QString(u'{' + ids.join(u',') + u'}'));
    if (!cm.execute()) {
        MessageDlgPersian(QString(), QStringLiteral("خطا در حذف شماره صندلي") + u'\n' + cm.lastError(), mbOK, mtError);
        return false;
    }
    afterNumbering();
    return true;
}

bool TFrmAnsRepKartJalase::SaveManualSeat()
{
    // The seat goes to the student the panel last loaded, not to whatever row is current now.
    if (m_manualId == 0)
        return false;
    const int id = m_manualId;
    const QString typed = EdtSeat->text().trimmed();
    qlonglong seat = 0;
    // An empty box means seat 0, which clears the seat; bad or out-of-int input restores the old
    // text and saves nothing.
    if (!typed.isEmpty() && (!ParseWholeNumber(typed, &seat) || seat < INT_MIN || seat > INT_MAX)) {
        EdtSeat->setText(m_manualOld);
        EdtSeat->setModified(false);
        MessageDlgPersian(QString(), QStringLiteral("شماره صندلي بايد عدد صحيح باشد"), mbOK, mtWarning);
        return false;
    }
    // Zero is never checked against other holders.
    if (seat != 0) {
        qlonglong clash = 0;
        const QString holder = seatHolderOutside({id}, {seat}, &clash);
        if (!holder.isEmpty()) {
            EdtSeat->setText(m_manualOld);
            EdtSeat->setModified(false);
            MessageDlgPersian(QString(), QStringLiteral("شماره صندلي %1 قبلا به %2 داده شده است").arg(clash).arg(holder),
                              mbOK, mtWarning);
            return false;
        }
    }
    TSqlCommand cmUpdateStd;
    cmUpdateStd.setSql({QStringLiteral("UPDATE Ans_Student"), QStringLiteral("   SET IDIO = :Ar_IDIO"),
                        QStringLiteral(" WHERE Student_ID = :Ar_Student_Ref")});
    cmUpdateStd.setParam(QStringLiteral("Ar_IDIO"), int(seat));
    cmUpdateStd.setParam(QStringLiteral("Ar_Student_Ref"), id);
    if (!cmUpdateStd.execute()) {
        EdtSeat->setText(m_manualOld);
        EdtSeat->setModified(false);
        MessageDlgPersian(QString(), QStringLiteral("خطا در ثبت شماره صندلي") + u'\n' + cmUpdateStd.lastError(), mbOK,
                          mtError);
        return false;
    }
    EdtSeat->setModified(false);
    // The saved value becomes the one to restore next time; zero is kept as empty text.
    m_manualOld = seat == 0 ? QString() : QString::number(seat);
    // The grid shows the new seat; the list stays on the student.
    TDataSet *list = listQuery();
    // Cleared before the search so that scrolls during the re-read do not save again for this
    // student.
    m_manualId = 0;
    runSearch();
    if (list && list->isActive())
        list->locate(QStringLiteral("Student_Id"), id);
    // Reloads the panel from the row located above, or from whichever row is current if the
    // student was not found.
    listScrolled();
    return true;
}

bool TFrmAnsRepKartJalase::PrepareReport(const QString &templateName, QComboBox *exam)
{
    // Nothing marked gives false without a message.
    if (MarkedRows().isEmpty())
        return false;
    if (!PrintSelectionQuery()) {
        MessageDlgPersian(QString(), QStringLiteral("خطا در آماده سازي گزارش") + u'\n' + ownQuery()->lastError(), mbOK,
                          mtError);
        return false;
    }
    const QString family = StudentFamilyOrder();
    // Sorts the print query, which takes no v. prefix, either by seat with unseated students last
    // or by family name.
    SetOrderByLine(ownQuery(), rbSortSeat->isChecked() ? QStringLiteral("IDIO NULLS LAST, ") + family : family);
    if (exam && exam->currentIndex() >= 0 && qrAzmoonList->isActive())
        qrAzmoonList->setCurrentRow(exam->currentIndex());

    // A new report parented to this form is built on each call and replaces the pointer.
    frxReport = new TReport(this);
    frxReport->loadTemplate(templateName);
    frxReport->addDataset(QStringLiteral("FrxCenter"), std::unique_ptr<TReportDataSource>(CurrentSchoolData()));
    frxReport->addDataset(QStringLiteral("FrxStudent"), ownQuery());
    frxReport->addDataset(QStringLiteral("frxAzmoon"), qrAzmoonList);
    frxReport->setText(QStringLiteral("MDesc"), EdtListSandaliTitle->text());
    frxReport->setText(QStringLiteral("MDate"), ServerDateText());
    FillEmblem(frxReport, QStringLiteral("ImageArm"));
    TReport *report = frxReport;
    TDataSet *students = ownQuery();
    // Only the report and query pointers are captured. Each FrxStudent record loads the photo for
    // the Code of the query's current row.
    connect(report, &TReport::beforeRecord, report, [report, students](const QString &dataset) {
        if (dataset.compare(QLatin1String("FrxStudent"), Qt::CaseInsensitive) == 0)
            FillMemberPhoto(report, QStringLiteral("ImageSt"), students->value(QStringLiteral("Code")));
    });
    return true;
}

void TFrmAnsRepKartJalase::printClick(const QString &templateName, QComboBox *exam, bool design)
{
    // When nothing is marked or the query fails, nothing is shown.
    if (!PrepareReport(templateName, exam))
        return;
    ShowOrDesignReport(frxReport, this, design);
}
