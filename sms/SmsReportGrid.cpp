/*
 * Shared pieces for the SMS windows' grids and report filters. The delegate paints each row from
 * what the model reports and the callbacks it is given: a marked row goes yellow, otherwise a row
 * takes its rowColor, and a status column shows a cached picture. The free functions build grids,
 * attach a model to one, and set up value formatters, sorting by column title and mark-all. Other
 * helpers build the date-range and member-search rows. The rest turns marked rows into an integer
 * id array that one confirmed delete statement takes.
 */
#include "SmsReportGrid.h"

#include "DMSmsMain.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "GridExport.h"
#include "KvpEditBox.h"
#include "MainDM.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "QueryText.h"
#include "SqlCommand.h"
#include "SysUtil.h"
#include "TimeEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QToolTip>

// The pictures are read once per program run.
QPixmap SmsStatusPicture(int status)
{
    // The cache lives for the whole run, keyed by status code; a picture file that fails to load
    // is cached as a null pixmap and is not retried.
    static QHash<int, QPixmap> pictures;
    auto it = pictures.find(status);
    if (it == pictures.end())
        it = pictures.insert(status, QPixmap(ProgramFolder::file(TDMSmsMain::StatusPictureName(status))));
    return *it;
}

TSmsGridDelegate::TSmsGridDelegate(QTableView *grid)
    : QStyledItemDelegate(grid)
{
}

TDataSetModel *TSmsGridDelegate::model(const QModelIndex &index) const
{
    // Returns null when the view's model is not a TDataSetModel; initStyleOption then keeps the
    // default look.
    return qobject_cast<TDataSetModel *>(const_cast<QAbstractItemModel *>(index.model()));
}

void TSmsGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    TDataSetModel *m = model(index);
    if (!m)
        return;
    // The check column, column 0 when the model has one, never takes the marked or row colour, so
    // its check box stays on the grid's normal background.
    const bool checkColumn = m->hasCheckColumn() && index.column() == 0;
    // A marked row takes precedence over rowColor; its text is forced black in both normal and
    // selected state so it stays readable on yellow.
    if (!checkColumn && m->isMarked(index.row())) {
        option->backgroundBrush = QColor(Qt::yellow);
        option->palette.setColor(QPalette::Text, Qt::black);
        option->palette.setColor(QPalette::HighlightedText, Qt::black);
    } else if (!checkColumn && rowColor) {
        const QColor c = rowColor(index.row());
        if (c.isValid())
            option->backgroundBrush = c;
    }
    // The field match ignores case. In the picture column the text is always cleared, but an icon
    // is set only for a non-null value, so a null status shows an empty cell.
    if (!pictureField.isEmpty() && m->columnField(index.column()).compare(pictureField, Qt::CaseInsensitive) == 0) {
        const QVariant v = index.data(Qt::EditRole);
        option->text.clear();
        if (!v.isNull()) {
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->icon = QIcon(SmsStatusPicture(v.toInt()));
            option->decorationSize = QSize(16, 16);
            option->decorationAlignment = Qt::AlignCenter;
            option->displayAlignment = Qt::AlignCenter;
        }
    }
}

