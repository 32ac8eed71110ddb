#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class TDataSet;
class TReport;
class TReportMemoryData;

// What the letter, card and list windows on the member pick lists share
// when they print.

// The member code as a sort key (a number: "9" before "10"). `prefix` is
// the table alias with its dot ("v.") or empty.
QString CodeNumberOrder(const QString &prefix = QString());
// The students' total orders: family name, name, code as a number, id; by
// code: the code first, then the same.
QString StudentFamilyOrder(const QString &prefix = QString());
QString StudentCodeOrder(const QString &prefix = QString());
// Puts `orderBy` in place of the query's ORDER BY line (or adds one) and
// reopens it when it was open.
bool SetOrderByLine(TDataSet *query, const QString &orderBy);

// A whole number typed in a box: blanks around it, Persian and Arabic
// digits and a leading minus are accepted; false for anything else.
bool ParseWholeNumber(const QString &text, qlonglong *value);

// The first `count` numbers of a random permutation of from..to, drawn by
// Fisher-Yates over std::mt19937 with our own bounded draw, so that one seed
// gives the same numbers with every standard library. Empty when the range
// holds fewer than `count` numbers.
QList<qlonglong> DrawSeatNumbers(qlonglong from, qlonglong to, int count, quint32 seed);

// The login's school row of the central school list, as the report's school
// dataset (FrxCenter). Empty when the list has no such row.
std::unique_ptr<TReportMemoryData> CurrentSchoolData();

// The server's date as the printed Jalali text (no direction mark), and its
// time as HH:MM.
QString ServerDateText();
QString ServerTimeText();

// "Arm.jpg" beside the program into a picture object, or cleared (also when
// `show` is false).
void FillEmblem(TReport *report, const QString &object, bool show = true);
// A member's photo (folder\code.jpg beside the program) into a picture
// object, or cleared when there is none.
void FillMemberPhoto(TReport *report, const QString &object, const QVariant &code,
                     const QString &folder = QStringLiteral("pImage"));


// The prepared report in its preview (modal or not), or with `design` in the
// designer.
void ShowOrDesignReport(TReport *report, QWidget *owner, bool design, bool modalPreview = false);

// The rows of a pick list's grid that the user marked, in the order they
// were marked; with select-all ticked, in the grid's order.
QList<int> MarkedRowsInOrder(const class TMemberPickList *list);
