/*
 * Tests the incoming-call log window and its detail window. initTestCase points the program folder
 * and report directory at a temporary folder that holds the CallList.html template and a message
 * folder. It then inserts six members and nine calls on and around 2025-10-02 and writes a WAV
 * file for call 5. Each test opens TFrmAnsIncomeCall on a date range and reads call ids through
 * its proxy model, covering the day edges, newest-first order, class and person-type columns, text
 * search, message highlighting, numeric sorting, step details and PDF export. cleanupTestCase
 * clears both paths again.
 */
#include "../records/RecordsFixture.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmAnsIncomeCall.h"
#include "FrmAnsIncomeCallDetail.h"
#include "IvrWindows.h"
#include "KvpEditBox.h"
#include "ProgramFolder.h"
#include "Report.h"
#include "SysUtil.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WaveFixture.h"

#include <QHeaderView>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QTableView>

using namespace RecordsFixture;

// Calls of 1404/07/10 (2025-10-02) and the days around it. Students: 120
// (class "الف"), 1000001 (written 1e+06 as float text), a family with a quote
// and one with a backslash, a name with the Persian yeh and keh; staff: 1234
// without a class. Call 5 has a message file "5.WAV".
class TstCallLog : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // The folder is removed with its files when the test object is destroyed.
    QTemporaryDir program;

    static QDate day() { return QDate(2025, 10, 2); }

    static int addMember(double code, const QString &name, const QString &family, int type, QVariant cls)
    {
        return insertId(QStringLiteral("INSERT INTO Ans_Student (Code, Name, Family, PersonType, Class_ref) "
                                       "VALUES (?, ?, ?, ?, ?) RETURNING Student_Id"),
                        {code, name, family, type, cls});
    }
    static int addCall(int id, int member, const QDateTime &start, int seconds)
    {
        return insertId(QStringLiteral("INSERT INTO Ans_IncomeCall (Call_Id, Student_Ref, CallNumber, StartTime, EndTime) "
                                       "VALUES (?, ?, '09121234567', ?, ?) RETURNING Call_Id"),
                        {id, member, start, start.addSecs(seconds)});
    }
    // Both dates are set before showWindow, so the first query already uses this range. The caller
    // owns the window.
    static TFrmAnsIncomeCall *openOn(const QDate &from, const QDate &to)
    {
        auto *w = new TFrmAnsIncomeCall;
        w->EdtDateAz->setDateValue(from.startOfDay());
        w->EdtDateTa->setDateValue(to.startOfDay());
        showWindow(w);
        return w;
    }
    // Sorted so that comparisons ignore the window's own row order; column 0 holds the call id.
    static QStringList ids(TFrmAnsIncomeCall *w)
    {
        QStringList out;
        for (int r = 0; r < w->proxy->rowCount(); ++r)
            out << w->proxy->index(r, 0).data(Qt::EditRole).toString();
        out.sort();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(program.isValid());
        ProgramFolder::setPath(program.path());
        TReport::setProgramDir(program.path());
        // pMessageReceive holds message files named by call id, and the log highlights calls that
        // have one; pRep holds the report template.
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("pMessageReceive")));
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("pRep")));
        QVERIFY(QFile::copy(TestSupport::sourceDir() + QStringLiteral("/install/pRep/CallList.html"),
                            program.filePath(QStringLiteral("pRep/CallList.html"))));
        startStation(this);
        registerIvrWindows();
        const int cls = insertId(QStringLiteral("INSERT INTO Ans_Class (ClassName) VALUES ('الف') RETURNING Class_Id"));
        const int a = addMember(120, QStringLiteral("علي"), QStringLiteral("احمدي"), 0, cls);
        const int big = addMember(1000001, QStringLiteral("رضا"), QStringLiteral("بزرگ"), 0, cls);
        const int quote = addMember(300, QStringLiteral("مريم"), QStringLiteral("O'Neil"), 0, cls);
        const int slash = addMember(301, QStringLiteral("back"), QStringLiteral("a\\b"), 0, QVariant());
        const int yeh = addMember(302, QStringLiteral("کريمی"), QStringLiteral("ياوري"), 0, cls);
        const int staff = addMember(1234, QStringLiteral("حسن"), QStringLiteral("معلم"), 1, QVariant());
        const QDateTime d0 = day().startOfDay();
        addCall(1, a, d0, 30);                                      // first moment of the range
        addCall(2, big, d0.addSecs(3600), 100);
        addCall(3, quote, d0.addSecs(7200), 20);
        addCall(4, slash, d0.addSecs(7300), 5);
        addCall(5, yeh, d0.addSecs(7400), 7);
        addCall(6, staff, d0.addSecs(8000), 12);
        // Call 7 starts in the last millisecond of the day and ends 3 seconds before it starts.
        addCall(7, a, day().addDays(1).startOfDay().addMSecs(-1), -3); // 23:59:59.999, ends before it starts
        addCall(8, a, day().addDays(1).startOfDay(), 10);           // the day after
        addCall(9, a, d0.addMSecs(-1), 10);                         // the day before
        // 80 silent samples: for these tests, only the file's existence matters.
        WaveFixture::writePrompt(program.filePath(QStringLiteral("pMessageReceive/5.WAV")), QVector<qint16>(80, 0));
    }
    void cleanupTestCase()
    {
        ProgramFolder::setPath(QString());
        TReport::setProgramDir(QString());
    }

    void rangeEdgesAndRows()
    {
        // A range of one day includes calls 1 to 7 and excludes call 9 (one millisecond earlier)
        // and call 8 (the next midnight).
        std::unique_ptr<TFrmAnsIncomeCall> w(openOn(day(), day()));
        QCOMPARE(ids(w.get()), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
        // Newest first: the last second of the day heads the list.
        QCOMPARE(w->proxy->index(0, 0).data(Qt::EditRole).toInt(), 7);
        TDataSet *qr = w->qrCall;
        QVERIFY(qr->locate(QStringLiteral("Call_Id"), 7));
        // Minuted comes out negative for call 7 and is not clamped.
        QCOMPARE(qr->value(QStringLiteral("Minuted")).toInt(), -3);
        QVERIFY(qr->locate(QStringLiteral("Call_Id"), 6));
        // Staff member 1234 has no class, so ClassName is empty and Person shows the staff label;
        // student calls show their class and the student label.
        QCOMPARE(qr->value(QStringLiteral("ClassName")).toString(), QString());
        QCOMPARE(qr->value(QStringLiteral("Person")).toString(), QStringLiteral("پرسنل"));
        QVERIFY(qr->locate(QStringLiteral("Call_Id"), 2));
        QCOMPARE(qr->value(QStringLiteral("ClassName")).toString(), QStringLiteral("الف"));
        QCOMPARE(qr->value(QStringLiteral("Person")).toString(), QStringLiteral("دانش آموز"));
        // The whole next day alone.
        w->EdtDateAz->setDateValue(day().addDays(1).startOfDay());
        w->EdtDateTa->setDateValue(day().addDays(1).startOfDay());
        // Changing the dates does not requery by itself here; OpenCalls runs the query for the new
        // range.
        QVERIFY(w->OpenCalls());
        QCOMPARE(ids(w.get()), (QStringList{"8"}));
        shoot(w.get(), QStringLiteral("calllog"));
    }

    void search_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        // Code is matched as a text prefix: "12" finds 120 (calls 1 and 7) and 1234 (call 6) but
        // not 1000001. Blanks count as no filter, a quote and a backslash are matched as typed,
        // Arabic and Persian yeh and keh match in both directions, "%" is no wildcard, and code
        // and family filters combine.
        QTest::newRow("code prefix, students and staff") << "12" << "" << "" << QStringList{"1", "6", "7"};
        QTest::newRow("code over a million") << "1000001" << "" << "" << QStringList{"2"};
        QTest::newRow("code of blanks matches all") << "   " << "" << "" << QStringList{"1", "2", "3", "4", "5", "6", "7"};
        QTest::newRow("quote in family") << "" << "O'N" << "" << QStringList{"3"};
        QTest::newRow("backslash in family") << "" << "a\\b" << "" << QStringList{"4"};
        QTest::newRow("Arabic yeh and keh find Persian") << "" << "" << "كريمي" << QStringList{"5"};
        QTest::newRow("Persian yeh finds Arabic") << "" << "یاوری" << "" << QStringList{"5"};
        QTest::newRow("wildcards taken literally") << "" << "%" << "" << QStringList{};
        QTest::newRow("code and family together") << "120" << "احمد" << "" << QStringList{"1", "7"};
    }

    void search()
    {
        QFETCH(QString, code);
        QFETCH(QString, family);
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        std::unique_ptr<TFrmAnsIncomeCall> w(openOn(day(), day()));
        // Each text change requeries, so no OpenCalls is needed; isActive shows that the search
        // SQL ran without error.
        w->SrchCode->setText(code);
        w->SrchFamily->setText(family);
        w->SrchName->setText(name);
        QVERIFY2(w->qrCall->isActive(), qPrintable(w->qrCall->lastError()));
        QCOMPARE(ids(w.get()), expected);
    }

    void messagesPaintedAndNumbersSortAsNumbers()
    {
        std::unique_ptr<TFrmAnsIncomeCall> w(openOn(day(), day()));
        for (int r = 0; r < w->proxy->rowCount(); ++r) {
            const int id = w->proxy->index(r, 0).data(Qt::EditRole).toInt();
            const QVariant bg = w->proxy->index(r, 3).data(Qt::BackgroundRole);
            // Only call 5 has a WAV file, so only its row has a background in column 3.
            QCOMPARE(bg.isValid(), id == 5);
            if (id == 5)
                QCOMPARE(bg.value<QBrush>().color(), QColor(0x80, 0xFF, 0x80));
        }
        // Duration: -3 ... 100 ascending, not as texts ("100" before "20").
        const int col = w->model->columnOfField(QStringLiteral("Minuted"));
        // Emitting sectionClicked sorts by the duration column as the header click would; the
        // values must come out in numeric order.
        w->DBGrid1->horizontalHeader()->sectionClicked(col);
        QList<int> seconds;
        for (int r = 0; r < w->proxy->rowCount(); ++r)
            seconds << w->proxy->index(r, col).data(Qt::EditRole).toInt();
        QCOMPARE(seconds, (QList<int>{-3, 5, 7, 12, 20, 30, 100}));
        // The painting follows the rows through the sort.
        for (int r = 0; r < w->proxy->rowCount(); ++r)
            QCOMPARE(w->proxy->index(r, 3).data(Qt::BackgroundRole).isValid(),
                     w->proxy->index(r, 0).data(Qt::EditRole).toInt() == 5);
        // Reopening returns to newest first, and shows a message left since.
        WaveFixture::writePrompt(program.filePath(QStringLiteral("pMessageReceive/3.wav")), QVector<qint16>(80, 0));
        QVERIFY(w->OpenCalls());
        QCOMPARE(w->proxy->index(0, 0).data(Qt::EditRole).toInt(), 7);
        int painted = 0;
        for (int r = 0; r < w->proxy->rowCount(); ++r)
            painted += w->proxy->index(r, 3).data(Qt::BackgroundRole).isValid() ? 1 : 0;
        QCOMPARE(painted, 2);
        QFile::remove(program.filePath(QStringLiteral("pMessageReceive/3.wav")));
    }

    void detailWindowListsTheSteps()
    {
        QVERIFY(TestSupport::exec("INSERT INTO Ans_IncomeCallDetail (Call_Ref, xDesc, xDate, xFlag) VALUES "
                                  "(2, 'نمره رياضي', '2025-10-02 01:00:10', 1), (2, 'تاخير', '2025-10-02 01:00:40', 2), "
                                  "(3, 'ديگر', '2025-10-02 02:00:00', 0)"));
        QPointer<TFrmAnsIncomeCallDetail> d = new TFrmAnsIncomeCallDetail;
        // Tag selects the call whose steps are listed; with call 2 only its two rows appear, not
        // call 3's.
        d->setProperty("Tag", 2);
        d->show();
        QCOMPARE(d->qrDetail->rowCount(), 2);
        // Column 1 shows the step time as hours and minutes, so 01:00:10 is displayed as 01:00.
        QCOMPARE(d->DBGrid1->model()->index(0, 1).data().toString(), QStringLiteral("01:00"));
        d->close();
        // Flushing deferred deletes shows that the window deletes itself when closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(d.isNull()); // freed on close
    }

    void listPrintsToPdf()
    {
        std::unique_ptr<TFrmAnsIncomeCall> w(openOn(day(), day()));
        w->SrchCode->setText(QStringLiteral("1000001"));
        TReport report;
        QVERIFY(w->PrepareListReport(report));
        const QString pdf = QDir(program.path()).filePath(QStringLiteral("CallList.pdf"));
        QVERIFY2(report.exportPdf(pdf), qPrintable(report.lastError()));
        QProcess p;
        // Needs pdftotext on the PATH; its text shows whether the code was printed as 1000001 and
        // not in exponent form.
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(20000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("1000001")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("e+06")));
        QVERIFY(report.preparedHtml().contains(QStringLiteral("بزرگ")));
    }
};

QTEST_MAIN(TstCallLog)
#include "tst_calllog.moc"