bool TSmsGridDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    // Only tooltip events use rowHint; when the hint is empty or no callback is set, the base
    // class shows the cell's own tooltip.
    if (event && index.isValid() && rowHint && event->type() == QEvent::ToolTip) {
        const QString hint = rowHint(index.row());
        if (!hint.isEmpty()) {
            QToolTip::showText(event->globalPos(), hint, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QTableView *NewSmsGrid(const char *name, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    // Rows are the font's line height plus 8 pixels; for a 16-pixel font each row is 24 pixels
    // high.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setItemDelegate(new TSmsGridDelegate(grid));
    return grid;
}

void SetSmsDateFormats(TDataSetModel *model, const QStringList &dateFields, const QStringList &timeFields)
{
    for (const QString &f : dateFields)
        model->setFormatter(f, [](const QVariant &v) -> QVariant {
            // A null value becomes an empty string rather than a formatted invalid date.
            return v.isNull() ? QString() : DateToJalaliStr(v.toDateTime());
        });
    for (const QString &f : timeFields)
        model->setFormatter(f, [](const QVariant &v) -> QVariant {
            return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("HH:mm"));
        });
}

void SortOnTitleClick(QTableView *grid, TDataSetModel *model)
{
    QHeaderView *header = grid->horizontalHeader();
    // The window's own rule replaces the model's (first click ascending).
    QObject::disconnect(header, &QHeaderView::sortIndicatorChanged, model, nullptr);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    QObject::connect(header, &QHeaderView::sectionClicked, grid, [grid, model, header](int section) {
        const QString field = model->columnField(section);
        TDataSet *ds = model->dataSet();
        if (field.isEmpty() || !ds || !ds->isActive() || !ds->hasField(field))
            return;
        const QString last = grid->property("sortField").toString();
        // The per-grid properties remember the last field and its direction. First click on a
        // field: last differs, so ascending is false, the sort is descending and sortDescending
        // becomes true. A second click on the same field sorts ascending and stores false, and a
        // third sorts descending again.
        const bool ascending = last == field && grid->property("sortDescending").toBool();
        grid->setProperty("sortField", field);
        grid->setProperty("sortDescending", !ascending);
        const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
        ds->sort(field, order);
        // The blocker keeps setSortIndicator from emitting sortIndicatorChanged to any receivers
        // still connected.
        const QSignalBlocker block(header);
        header->setSortIndicator(section, order);
    });
}

void SetSmsNumberFormat(TDataSetModel *model, const QString &field)
{
    model->setFormatter(field, [](const QVariant &v) -> QVariant {
        // U+200E is the left-to-right mark; putting it first makes a trimmed value such as
        // "+98..." display left to right with the sign in front. A null value passes through
        // unchanged.
        return v.isNull() ? v : QVariant(QChar(0x200E) + v.toString().trimmed());
    });
}

QVariant TSmsGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Reports true only for section 0 when a check column exists, and false for every other
    // horizontal section.
    if (orientation == Qt::Horizontal && role == GridExport::NoExportRole)
        return hasCheckColumn() && section == 0;
    return TDataSetModel::headerData(section, orientation, role);
}

void AttachSmsGrid(QTableView *grid, TDataSetModel *model, QCheckBox *selectAll, bool memberCodes)
{
    model->setCheckColumn(true);
    model->setReadOnly(true);
    if (memberCodes)
        model->setFormatter(QStringLiteral("Code"), [](const QVariant &v) -> QVariant { return MemberCodeText(v); });
    grid->setModel(model);
    model->attachView(grid);
    SortOnTitleClick(grid, model);
    // QCheckBox::clicked fires on the user's click, not on setChecked, so setting the box from
    // code does not mark or clear rows.
    QObject::connect(selectAll, &QCheckBox::clicked, model, [model](bool on) {
        if (on)
            model->markAll();
        else
            model->clearMarks();
    });
}

QList<int> MarkedIds(const TDataSetModel *model, const TDataSet *data, const QString &field)
{
    QList<int> ids;
    // Each marked row's field is read with toInt, so a null or non-numeric value gives 0.
    for (int row : model->markedRows())
        ids << data->value(row, field).toInt();
    return ids;
}

QString SmsIdArray(const QList<int> &ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    // The ids are joined with commas inside braces, e.g. {4,7,9}; an empty list gives "{}".
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

QPushButton *NewDatePickButton(TDateEdit *edit, QWidget *parent, int width)
{
    auto *b = new QPushButton(QStringLiteral("..."), parent);
    // Not an auto-default button, so pressing Enter in a dialog does not open the calendar.
    b->setAutoDefault(false);
    if (width > 0)
        b->setFixedWidth(width);
    QObject::connect(b, &QPushButton::clicked, parent, [edit] { PickDateForEdit(edit); });
    return b;
}

QHBoxLayout *NewSmsDateRange(QWidget *parent, QCheckBox *&check, TDateEdit *&from, TDateEdit *&to, bool pickButtons,
                             TTimeEdit **fromTime, TTimeEdit **toTime)
{
    check = new QCheckBox(QStringLiteral("محدوده تاريخ"), parent);
    check->setObjectName(QStringLiteral("cbDate"));
    check->setChecked(true);
    from = new TDateEdit(parent);
    from->setObjectName(QStringLiteral("DEditRecAz"));
    to = new TDateEdit(parent);
    to->setObjectName(QStringLiteral("DEditRecTa"));
    // The time box is made only when the caller passes a pointer to receive it; otherwise the
    // range has no time box on that side.
    const auto timeBox = [parent](TTimeEdit **time, const char *name) -> TTimeEdit * {
        if (!time)
            return nullptr;
        *time = new TTimeEdit(parent);
        (*time)->setObjectName(QString::fromLatin1(name));
        return *time;
    };
    TTimeEdit *const timeAz = timeBox(fromTime, "TimeEdit1");
    TTimeEdit *const timeTa = timeBox(toTime, "TimeEdit2");
    auto *range = new QHBoxLayout;
    range->addWidget(check);
    // Widgets are added in focus order: caption, date box, optional pick button, optional time
    // box, first for the start and then for the end.
    const auto end = [&](const QString &caption, TDateEdit *date, TTimeEdit *time) {
        range->addWidget(new QLabel(caption, parent));
        range->addWidget(date);
        if (pickButtons)
            range->addWidget(NewDatePickButton(date, parent, 28));
        if (time)
            range->addWidget(time);
    };
    end(QStringLiteral("از"), from, timeAz);
    end(QStringLiteral("تا"), to, timeTa);
    range->addStretch();
    return range;
}

void PresetEmptyDays(TDateEdit *from, TDateEdit *to)
{
    // Falls back to the local clock when DMMain is not available.
    const QDateTime today = DMMain ? DMMain->GetServerDate() : QDateTime::currentDateTime();
    // The blockers stop both date boxes from emitting change signals while they are preset.
    const QSignalBlocker a(from), b(to);
    // Only boxes without a valid date are set, to midnight of today, so dates already entered are
    // kept.
    for (TDateEdit *edit : {from, to})
        if (!edit->dateValue().isValid())
            edit->setDateValue(QDateTime(today.date(), QTime(0, 0)));
}

QGridLayout *NewMemberSearch(QWidget *parent, QCheckBox *&select, const QString &selectName,
                             const QStringList &titles, const QList<QLineEdit **> &boxes, const QStringList &names)
{
    auto *search = new QGridLayout;
    select = new QCheckBox(QStringLiteral("انتخاب"), parent);
    select->setObjectName(selectName);
    search->addWidget(select, 1, 0);
    // Titles go on row 0 and boxes on row 1 in column i + 1; titles and names are indexed by the
    // same i, so each needs at least as many entries as boxes.
    for (int i = 0; i < boxes.size(); ++i) {
        *boxes[i] = new TKvpEditBox(parent);
        (*boxes[i])->setObjectName(names[i]);
        search->addWidget(new QLabel(titles[i], parent), 0, i + 1);
        search->addWidget(*boxes[i], 1, i + 1);
    }
    return search;
}

void AddStudentSearch(TSearchTerms &terms, const QLineEdit *code, const QLineEdit *family, const QLineEdit *name,
                      const QLineEdit *father, const QLineEdit *className, const QLineEdit *paye)
{
    // The code column is compared as the text of its whole-number part, e.g. 1234.7 compares as
    // "1234".
    terms.like(code->text(), QStringLiteral("trunc(v.Code::numeric)::text"), lmStartsWith, false);
    terms.like(family->text(), QStringLiteral("v.Family"), lmStartsWith, true);
    terms.like(name->text(), QStringLiteral("v.Name"), lmStartsWith, true);
    terms.like(father->text(), QStringLiteral("v.FatherName"), lmStartsWith, true);
    terms.like(className->text(), QStringLiteral("v.ClassName"), lmStartsWith, true);
    terms.like(paye->text(), QStringLiteral("v.PayeName"), lmStartsWith, true);
}

bool DeleteSmsRows(const QList<int> &ids, const QString &sql)
{
    // An empty id list returns false before the user is asked anything.
    if (ids.isEmpty())
        return false;
    if (MessageDlgPersian(QString(), QStringLiteral("آيا حذف رکورد را تاييد مي کنيد ؟"), mbOK | mbCancel, mtWarning)
        != mrOk)
        return false;
    TSqlCommand cm;
    cm.setSql({sql});
    cm.setParam(QStringLiteral("Ar_Ids"), SmsIdArray(ids));
    // The result is true once the user has confirmed, even if the statement fails; a failure is
    // only shown with the database error text.
    if (!cm.execute())
        MessageDlgPersian(QString(), QStringLiteral("اشكال در حذف اطلاعات ") + QLatin1Char('\n') + cm.lastError(), mbOK,
                          mtError);
    return true;
}
