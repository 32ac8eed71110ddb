/*
 * Exercises contest and poll results end to end against a live test database, covering the stored
 * SQL functions that count votes and list participants, and the list, definition and two chart
 * windows built on them. The private helpers insert one Sms_Election row and any number of
 * Sms_RecSMS rows. bars() then reads a counting function through TSmsElectionChart::ReadCounts
 * into one comparable "label=value" string. initTestCase starts the station once and adds one
 * member. cleanup empties both tables and closes every dataset of DMSmsMain after each test, so
 * every test starts from an empty election and message set.
 */
#include "../records/RecordsFixture.h"
#include "SmsFixture.h"

#include "ChartPanel.h"
#include "DMSmsMain.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "DorvDBRecordCount.h"
#include "FrmSMSMosabegheChart.h"
#include "FrmSmsNajasanjiChart.h"
#include "FrmSmsNazarSanjiDef.h"
#include "FrmSmsNazarSanjiList.h"
#include "KvpDBEdit.h"
#include "MessageDlgPersian.h"
#include "ShellOpen.h"
#include "SmsWindows.h"
#include "TestDatabase.h"
#include "TimeEdit.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QChartView>
#include <QHeaderView>
#include <QImageReader>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

using namespace RecordsFixture;
using namespace SmsFixture;
using TestSupport::exec;

namespace {
// Wraps UTF-8 literals so the Persian labels and texts compare as QString without relying on the
// source encoding.
QString S(const char *text) { return QString::fromUtf8(text); }

// Bar labels of a contest chart in display order (wrong, right, all, repeated), the same order
// contestBars writes its counts in.
const QString Contest = S("نادرست,صحيح,كل,تكراري");

// "label=count" of every bar, in order.
QString bars(const QString &function, int election)
{
    QStringList labels;
    QList<qreal> values;
    QString error;
    // On failure the error text goes into the returned string, so the QCOMPARE that follows fails
    // and shows the database error instead of an empty bar list.
    if (!TSmsElectionChart::ReadCounts(function, election, labels, values, &error))
        return S("<error> ") + error;
    QStringList out;
    for (int i = 0; i < labels.size(); ++i)
        out << labels.at(i) + QLatin1Char('=') + QString::number(values.at(i));
    return out.join(QLatin1Char(' '));
}

// Builds the expected bars() output of a contest, e.g. contestBars(1, 1, 2, 0) gives wrong=1,
// right=1, all=2 and repeated=0 under the four labels of Contest.
QString contestBars(int wrong, int right, int all, int repeated)
{
    return S("نادرست=%1 صحيح=%2 كل=%3 تكراري=%4").arg(wrong).arg(right).arg(all).arg(repeated);
}
}

