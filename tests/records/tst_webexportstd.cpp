/*
 * Tests the student export window against a real test database and a stored sample of the file the
 * site expects. The initTestCase slot must run first, because it creates the database, the data
 * modules, one school-to-class chain, three students and the login context that the window reads.
 * Each test opens the window with all rows marked and swaps the save dialog for a lambda assigned
 * to SaveDialog1. The lambda returns a path, or an empty string to stand for cancel.
 * MessageDlgScript::Scope captures every message shown while it lives, and the written file or the
 * captured messages are then compared.
 */
#include <QtTest>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "AnsMainDM.h"
#include "Cp1256.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmAnsWebExportStd.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "RecordsWindows.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WindowRegistry.h"

using TestSupport::exec;
using TestSupport::scalar;

// The web site's student file. Fixture: one school, one class, three
// students: one complete, one without a birth date and with ";" and a line
// break in his address, one with Persian yeh and keh in her name.
// webexport.csv beside this test is the file the site expects for them.
class TstWebExportStd : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Serves as the program folder in initTestCase and holds every file the tests export.
    QTemporaryDir dir;
    TDMMain *dmMain = nullptr;
    TDMAnsMain *dm = nullptr;

    static QString S(const char *text) { return QString::fromUtf8(text); }
    // The success message, compared exactly to tell a written file from a failure.
    const QString written = S("اطلاعات در فايل منتقل گرديد.");

    // Returns "<missing>" for a file that cannot be opened, so a comparison with the sample fails
    // on a visible marker instead of matching an empty read.
    static QByteArray contentOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Opens the window with every student marked.
    std::unique_ptr<TFrmAnsWebExportStd> openMarked()
    {
        // The window is shown first, and then each row its grid model reports is marked.
        auto w = std::make_unique<TFrmAnsWebExportStd>();
        w->show();
        for (int r = 0; r < w->gridModel()->rowCount(); ++r)
            w->gridModel()->setMarked(r, true);
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The database must exist before the data modules are built on it; both modules are owned
        // by the test object and deleted with it.
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        ProgramFolder::setPath(dir.path());
        dmMain = new TDMMain(this);
        dm = new TDMAnsMain(this);
        registerRecordsWindows();
        // Each insert returns its new id, which becomes the parent reference of the next level:
        // center, then shakhe, reshte, paye and class.
        const int center = scalar(S("INSERT INTO Ans_Center (CenterName) VALUES ('مدرسه') RETURNING Center_Id")).toInt();
        const int shakhe = scalar(S("INSERT INTO Ans_Shakhe (ShakheName, Center_Ref) VALUES ('ش', %1) RETURNING Shakhe_Id").arg(center)).toInt();
        const int reshte = scalar(S("INSERT INTO Ans_Reshte (ReshteName, Shakhe_Ref) VALUES ('ر', %1) RETURNING Reshte_Id").arg(shakhe)).toInt();
        const int paye = scalar(S("INSERT INTO Ans_Paye (PayeName, Reshte_Ref) VALUES ('پ', %1) RETURNING Paye_Id").arg(reshte)).toInt();
        const int cls = scalar(S("INSERT INTO Ans_Class (ClassName, Paye_Ref) VALUES ('اول الف', %1) RETURNING Class_Id").arg(paye)).toInt();
        // The three rows cover padded spaces in a name, a seven-digit code, a NULL birth date,
        // empty strings, an address joined with chr(13) and chr(10), and a student whose optional
        // columns are all NULL.
        QVERIFY(exec(S("INSERT INTO Ans_Student (PersonType, Class_Ref, Center_Ref, Code, Name, Family, FatherName, Password,"
                       " BirthDate, Email, Tel1, Address, Sex, Mobile, FatherMobile, ModerMobile) VALUES"
                       " (0, %1, %2, 1001, ' علي ', 'احمدي', 'حسن', '8364', '2006-05-05', 'a@b.ir', '02188776655',"
                       "  'تهران', 1, '09121111111', '09122222222', '09123333333'),"
                       " (0, %1, %2, 100000, 'رضا', 'باقري', '', '1357', NULL, '', '', 'خيابان;اول' || chr(13) || chr(10) || 'پلاک 2',"
                       "  1, '', '', ''),"
                       " (0, %1, %2, 1003, 'یاسمن', 'کریمی', 'کاظم', '1111', '1899-12-30', NULL, NULL, NULL, 0, NULL, NULL, NULL)")
                         .arg(cls).arg(center)));
        // The window runs as the built-in administrator at the new school.
        LoginContext().CenterId = center;
        LoginContext().UserId = BuiltInAdminId;
    }

    void registered() { QVERIFY(IsWindowClassRegistered(S("TFrmAnsWebExportStd"))); }

    // The file equals the site's sample byte for byte, whether the name was
    // typed with its extension or without.
    void fileMatchesGolden_data()
    {
        // "typed" is what the save dialog returns; "file" is the name that must appear on disk. A
        // name without an extension gets ".csv", and one that already ends in it, in any letter
        // case, stays as typed.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        QTest::newRow("without extension") << S("students") << S("students.csv");
        QTest::newRow("with extension") << S("kelas.csv") << S("kelas.csv");
        QTest::newRow("extension in capitals") << S("KELAS.CSV") << S("KELAS.CSV");
    }
    void fileMatchesGolden()
    {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        auto w = openMarked();
        w->SaveDialog1 = [&] { return dir.filePath(typed); };
        MessageDlgScript::Scope answers;
        w->Button1Click();
        QCOMPARE(answers.texts(), QStringList{written});
        const QByteArray got = contentOf(dir.filePath(file));
        // No second ".csv" may be added to a name that already had one.
        QVERIFY(!QFile::exists(dir.filePath(file + S(".csv"))));
        const QByteArray golden = contentOf(TestSupport::sourceDir() + S("/tests/records/fixtures/webexport.csv"));
        QCOMPARE(got, golden);
        // The first line, up to the first CR LF, is the semicolon-separated header in code page
        // 1256.
        QCOMPARE(got.left(got.indexOf("\r\n")),
                 Cp1256::encode(S("نام;نام خانوادگي;نام پدر;كد عضويت;كلمه عبور;تاريخ تولد;ايميل;تلفن ثابت;آدرس;جنسيت;"
                                  "همراه;همراه پدر;همراه مادر;نام كلاس")));
        // The export clears every mark, and the gauge ends at 3, one step for each student.
        QCOMPARE(w->gridModel()->markedCount(), 0);
        QCOMPARE(w->Gauge1->value(), 3);
        w->close();
    }

    // Cancelling the save dialog writes nothing, and the marks are gone.
    void cancelWritesNothing()
    {
        auto w = openMarked();
        // An empty path stands for a cancelled save dialog.
        w->SaveDialog1 = [] { return QString(); };
        MessageDlgScript::Scope answers;
        w->Button1Click();
        // A cancel shows no message but still clears the marks.
        QVERIFY(answers.texts().isEmpty());
        QCOMPARE(w->gridModel()->markedCount(), 0);
        // Nothing marked: the button does nothing.
        bool asked = false;
        // With no row marked, Button1Click returns before the save dialog, so "asked" stays false.
        w->SaveDialog1 = [&] { asked = true; return dir.filePath(S("x")); };
        w->Button1Click();
        QVERIFY(!asked);
        w->close();
    }

    // A file that cannot be written is reported, never as a success.
    void failedWriteIsReported()
    {
        auto w = openMarked();
        // The folders on this path do not exist, so opening the file for writing fails.
        w->SaveDialog1 = [&] { return dir.filePath(S("no/such/folder/students")); };
        MessageDlgScript::Scope answers;
        w->Button1Click();
        // Exactly one message, of the error type, and not the success text.
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages().first().type, mtError);
        QVERIFY(!answers.texts().contains(written));
        w->close();
    }
};

QTEST_MAIN(TstWebExportStd)
#include "tst_webexportstd.moc"
