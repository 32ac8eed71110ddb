#pragma once
#include "CloseQueryDialog.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include <initializer_list>

class QHBoxLayout;
class QSqlQuery;
class QKeyEvent;
class QLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;
class QWidget;
class TDataSet;

// Time texts and numbering shared by the attendance windows. The time
// routines are the twins of the database functions Str_HMToMinute,
// Str_MinuteDiff and Str_MinuteTo_HM, so a window refuses exactly what a
// report would choke on and prints minutes the way the reports do.

// Minutes after midnight of "HH:MM" (a one-digit hour may stand after one
// blank, " 8:30"); nothing for any other text, the blank mask "  :  " too.
std::optional<int> HMToMinute(const QString &text);
// Minutes from one time of day to the other, negative when the second is
// earlier; nothing when either is not a time.
std::optional<int> MinuteDiff(const QString &from, const QString &to);
// 485 -> "8:05"; negative minutes as the reports have always shown them.
QString Str_MinuteTo_HM(int minutes);

// A card number as the clock trigger matches it: leading zeros dropped,
// then blanks trimmed.
QString CleanKartNumber(const QString &typed);

// The next number of a table numbered by its windows (highest + 1, 1 when
// empty). Takes a transaction lock on the table's name first, so call it
// inside the transaction that writes the row: two stations adding at once
// then get two numbers. table and column are the caller's own constants.
std::optional<int> NextLockedNumber(const QSqlDatabase &db, const QString &table, const QString &column,
                                    QString *error = nullptr);
// The number a row added now would get, shown while the user types it; the
// saved number is drawn again under the lock (another station may take this one).
std::optional<int> NextNumber(const QSqlDatabase &db, const QString &table, const QString &column,
                              QString *error = nullptr);

// Prepares sql on q and runs it with the named values bound; false (the
// error left on q) when either fails.
bool RunBound(QSqlQuery &q, const QString &sql, std::initializer_list<std::pair<const char *, QVariant>> values);

// A text array literal ("{a,b,c}") for binding a list to one
// CAST(:p AS text[]) or int[] parameter.
QString ArrayLiteral(const QStringList &items);

// The save failure, with error under it.
void ShowSaveError(const QString &error);

// Commits the transaction a window's save opened, when ok; otherwise (or
// when the commit fails) rolls it back and shows the save failure with
// error under it. True when the change is in.
bool CommitSave(QSqlDatabase &db, bool ok, const QString &error);

// The question before unsaved changes are dropped; true when the user
// agrees to drop them.
bool ConfirmDropUnsaved();

// F1 opens the window's help page; true when the key was that.
bool HelpKeyPressed(QWidget *owner, const QKeyEvent *event, const QString &helpPage);

// The buttons beside a list ("جديد", "اصلاح", "حذف", "خروج"), top down in a
// column the caller finishes.
QVBoxLayout *ListButtonColumn(QWidget *owner, QPushButton **btnNew, QPushButton **btnEdit, QPushButton **btnDelete,
                              QPushButton **btnExit);
// "ثبت" and "انصراف" at the end of an edit panel's last row.
QHBoxLayout *SaveCancelRow(QWidget *panel, QPushButton **btnSave, QPushButton **btnCancel);

// A dialog that runs FormShow when it is first shown after each closing.
class TFormShowDialog : public TCloseQueryDialog
{
public:
    using TCloseQueryDialog::TCloseQueryDialog;

    // Sets the window up for a new showing; a descendant marks itself shown.
    virtual void FormShow() = 0;

protected:
    void showEvent(QShowEvent *event) override;

    bool m_shown = false;
};

// A list of coded names with its buttons beside it and an edit panel under
// it that shows only while a row is added or changed; closing while it
// shows asks first, and F1 opens the help page.
class TListEditDialog : public TFormShowDialog
{
public:
    using TFormShowDialog::TFormShowDialog;

    QString HelpPage;
    QTableView *grid = nullptr;
    QPushButton *btnNew = nullptr, *btnEdit = nullptr, *btnDelete = nullptr, *btnExit = nullptr;
    QWidget *pnlEdit = nullptr;
    QLineEdit *edId = nullptr, *edName = nullptr;
    QPushButton *btnSave = nullptr, *btnCancel = nullptr;

    // Whether a row is being added or changed.
    virtual bool editing() const = 0;
    virtual void btnNewClick() = 0;
    virtual void btnEditClick() = 0;
    virtual void btnSaveClick() = 0;
    virtual void btnCancelClick() = 0;
    virtual void btnDeleteClick() = 0;
    void FormCloseQuery(bool &canClose) override;

protected:
    // Puts the list's row above the edit panel, sizes the window, and
    // connects the buttons to their handlers ("خروج" closes) and the list's
    // current row to its data set.
    void finishListEdit(QLayout *top, TDataSet *list, const QSize &size);
    // Shows or hides the edit panel; while it shows, the list and the
    // buttons that act on it wait.
    void showPanel(bool on);
    void keyPressEvent(QKeyEvent *event) override;
};