// Contests and polls: their counts (by table, the SQL the charts run), the
// list and definition windows and the two result windows, on a real database.
//
// Every election runs on 2025-01-05 from 08:00 to 20:00. Messages are written
// as "caller|text|HH:MM" (callers are 0912000000n; "n/HH:MM" n days later); they are stored in the
// order given, so two messages of one minute are first and second by id.
// Members: "علي رضايي" with the number 09120000001 as father's mobile.
class TstSmsElections : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Working folder handed to startSmsStation; the chart picture is saved here and the Excel
    // export is expected to land here too.
    QTemporaryDir tmp;
    // Default period of every election; election() falls back to these bounds when no from/to is
    // given, and messages() counts its day offsets from start's date.
    const QDateTime start = QDateTime(QDate(2025, 1, 5), QTime(8, 0));
    const QDateTime end = QDateTime(QDate(2025, 1, 5), QTime(20, 0));

    // Inserts one election and returns its id from RETURNING; type 0 gets a contest name and type
    // 1 a poll name, which the chart titles later show.
    int election(int type, const QVariant &answer, int min, int max, const QStringList &options = {},
                 const QStringList &titles = {}, const QDateTime &from = {}, const QDateTime &to = {})
    {
        QSqlQuery q;
        q.prepare(S("INSERT INTO Sms_Election (xType, ElectionName, DateAz, DateTa, IsSendMsg, Answer, AnswerMin,"
                    " AnswerMax, Q1, Q2, Q3, Q4, Q1Title, Q2Title, Q3Title, Q4Title, Disable)"
                    " VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0) RETURNING Election_Id"));
        q.addBindValue(type);
        q.addBindValue(type == 0 ? S("مسابقه علمي") : S("نظر سنجي غذا"));
        q.addBindValue(from.isValid() ? from : start);
        q.addBindValue(to.isValid() ? to : end);
        q.addBindValue(answer);
        q.addBindValue(min);
        q.addBindValue(max);
        for (int i = 0; i < 4; ++i)
            q.addBindValue(options.value(i).isEmpty() ? QVariant(QMetaType::fromType<QString>()) : options.value(i));
        for (int i = 0; i < 4; ++i)
            q.addBindValue(titles.value(i).isEmpty() ? QVariant(QMetaType::fromType<QString>()) : titles.value(i));
        // qFatal aborts the whole run, because no test can go on without its election row.
        if (!q.exec() || !q.next())
            qFatal("%s", qPrintable(q.lastError().text()));
        return q.value(0).toInt();
    }

    // Each row is "caller|text|time[|kind]"; an optional fourth part overrides the reception kind,
    // which defaults to 2.
    void messages(const QStringList &rows, int kind = 2)
    {
        for (const QString &row : rows) {
            const QStringList p = row.split(QLatin1Char('|'));
            // "HH:mm", or "n/HH:mm" for n days after the first.
            const QStringList when = p.at(2).split(QLatin1Char('/'));
            const QTime t = QTime::fromString(when.last(), S("HH:mm"));
            // "1/09:00" gives day 1, so the message lands one day after start's date at 09:00; a
            // plain "09:00" stays on day 0.
            const int day = when.size() > 1 ? when.first().toInt() : 0;
            QSqlQuery q;
            q.prepare(S("INSERT INTO Sms_RecSMS (RecDate, Msg, CallerNo, RealDate, RecKind, Flag)"
                        " VALUES (?, ?, ?, ?, ?, 0)"));
            const QDateTime at(start.date().addDays(day), t);
            q.addBindValue(at);
            q.addBindValue(p.at(1));
            // Caller "3" becomes 09120000003, so the last digit of CallerNo names the caller in
            // the participant checks.
            q.addBindValue(QString(S("0912000000") + p.at(0)));
            q.addBindValue(at);
            q.addBindValue(p.size() > 3 ? p.at(3).toInt() : kind);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // An empty string means the station came up; otherwise it holds the reason it did not.
        const QString failed = startSmsStation(this, db, tmp);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // The father's mobile is stored with a trailing space, yet the contest list still shows
        // this member for caller 1, so the member lookup has to tolerate it.
        QVERIFY(exec(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, FatherMobile)"
                       " VALUES (0, 1, 'علي', 'رضايي', '09120000001 ')")));
    }

    void cleanup()
    {
        exec(S("DELETE FROM Sms_RecSMS"));
        exec(S("DELETE FROM Sms_Election"));
        // Closing every dataset makes the next window query again rather than show rows left over
        // from the tables just emptied.
        for (TDataSet *ds : DMSmsMain->findChildren<TDataSet *>())
            ds->close();
    }

    void everyCommandOpensItsWindow()
    {
        // Each of the four window classes must be registered by name, as the menu commands open
        // them by that name.
        for (const char *name : {"TFrmSmsNazarSanjiList", "TFrmSmsNazarSanjiDef", "TFrmSMSMosabegheChart",
                                 "TFrmSmsNajasanjiChart"})
            QVERIFY2(IsWindowClassRegistered(QString::fromLatin1(name)), name);
    }

    // --- counts -------------------------------------------------------------------------
    void contestCounts_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("expected");
        // "12" matches only "12": caller 1 is right, caller 2 with "120" is wrong, and all counts
        // both.
        QTest::newRow("answer 12: 12 right, 120 wrong")
            << S("12") << 1 << 5 << QStringList{"1|12|09:00", "2|120|09:01"} << contestBars(1, 1, 2, 0);
        QTest::newRow("answer 12%: both right")
            << S("12%") << 1 << 5 << QStringList{"1|12|09:00", "2|120|09:01"} << contestBars(0, 2, 2, 0);
        // "12" has two letters, outside lengths 1 to 1, so it counts in all but in neither right
        // nor wrong.
        QTest::newRow("lengths 1 to 1: a right two-letter answer in neither bar")
            << S("12") << 1 << 1 << QStringList{"1|12|09:00"} << contestBars(0, 0, 1, 0);
        // Only a caller's first message decides: caller 1's "wrong" is the wrong one, caller 2's
        // "12" the right one, and caller 1's two later messages are the 2 repeated.
        QTest::newRow("a caller's three messages count once, twice repeated")
            << S("12") << 1 << 5 << QStringList{"1|wrong|09:00", "1|12|09:05", "1|12|09:10", "2|12|10:00"}
            << contestBars(1, 1, 4, 2);
        // Both messages share 09:00; "x" was inserted first and gets the lower id, so it is caller
        // 1's answer and "12" counts as repeated.
        QTest::newRow("first message of one minute by id")
            << S("12") << 1 << 5 << QStringList{"1|x|09:00", "1|12|09:00"} << contestBars(1, 0, 2, 1);
        // 07:59 and 20:01 fall outside the period and are left out even of all; 08:00 and 20:00
        // are kept, giving right=2 and all=2.
        QTest::newRow("period ends included, outside left out")
            << S("12") << 1 << 5 << QStringList{"1|12|07:59", "2|12|20:01", "3|12|20:00", "4|12|08:00"}
            << contestBars(0, 2, 2, 0);
        // Answer "abc" accepts "ABC", so letters are compared without case.
        QTest::newRow("no case") << S("abc") << 1 << 5 << QStringList{"1|ABC|09:00"} << contestBars(0, 1, 1, 0);
        // "_" matches any one letter and the backslash matches itself: "a\b" fits the three-letter
        // answer, while "a_" has only two letters and is wrong.
        QTest::newRow("no escape character: a backslash is a letter")
            << S("a\\_") << 1 << 5 << QStringList{"1|a\\b|09:00", "2|a_|09:00"} << contestBars(1, 1, 2, 0);
        // Kinds 0 and 1 are both counted here, so the counts do not depend on the reception kind.
        QTest::newRow("any reception kind")
            << S("12") << 1 << 5 << QStringList{"1|12|09:00|0", "2|12|09:00|1"} << contestBars(0, 2, 2, 0);
        QTest::newRow("no message") << S("12") << 1 << 5 << QStringList{} << contestBars(0, 0, 0, 0);
    }

    void contestCounts()
    {
        QFETCH(QString, answer);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(QStringList, rows);
        QFETCH(QString, expected);
        const int id = election(0, answer, min, max);
        messages(rows);
        QCOMPARE(bars(S("Sms_ContestCounts"), id), expected);
    }

    void pollCounts_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("expected");
        // Callers 1 and 3 pick 1, callers 2 and 5 pick 2 (trailing spaces still match), caller 4's
        // "x" is unacceptable and caller 1's second message is the one repeated: total 6.
        const QStringList msgs{"1|1|09:00", "2|2|09:01", "3|1|09:02", "4|x|09:03", "1|2|09:04", "5|2  |09:05"};
        // Option 3 has no title and gets its own text as label, while the empty third option gets
        // no bar at all.
        QTest::newRow("digit options, titles, an empty option left out")
            << QStringList{"1", "2", "", "3"} << QStringList{S("بله"), S("خير"), QString(), QString()} << msgs
            << S("تعداد كل=6 غير قابل قبول=1 تكراي=1 بله 1403/10/16=2 خير 1403/10/16=2 3 1403/10/16=0");
        // "A" and "a" both count for option a, giving 2; "c" is unacceptable and caller 1's later
        // "b" is repeated.
        QTest::newRow("letter options count alike, no case")
            << QStringList{"a", "b"} << QStringList{S("الف"), S("ب")}
            << QStringList{"1|A|09:00", "2|b|09:01", "3|a|09:02", "4|c|09:03", "1|b|09:04"}
            << S("تعداد كل=5 غير قابل قبول=1 تكراي=1 الف 1403/10/16=2 ب 1403/10/16=1");
    }

    void pollCounts()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, rows);
        QFETCH(QString, expected);
        // Polls carry no answer, so Answer is bound as NULL and the lengths are fixed at 1.
        const int id = election(1, QVariant(QMetaType::fromType<QString>()), 1, 1, options, titles);
        messages(rows);
        QCOMPARE(bars(S("Sms_PollCounts"), id), expected);
    }

    // A poll of several days: each option a bar per Jalali day on which
    // first messages came, option after option, days in order; a caller
    // counts on the day of his first message only. Without messages each
    // option has one empty bar.
    void pollBarsPerDay()
    {
        // The poll runs over three days, ending two days after end.
        const int id = election(1, QVariant(QMetaType::fromType<QString>()), 1, 1, {"1", "2"}, {S("بله"), S("خير")},
                                start, end.addDays(2));
        // With no message each option gets one bar without a day in its label.
        QCOMPARE(bars(S("Sms_PollCounts"), id), S("تعداد كل=0 غير قابل قبول=0 تكراي=0 بله=0 خير=0"));
        // Day 0: callers 1 and 2 first; day 1: caller 3 picks 1, caller 1 repeats, caller 4 picks
        // 2; day 2: caller 5 picks 2. Option 1 gets 1, 1, 0 and option 2 gets 1, 1, 1.
        messages({"1|1|09:00", "2|2|09:10", "3|1|1/09:00", "1|2|1/10:00", "4|2|1/11:00", "5|2|2/08:00"});
        QCOMPARE(bars(S("Sms_PollCounts"), id),
                 S("تعداد كل=6 غير قابل قبول=0 تكراي=1 بله 1403/10/16=1 بله 1403/10/17=1 بله 1403/10/18=0"
                   " خير 1403/10/16=1 خير 1403/10/17=1 خير 1403/10/18=1"));
    }

    // Two polls whose periods overlap share the messages of the overlap, and
    // each counts and labels only its own options.
    void overlappingPolls()
    {
        // Runs from 08:00 to 20:00, so the 20:30 message falls outside; "x" is not one of its
        // options and counts as unacceptable.
        const int first = election(1, QVariant(QMetaType::fromType<QString>()), 1, 1, {"1", "2"},
                                   {S("بله"), S("خير")});
        // Shifted one hour to 09:00 to 21:00, so 08:30 is left out and 20:30 kept; here "2" is the
        // unacceptable message and "x" a valid option.
        const int second = election(1, QVariant(QMetaType::fromType<QString>()), 1, 1, {"1", "x"},
                                    {S("يك"), S("ايكس")}, start.addSecs(3600), end.addSecs(3600));
        messages({"1|1|08:30", "2|x|09:00", "3|2|10:00", "4|1|20:30"});
        QCOMPARE(bars(S("Sms_PollCounts"), first), S("تعداد كل=3 غير قابل قبول=1 تكراي=0 بله 1403/10/16=1 خير 1403/10/16=1"));
        QCOMPARE(bars(S("Sms_PollCounts"), second), S("تعداد كل=3 غير قابل قبول=1 تكراي=0 يك 1403/10/16=1 ايكس 1403/10/16=1"));
    }

    // --- the participant lists ---------------------------------------------------------------
    void participants_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("rightOnly");
        QTest::addColumn<bool>("firstOnly");
        QTest::addColumn<QString>("expected");   // "caller:text:rank" in list order
        // Contest "12": caller 1 sends wrong then 12, caller 2 sends 12 twice; kinds in the fourth part.
        QTest::newRow("contest, every message: rank by later poll-kind messages, then newest")
            << 0 << false << false << S("2:12:1 3:12:2 2:12:2 1:12:3 1:wrong:4");
        // Dropping caller 1's "wrong" leaves the ranks of the other rows unchanged.
        QTest::newRow("contest, right answers only")
            << 0 << true << false << S("2:12:1 3:12:2 2:12:2 1:12:3");
        QTest::newRow("contest, first messages only")
            << 0 << false << true << S("3:12:1 2:12:1 1:wrong:2");
        QTest::newRow("poll, acceptable first messages, newest first")
            << 1 << true << true << S("3:12:1 2:12:1");
    }

    void participants()
    {
        QFETCH(int, type);
        QFETCH(bool, rightOnly);
        QFETCH(bool, firstOnly);
        QFETCH(QString, expected);
        const int id = type == 0 ? election(0, S("12"), 1, 5)
                                 : election(1, QVariant(QMetaType::fromType<QString>()), 1, 1, {"12"}, {S("دوازده")});
        // Rank is 1 plus the later kind-2 messages in the filtered set: caller 2 at 09:04 has none
        // (1), caller 3 at 09:03 and caller 2 at 09:02 have one (2), and caller 1's "wrong" at
        // 09:00 has three (4).
        messages({"1|wrong|09:00|2", "1|12|09:01|2", "2|12|09:02|2", "3|12|09:03|0", "2|12|09:04|2"});
        QSqlQuery q;
        // right(CallerNo, 1) keeps only the caller digit; contests sort by rank first, while polls
        // sort newest first only.
        q.prepare(S("SELECT right(CallerNo, 1), Msg, xRank FROM Sms_ElectionParticipants(?, ?, ?)")
                  + (type == 0 ? S(" ORDER BY xRank, RecDate DESC, RecSms_Id DESC")
                               : S(" ORDER BY RecDate DESC, RecSms_Id DESC")));
        q.addBindValue(id);
        q.addBindValue(rightOnly);
        q.addBindValue(firstOnly);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QStringList got;
        while (q.next())
            got << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString() + QLatin1Char(':')
                    + (type == 0 ? q.value(2).toString() : S("1"));
        QCOMPARE(got.join(QLatin1Char(' ')), expected);
    }

    // --- windows ------------------------------------------------------------------------
    void listWindow()
    {
        const int contest = election(0, S("12"), 1, 5);
        // The poll starts a day later than the contest, so the newest-start order puts it in row 0
        // and the contest in row 1.
        const int poll = election(1, QVariant(QMetaType::fromType<QString>()), 1, 1, {"1"}, {S("بله")},
                                  start.addDays(1), end.addDays(1));
        auto *w = new TFrmSmsNazarSanjiList;
        // The test deletes the window itself after closing it, so it must not delete itself on
        // close.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        showWindow(w);
        TDataSet *qr = w->listQuery();
        QCOMPARE(qr->rowCount(), 2);
        // Newest start first; dates and times as the office reads them.
        QCOMPARE(qr->value(0, S("Election_Id")).toInt(), poll);
        const QModelIndex from = w->gridModel()->index(1, w->gridModel()->columnOfField(S("DateAz")));
        // The right-to-left mark U+200F that the grid places around dates is removed before
        // comparing.
        QCOMPARE(from.data().toString().remove(QChar(0x200F)), S("1403/10/16"));
        QCOMPARE(w->gridModel()->index(1, w->gridModel()->columnOfField(S("TimeTa"))).data().toString(), S("20:00"));
        QCOMPARE(w->gridModel()->index(0, w->gridModel()->columnOfField(S("xTypeDesc"))).data().toString(),
                 S("نظر سنجي"));
        shoot(w, S("sms_election_list"));

        // A double click on the state switches the row off and on, saved at once.
        const int state = w->gridModel()->columnOfField(S("Disable"));
        // Row 1 is the contest, so the double click on its state cell must store Disable = 1 on
        // the contest row.
        const QRect cell = w->DBGrid1->visualRect(w->gridModel()->index(1, state));
        QTest::mouseDClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(scalar(QStringLiteral("SELECT Disable FROM Sms_Election WHERE Election_Id = %1").arg(contest)).toInt(),
                 1);
        // ToggleDisable acts on the same current row and reports success, putting Disable back to
        // 0.
        QVERIFY(w->ToggleDisable());
        QCOMPARE(scalar(QStringLiteral("SELECT Disable FROM Sms_Election WHERE Election_Id = %1").arg(contest)).toInt(),
                 0);

        // "نتايج" opens the chart of the row's kind with the row's id.
        for (int row : {0, 1}) {
            qr->setCurrentRow(row);
            QString opened;
            int tag = 0;
            // The handler records the class and Tag of the chart that opens and closes it at once,
            // so NResultClick returns without waiting on a user.
            whenShown<TSmsElectionChart>([&](TSmsElectionChart *chart) {
                opened = QString::fromLatin1(chart->metaObject()->className());
                tag = chart->Tag;
                chart->reject();
            });
            w->NResultClick();
            QCOMPARE(opened, row == 0 ? S("TFrmSmsNajasanjiChart") : S("TFrmSMSMosabegheChart"));
            QCOMPARE(tag, row == 0 ? poll : contest);
        }
        w->close();
        delete w;
    }

    void definitionWindow()
    {
        // While this scope lives, message dialogs are recorded rather than shown, which lets the
        // two refusals below be counted.
        MessageDlgScript::Scope answers;
        auto *w = new TFrmSmsNazarSanjiDef;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        activate(w);
        // A new row: today from 00:01 to 23:59, lengths 1 and 1, the contest tab.
        QCOMPARE(w->edTimeAz->text(), S("00:01"));
        QCOMPARE(w->edTimeTa->text(), S("23:59"));
        QCOMPARE(w->edAnswerMin->value(), 1);
        QCOMPARE(w->edAnswerMax->value(), 1);
        QCOMPARE(w->cbAnswerType->currentIndex(), 1);
        QCOMPARE(w->PageControl->currentIndex(), 0);
        QCOMPARE(w->edDateAz->dateValue().date(), QDate::currentDate());

        // Refused: no name; then an end before the start.
        QVERIFY(!w->BtnSaveClick());
        retype(w->edElectionName, S("مسابقه هفته"));
        // 00:00 lies before the default start of 00:01, so the second save is refused as well.
        w->edTimeTa->SetValueHour(0);
        w->edTimeTa->SetValueMin(0);
        QVERIFY(!w->BtnSaveClick());
        QCOMPARE(MessageDlgScript::recorded().size(), 2);
        QCOMPARE(scalar(S("SELECT count(*) FROM Sms_Election")).toInt(), 0);

        // A contest: the options typed on the poll tab are emptied.
        w->edTimeTa->SetValueHour(23);
        // Only the hour moves to 23 and the minute stays 0, so the saved end reads 23:00.
        retype(w->edAnswer, S("12%"));
        retype(w->edQ[0], S("1"));
        QVERIFY(w->BtnSaveClick());
        // COALESCE shows a NULL Q1 as "-", proving the option typed on the poll tab was cleared
        // for a contest.
        QCOMPARE(scalar(S("SELECT xType || '|' || Answer || '|' || COALESCE(Q1, '-') || '|' || IsSendMsg || '|'"
                          " || to_char(DateAz, 'HH24:MI') || '|' || to_char(DateTa, 'HH24:MI') FROM Sms_Election"))
                     .toString(),
                 S("0|12%|-|0|00:01|23:00"));

        // A poll: the answer is emptied.
        w->BtnNewClick();
        // A second row under BtnNewClick; the later WHERE xType = 1 picks it out from the contest
        // already saved.
        retype(w->edElectionName, S("نظر سنجي"));
        retype(w->edAnswer, S("zz"));
        w->PageControl->setCurrentIndex(1);
        retype(w->edQ[0], S("1"));
        retype(w->edQTitle[0], S("بله"));
        QVERIFY(w->BtnSaveClick());
        QCOMPARE(scalar(S("SELECT xType || '|' || COALESCE(Answer, '-') || '|' || Q1 || '|' || Q1Title FROM Sms_Election"
                          " WHERE xType = 1")).toString(),
                 S("1|-|1|بله"));
        shoot(w, S("sms_election_def"));
        w->close();
        delete w;
    }

    void contestChartWindow()
    {
        const int id = election(0, S("12"), 1, 5);
        // Caller 1's first message is wrong, callers 2 and 3 are right, all is 4, and caller 1's
        // "12" is the one repeated, giving values 1, 2, 4, 1.
        messages({"1|wrong|09:00", "1|12|09:01", "2|12|09:02", "3|12|09:03|0"});
        auto *w = new TFrmSMSMosabegheChart;
        w->setProperty("Tag", id);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowTitle(), S("نمودار مسابقات"));
        QCOMPARE(w->Chart->title(), S("مسابقه پيام كوتاه مسابقه علمي"));
        QCOMPARE(w->Chart->labels().join(QLatin1Char(',')), Contest);
        // Values follow the label order of Contest.
        QCOMPARE(w->Chart->values(), (QList<qreal>{1, 2, 4, 1}));
        QVERIFY(w->Timer1->isActive());
        QCOMPARE(w->Timer1->interval(), 5000);
        shoot(w, S("sms_contest_chart"));

        // The next tick reads the new messages.
        messages({"4|12|09:30"});
        // Caller 4's "12" adds one to right and one to all, giving 1, 3, 5, 1.
        w->RefreshChart();   // what each tick of Timer1 runs
        QCOMPARE(w->Chart->values(), (QList<qreal>{1, 3, 5, 1}));

        // "ذخيره نمودار": the chart as shown, a BMP picture.
        const QString bmp = tmp.filePath(S("chart"));
        // The chooser returns a path without extension; the picture is then expected at that path
        // plus ".bmp", so the saving code adds it.
        TChartPanel::setFileChooser([&](const QString &) { return bmp; });
        QTest::mouseClick(w->Chart->findChild<QPushButton *>(S("BtnSaveChart")), Qt::LeftButton);
        TChartPanel::setFileChooser({});
        // The format is read from the file contents, and the size must match the chart view, so
        // what is saved is the chart as shown.
        QImageReader picture(bmp + S(".bmp"));
        QCOMPARE(picture.format(), QByteArray("bmp"));
        QCOMPARE(picture.size(), w->Chart->chartView()->size());

        // Participants: ranked, filtered, searched; typed text stays text.
        w->PageControl->setCurrentIndex(1);
        // Five messages in the period, all listed; caller 3's kind-0 message counts too.
        QCOMPARE(w->qrList->rowCount(), 5);
        QCOMPARE(w->RecordCount->text(), S("ركورد 1 از 5"));
        const int name = w->ListModel->columnOfField(S("MemberName"));
        // In contest order the last row is caller 1's "wrong", rank 4, which matches the member
        // through the father's mobile.
        QCOMPARE(w->ListModel->index(w->qrList->rowCount() - 1, name).data().toString(), S("علي رضايي"));
        w->rbRight->setChecked(true);
        QCOMPARE(w->qrList->rowCount(), 4);
        w->rbFirstOnly->setChecked(true);
        QCOMPARE(w->qrList->rowCount(), 3);
        w->rbAllAnswers->setChecked(true);
        w->rbRepeated->setChecked(true);
        w->edNumber->setText(S("0003"));
        QCOMPARE(w->qrList->rowCount(), 1);
        // The text is used as a search value only: no row matches, and the table still holds its
        // five messages.
        w->edNumber->setText(S("'; DELETE FROM Sms_RecSMS; --"));
        QCOMPARE(w->qrList->rowCount(), 0);
        QCOMPARE(scalar(S("SELECT count(*) FROM Sms_RecSMS")).toInt(), 5);
        w->edNumber->clear();
        w->edName->setText(S("رضايي"));
        QCOMPARE(w->qrList->rowCount(), 2);
        // Hiding names hides the column and the name box, and drops the name filter, so all five
        // rows return.
        w->cbHideName->setChecked(true);
        QVERIFY(w->DBGrid1->isColumnHidden(name));
        QVERIFY(!w->edName->isVisible());
        QCOMPARE(w->qrList->rowCount(), 5);

        // "همه" ticks every row, which then reads black on yellow.
        w->cbSelectAll->click();
        QCOMPARE(w->ListModel->markedCount(), 5);
        // Column 2 is any data cell of row 0; ticked rows carry a yellow background.
        QCOMPARE(w->ListModel->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
        w->cbSelectAll->click();
        QCOMPARE(w->ListModel->markedCount(), 0);
        // The row box moves to a row.
        w->edRow->setFocus();
        // The box takes one-based numbers, so "3" selects grid row index 2.
        QTest::keyClicks(w->edRow, S("3"));
        QCOMPARE(w->DBGrid1->currentIndex().row(), 2);
        shoot(w, S("sms_contest_participants"));

        // A click on a title sorts by it, descending first, then ascending.
        QHeaderView *header = w->DBGrid1->horizontalHeader();
        const int text = w->ListModel->columnOfField(S("Msg"));
        const QPoint title(header->sectionViewportPosition(text) + header->sectionSize(text) / 2,
                           header->height() / 2);
        // The first click sorts Msg descending, so "wrong" comes ahead of "12"; the second click
        // reverses it and "wrong" is last of the five.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        QCOMPARE(w->qrList->value(0, S("Msg")).toString(), S("wrong"));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        QCOMPARE(w->qrList->value(4, S("Msg")).toString(), S("wrong"));

        // "خروجي اكسل": Elect.slk in the user's temporary folder, then opened.
        QString openedFile;
        // Stands in for the system opener so the exported file's path is captured instead of
        // starting another program.
        ShellOpen::setOpener([&](const QString &path) {
            openedFile = path;
            return true;
        });
        w->ExportExcel();
        ShellOpen::setOpener({});
        QCOMPARE(QFileInfo(openedFile).fileName(), S("Elect.slk"));
        // The path may be returned canonical or as given, so either form of the temporary folder
        // is accepted.
        QVERIFY(openedFile.startsWith(QDir(tmp.path()).canonicalPath()) || openedFile.startsWith(tmp.path()));
        QFile slk(openedFile);
        QVERIFY(slk.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(slk.readAll()).contains(S("09120000003")));

        // Closing stops the timer.
        w->close();
        QVERIFY(!w->Timer1->isActive());
        delete w;
    }

    void pollChartWindow()
    {
        const int id = election(1, QVariant(QMetaType::fromType<QString>()), 1, 1, {"1", "2"}, {S("بله"), S("خير")});
        // Total 4; "x" is unacceptable; caller 1's "2" is repeated; options 1 and 2 get one first
        // message each.
        messages({"1|1|09:00", "2|2|09:01", "1|2|09:02", "3|x|09:03"});
        auto *w = new TFrmSmsNajasanjiChart;
        w->setProperty("Tag", id);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowTitle(), S("نمودار نظر سنجي"));
        QCOMPARE(w->Chart->title(), S("نظر سنجي نظر سنجي غذا"));
        QCOMPARE(w->Chart->labels().join(QLatin1Char(',')),
                 S("تعداد كل,غير قابل قبول,تكراي,بله 1403/10/16,خير 1403/10/16"));
        // Values follow the five labels compared just above.
        QCOMPARE(w->Chart->values(), (QList<qreal>{4, 1, 1, 1, 1}));
        shoot(w, S("sms_poll_chart"));
        w->PageControl->setCurrentIndex(1);
        QCOMPARE(w->rbRight->text(), S("قابل قبول"));
        w->rbRight->setChecked(true);
        // Caller 3's "x" is left out, leaving three acceptable messages.
        QCOMPARE(w->qrList->rowCount(), 3);
        w->rbFirstOnly->setChecked(true);
        // Caller 1's second message is dropped, leaving callers 1 and 2.
        QCOMPARE(w->qrList->rowCount(), 2);
        // No colouring of ticked rows here; "همه" still ticks them all.
        w->cbSelectAll->click();
        QCOMPARE(w->ListModel->markedCount(), 2);
        QVERIFY(!w->ListModel->index(0, 2).data(Qt::BackgroundRole).isValid());
        shoot(w, S("sms_poll_participants"));
        // reject closes the dialog the same way as close does above, and the timer must stop here
        // too.
        w->reject();
        QVERIFY(!w->Timer1->isActive());
        delete w;
    }
};

QTEST_MAIN(TstSmsElections)
#include "tst_smselections.moc"
