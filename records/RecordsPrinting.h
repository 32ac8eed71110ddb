#pragma once
#include <QList>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <memory>

class TDataSet;
class TReport;
class TReportMemoryData;
class TMemberPickList;
class QWidget;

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

// The students' and staff's record lists: a sort box over the print and
// design buttons on the pick list's own panel, and the marked members in
// the chosen order as a report on the template.
struct TRecordListPanel
{
    class QComboBox *cbSort = nullptr;
    class QPushButton *BtnPrint = nullptr;
    class QPushButton *BtnEdit = nullptr;
};
TRecordListPanel BuildRecordListPanel(QWidget *client, const QStringList &sortItems);
// `groupColumn` is the column the first sort item leads with (the second
// leads with the family name). Null when nothing is marked or the list could
// not be read (said to the user); the report is a child of `list`.
TReport *PrepareMemberRecordList(TMemberPickList *list, const QString &templateName, const QString &datasetName,
                                 const QString &groupColumn, bool familyFirst);
