/*
 * Shared helpers for the print windows of the member pick lists: SQL sort orders and ORDER BY
 * rewriting, parsing of typed whole numbers, a seeded seat draw that repeats across standard
 * libraries, the school row and server date and time for report headers, and picture filling.
 * PrepareMemberRecordList ties several of them together. It makes the pick list's query select the
 * marked members, re-sorts it with SetOrderByLine, and hands it to a new report along with the
 * school dataset from CurrentSchoolData.
 */
#include "RecordsPrinting.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "KvpBusy.h"
#include "LoginContext.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "Report.h"
#include "ReportDataSource.h"
#include "SysUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <algorithm>
#include <climits>
#include <random>

QString CodeNumberOrder(const QString &prefix)
{
    // Member codes are stored as numbers: compared as such, 9 comes before 10.
    return QStringLiteral("%1Code NULLS LAST").arg(prefix);
}

QString StudentFamilyOrder(const QString &prefix)
{
    // With prefix "v." this gives "v.Family, v.Name, v.Code NULLS LAST, v.Student_Id"; the id at
    // the end makes the order total when names and codes repeat.
    return QStringLiteral("%1Family, %1Name, %2, %1Student_Id").arg(prefix, CodeNumberOrder(prefix));
}

QString StudentCodeOrder(const QString &prefix)
{
    return QStringLiteral("%2, %1Family, %1Name, %1Student_Id").arg(prefix, CodeNumberOrder(prefix));
}

bool SetOrderByLine(TDataSet *query, const QString &orderBy)
{
    const bool wasOpen = query->isActive();
    query->close();
    QStringList lines = query->sql();
    // Walks backwards so removeAt does not shift the lines still to be checked; every ORDER BY
    // line is removed, not just the first.
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines.at(i).trimmed().startsWith(QLatin1String("ORDER BY"), Qt::CaseInsensitive))
            lines.removeAt(i);
    lines << QStringLiteral("ORDER BY ") + orderBy;
    query->setSql(lines);
    // A query that was closed stays closed and the call counts as a success.
    return wasOpen ? query->open() : true;
}

bool ParseWholeNumber(const QString &text, qlonglong *value)
{
    QString latin;
    for (const QChar ch : text.trimmed()) {
        if (ch >= QChar(0x06F0) && ch <= QChar(0x06F9))       // Persian digits
            latin += QChar(u'0' + (ch.unicode() - 0x06F0));
        else if (ch >= QChar(0x0660) && ch <= QChar(0x0669))  // Arabic-Indic digits
            latin += QChar(u'0' + (ch.unicode() - 0x0660));
        else
            latin += ch;
    }
    // At most 18 digits always fits in a qlonglong, so toLongLong cannot overflow. For example, "
    // ۱۲ " becomes "12" and is accepted; any other character stays in place and fails the match.
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,18}$"));
    if (!whole.match(latin).hasMatch())
        return false;
    bool ok = false;
    const qlonglong v = latin.toLongLong(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

namespace {
// A number below `bound`, uniformly, from the generator's 32-bit outputs:
// draws in the uneven tail are thrown away. Written out because the standard
// distributions may map the same outputs differently on each library.
quint64 drawBelow(std::mt19937 &gen, quint64 bound)
{
    // A bound of 0 or 1 returns without calling the generator, so it consumes no output.
    if (bound <= 1)
        return 0;
    const quint64 range = quint64(1) << 32;
    // For bound 3: 2^32 % 3 is 1, so the limit is 4294967295 and only the single top output is
    // redrawn.
    const quint64 limit = range - range % bound;
    for (;;) {
        const quint64 x = gen();
        if (x < limit)
            return x % bound;
    }
}
}

QList<qlonglong> DrawSeatNumbers(qlonglong from, qlonglong to, int count, quint32 seed)
{
    QList<qlonglong> out;
    // Seats are whole numbers of the database's integer column.
    if (count <= 0 || to < from || from < INT_MIN || to > INT_MAX || quint64(to - from) + 1 < quint64(count))
        return out;
    const quint64 size = quint64(to - from) + 1;
    std::mt19937 gen(seed);
    // The first `count` steps of Fisher-Yates over from..to; the swapped
    // positions are kept aside, so a wide range costs no memory.
    QHash<quint64, qlonglong> swapped;
    auto at = [&](quint64 i) { return swapped.value(i, from + qlonglong(i)); };
    out.reserve(count);
    for (int k = 0; k < count; ++k) {
        // Example for 10..14 with count 2: if the first draw gives j = 3, 13 is picked and
        // position 3 now holds 10. If the next draw also lands on j = 3, it picks 10 and position
        // 3 then holds 11.
        const quint64 j = quint64(k) + drawBelow(gen, size - quint64(k));
        const qlonglong picked = at(j);
        swapped.insert(j, at(quint64(k)));
        out << picked;
    }
    return out;
}

std::unique_ptr<TReportMemoryData> CurrentSchoolData()
{
    auto data = std::make_unique<TReportMemoryData>();
    TDataSet *list = DMAnsMain ? DMAnsMain->qrCenterList : nullptr;
    if (!list)
        return data;
    bool opened = false;
    // The list is opened only when it was closed, and closed again at the end, so its open state
    // is left as it was found.
    if (!list->isActive())
        opened = list->open();
    // The fields are set even when no row matches, giving an empty dataset with the right columns;
    // without the data module the result has no fields at all.
    data->setFields(list->fieldNames());
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->value(row, QStringLiteral("Center_Id")).toInt() != LoginContext().CenterId)
            continue;
        QVariantList values;
        for (int c = 0; c < list->fieldCount(); ++c)
            values << list->value(row, c);
        data->appendRow(values);
        // Only the first row with the login's center id is copied.
        break;
    }
    if (opened)
        list->close();
    return data;
}

