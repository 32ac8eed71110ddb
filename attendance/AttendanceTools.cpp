/*
 * Helpers shared by the attendance windows: HH:MM texts are turned into minutes and back, typed
 * card numbers are cleaned, and the next row number is drawn, optionally under a PostgreSQL
 * transaction lock. Queries are bound and run here, and the save-failure, drop-changes and F1 help
 * messages live here too. The button builders create the buttons, write them into the caller's
 * pointers and return a new layout. TListEditDialog::finishListEdit connects those buttons to the
 * pure-virtual handlers, so grid, pnlEdit and all six buttons must exist before it runs; showPanel
 * then switches the window between browsing and editing.
 */
#include "AttendanceTools.h"

#include "DataSet.h"
#include "HelpViewer.h"
#include "MessageDlgPersian.h"

#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

std::optional<int> HMToMinute(const QString &text)
{
    // The hour takes one or two digits, the minute exactly two, and one leading blank is allowed:
    // " 8:30" and "08:30" both give 510, while "8:5", "24:00" and "  :  " give nothing.
    static const QRegularExpression shape(QStringLiteral("^ ?([0-9]{1,2}):([0-9]{2})$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt();
    if (h > 23 || min > 59)
        return std::nullopt;
    return h * 60 + min;
}

std::optional<int> MinuteDiff(const QString &from, const QString &to)
{
    const auto a = HMToMinute(from);
    const auto b = HMToMinute(to);
    if (!a || !b)
        return std::nullopt;
    // Example: from "08:00" to "07:30" gives 450 - 480 = -30.
    return *b - *a;
}

QString Str_MinuteTo_HM(int minutes)
{
    // The minute part is the last two characters of (100 + remainder) written
    // in three places; C++ division and remainder truncate like the server's.
    const QString minutePart = QString::number(100 + minutes % 60).leftJustified(3, QLatin1Char(' ')).right(2);
    // Example: 485 gives 485 / 60 = 8 and 100 + 5 = 105, whose last two characters are "05", so
    // "8:05"; -65 gives -1 and 100 - 5 = 95, padded to "95 " and cut to "5 ", so "-1:5 ".
    return QString(QString::number(minutes / 60) + QLatin1Char(':') + minutePart).left(5);
}

QString CleanKartNumber(const QString &typed)
{
    qsizetype i = 0;
    // Only zeros before the first other character are dropped, and trimming comes after that:
    // "0012 " gives "12", while " 0012" stops at the blank and gives "0012".
    while (i < typed.size() && typed.at(i) == QLatin1Char('0'))
        ++i;
    return typed.mid(i).trimmed();
}

std::optional<int> NextLockedNumber(const QSqlDatabase &db, const QString &table, const QString &column,
                                    QString *error)
{
    QSqlQuery q(db);
    // pg_advisory_xact_lock waits while another transaction holds the lock for the same hash of
    // the lowercased table name, and it keeps the lock until this transaction ends; outside a
    // transaction the lock ends with the statement. A failed prepare or exec leaves its text in
    // *error when error is given.
    if (!q.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(lower(:t)))")) || !(q.bindValue(0, table), q.exec())) {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    }
    return NextNumber(db, table, column, error);
}

std::optional<int> NextNumber(const QSqlDatabase &db, const QString &table, const QString &column, QString *error)
{
    QSqlQuery q(db);
    // MAX over an empty table is NULL, so COALESCE turns it into 0 and the result is 1. Column and
    // table are pasted into the text; they are not bound.
    if (!q.exec(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(column, table)) || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    }
    return q.value(0).toInt();
}

bool RunBound(QSqlQuery &q, const QString &sql, std::initializer_list<std::pair<const char *, QVariant>> values)
{
    if (!q.prepare(sql))
        return false;
    // Each name is handed to bindValue as written, in list order, before the single exec.
    for (const auto &[name, value] : values)
        q.bindValue(QLatin1String(name), value);
    return q.exec();
}

QString ArrayLiteral(const QStringList &items)
{
    // Items are joined as given, with no quoting: {"3", "7"} gives "{3,7}", and an empty list
    // gives "{}".
    return QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}');
}

void ShowSaveError(const QString &error)
{
    MessageDlgPersian(QString(), QStringLiteral("اشکال در ذخيره اطلاعات !") + QLatin1Char('\n') + error, mbOK, mtError);
}

bool CommitSave(QSqlDatabase &db, bool ok, const QString &error)
{
    // A false ok skips the commit. A failed commit also rolls back, and the message then shows
    // error, not the commit's own failure text.
    if (ok && db.commit())
        return true;
    db.rollback();
    ShowSaveError(error);
    return false;
}

bool ConfirmDropUnsaved()
{
    return MessageDlgPersian(QString(), QStringLiteral("اطلاعات ذخيره نشده، خارج ميشويد ؟"), mbOK | mbCancel,
                             mtConfirmation)
           == mrOk;
}

bool HelpKeyPressed(QWidget *owner, const QKeyEvent *event, const QString &helpPage)
{
    // Any key but F1 is left to the caller's usual key handling.
    if (event->key() != Qt::Key_F1)
        return false;
    ShowHelpPage(owner, helpPage);
    return true;
}

QVBoxLayout *ListButtonColumn(QWidget *owner, QPushButton **btnNew, QPushButton **btnEdit, QPushButton **btnDelete,
                              QPushButton **btnExit)
{
    auto *buttons = new QVBoxLayout;
    *btnNew = new QPushButton(QStringLiteral("جديد"), owner);
    *btnEdit = new QPushButton(QStringLiteral("اصلاح"), owner);
    *btnDelete = new QPushButton(QStringLiteral("حذف"), owner);
    *btnExit = new QPushButton(QStringLiteral("خروج"), owner);
    // autoDefault is turned off so that none of these buttons becomes the default that Enter
    // presses.
    for (QPushButton *b : {*btnNew, *btnEdit, *btnDelete, *btnExit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    return buttons;
}

QHBoxLayout *SaveCancelRow(QWidget *panel, QPushButton **btnSave, QPushButton **btnCancel)
{
    auto *row = new QHBoxLayout;
    *btnSave = new QPushButton(QStringLiteral("ثبت"), panel);
    *btnCancel = new QPushButton(QStringLiteral("انصراف"), panel);
    // The stretch pushes both buttons to the end of the row.
    row->addStretch();
    row->addWidget(*btnSave);
    row->addWidget(*btnCancel);
    return row;
}

void TFormShowDialog::showEvent(QShowEvent *event)
{
    TCloseQueryDialog::showEvent(event);
    // Only the descendant's FormShow sets m_shown, so every showing runs FormShow again until it
    // does.
    if (!m_shown)
        FormShow();
}

void TListEditDialog::FormCloseQuery(bool &canClose)
{
    // This only ever lowers canClose, so a refusal made earlier stands.
    if (editing() && !ConfirmDropUnsaved())
        canClose = false;
}

void TListEditDialog::finishListEdit(QLayout *top, TDataSet *list, const QSize &size)
{
    // The list row takes all the extra height; the edit panel keeps its own height.
    auto *main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addWidget(pnlEdit);
    resize(size);

    connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    // "خروج" closes the dialog directly instead of calling a handler of its own.
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // Moving the grid's current row also moves the data set's current row. An invalid index, as
    // after the selection is cleared, leaves the data set where it was.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [list](const QModelIndex &i) { if (i.isValid()) list->setCurrentRow(i.row()); });
}

void TListEditDialog::showPanel(bool on)
{
    // btnExit stays enabled while the panel shows; only the list and the three buttons that act on
    // it wait.
    pnlEdit->setVisible(on);
    grid->setEnabled(!on);
    for (QPushButton *b : {btnNew, btnEdit, btnDelete})
        b->setEnabled(!on);
}

void TListEditDialog::keyPressEvent(QKeyEvent *event)
{
    if (!HelpKeyPressed(this, event, HelpPage))
        TFormShowDialog::keyPressEvent(event);
}