QString ServerDateText()
{
    QString text = DateToJalaliStr(GetServerDate(QSqlDatabase::database()));
    // Only one leading direction mark is removed.
    if (text.startsWith(RightToLeftMark))
        text.remove(0, 1);
    return text;
}

QString ServerTimeText()
{
    return GetServerDate(QSqlDatabase::database()).time().toString(QStringLiteral("HH:mm"));
}

void FillEmblem(TReport *report, const QString &object, bool show)
{
    const QString file = show ? TReport::findProgramFile(QStringLiteral("Arm.jpg")) : QString();
    if (file.isEmpty())
        report->clearPicture(object);
    else
        report->setPicture(object, file);
}

void FillMemberPhoto(TReport *report, const QString &object, const QVariant &code, const QString &folder)
{
    const QString trimmed = code.toString().trimmed();
    // A code is a file name, never a path into another folder.
    const bool plain = !trimmed.contains(u'/') && !trimmed.contains(u'\\') && !trimmed.contains(QLatin1String(".."));
    // Empty codes and codes with "/", "\" or ".." clear the picture; "1234" looks for
    // "pImage/1234.jpg" beside the program.
    const QString file = trimmed.isEmpty() || !plain
                             ? QString()
                             : TReport::findProgramFile(folder + u'/' + trimmed + QStringLiteral(".jpg"));
    if (file.isEmpty())
        report->clearPicture(object);
    else
        report->setPicture(object, file);
}

void ShowOrDesignReport(TReport *report, QWidget *owner, bool design, bool modalPreview)
{
    if (design)
        report->design(owner);
    else
        report->showPreview(owner, modalPreview);
}

QList<int> MarkedRowsInOrder(const TMemberPickList *list)
{
    QList<int> rows = list->MarkedRows();
    if (list->cbSelectAll->isChecked())
        std::sort(rows.begin(), rows.end());
    return rows;
}

TRecordListPanel BuildRecordListPanel(QWidget *client, const QStringList &sortItems)
{
    TRecordListPanel panel;
    auto *column = new QVBoxLayout(client);
    auto *form = new QFormLayout;
    panel.cbSort = new QComboBox(client);
    panel.cbSort->setObjectName(QStringLiteral("cbSort"));
    panel.cbSort->addItems(sortItems);
    form->addRow(QStringLiteral("مرتب سازي بر اساس :"), panel.cbSort);
    column->addLayout(form);
    auto *buttons = new QHBoxLayout;
    panel.BtnPrint = new QPushButton(QStringLiteral("چاپ"), client);
    panel.BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    panel.BtnEdit = new QPushButton(QStringLiteral("ويرايش"), client);
    panel.BtnEdit->setObjectName(QStringLiteral("BtnEdit"));
    buttons->addWidget(panel.BtnPrint);
    buttons->addWidget(panel.BtnEdit);
    buttons->addStretch();
    column->addLayout(buttons);
    column->addStretch();
    return panel;
}

TReport *PrepareMemberRecordList(TMemberPickList *list, const QString &templateName, const QString &datasetName,
                                 const QString &groupColumn, bool familyFirst)
{
    // Returns before any busy box or report is created.
    if (list->MarkedRows().isEmpty())
        return nullptr;
    TKvpBusy busy(list);
    busy.setAnimationFile(QStringLiteral("DataLR.avi"));
    busy.setMessage1(QStringLiteral("لطفا كمي صبر كنيد ..."));
    busy.show();
    auto *report = new TReport(list);
    report->loadTemplate(templateName);
    TDataSet *own = list->ownQuery();
    const QString tail = QStringLiteral("Name, Code, Student_Id");
    bool ok = list->PrintSelectionQuery();
    if (ok)
        ok = SetOrderByLine(own, familyFirst ? QStringLiteral("Family, %1, ").arg(groupColumn) + tail
                                             : QStringLiteral("%1, Family, ").arg(groupColumn) + tail);
    // The busy box is closed before any error box, so it never covers the message.
    busy.close();
    if (!ok) {
        MessageDlgPersian(QString(), QStringLiteral("خطا در آماده سازي گزارش") + u'\n' + own->lastError(), mbOK,
                          mtError);
        // The report is a child of the list, but it is deleted here so a failed attempt leaves
        // nothing behind.
        delete report;
        return nullptr;
    }
    report->addDataset(datasetName, own);
    report->addDataset(QStringLiteral("FrxCenter"), std::unique_ptr<TReportDataSource>(CurrentSchoolData()));
    return report;
}
