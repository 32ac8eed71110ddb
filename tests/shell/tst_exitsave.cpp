/*
 * Drives the exit window and the shutdown routine against a test database. On exit, the window
 * either writes a pg_dump backup into a folder or leaves without one. The folder comes from the
 * stored Backup setting, or from the user's home when none is stored. The tests check the
 * generated file name, folder creation, the messages shown and the dialog result. Message dialogs
 * are answered through a scripted scope, and the folder picker is replaced through a static hook
 * so no native dialog opens. init clears the stored folder and the picker before each test, and
 * recreates the data module that shutdownSteps destroys.
 */
#include <QtTest>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTemporaryDir>

#include "AnsMainDM.h"
#include "FrmExitSave.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MainShutdown.h"
#include "MessageDlgPersian.h"
#include "ShellWindows.h"
#include "StatusDashboard.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WindowRegistry.h"

using TestSupport::exec;
using TestSupport::scalar;

// Closing the station: the exit window's two ways out and its folder page,
// the exit backup through the shared backup routine, and the shutdown steps.
class TstExitSave : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Created once and parented to the test object.
    TDMMain *dmMain = nullptr;
    // Holds every folder and file the tests create, and is removed with the test object.
    QTemporaryDir temp;
    // The text expected whenever the backup folder cannot be used.
    const QString noFolder = QStringLiteral("مسير پيش فرض ذخيره و بازيابي اطلاعات را تعيين کنيد");

    static QStringList backups(const QString &folder)
    {
        return QDir(folder).entryList({QStringLiteral("AutoTavilo_*")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

private Q_SLOTS:
    // The station code and name set here are what shutdownSteps expects in the exit log row.
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        dmMain = new TDMMain(this);
        registerShellWindows();
        LoginContext().UserId = BuiltInAdminId;
        LoginContext().StationCode = QStringLiteral("10.1.2.3");
        LoginContext().StationName = QStringLiteral("OFFICE-1");
        LoginContext().DbName = db.name();
    }
    void init()
    {
        // DMAnsMain reads null after shutdownSteps destroys the module. It is recreated here so
        // the tests do not depend on their order.
        if (!DMAnsMain)
            new TDMAnsMain(this);
        // Removes the stored folder whichever case its key was saved in. Each test then starts
        // with no stored folder.
        QVERIFY(exec(QStringLiteral("DELETE FROM Str_Config WHERE lower(xValue) = 'backup'")));
        // An empty function restores the default picker after tests that installed their own.
        TFrmExitSave::SetFolderBrowser({});
    }

    // Each name is the folder, then AutoTavilo_, then the two-digit solar year, month and day,
    // then _HH-MM and .Bak. Seconds are dropped, so 09:05:59 gives 09-05. A trailing slash in the
    // folder is not doubled. Solar year 1400 gives 00, and a relative folder stays relative.
    void fileName_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("file");
        // 1 Farvardin 1403 fell on 20 March 2024.
        QTest::newRow("plain folder") << "/srv/backup" << QDateTime(QDate(2024, 3, 20), QTime(9, 5, 59))
                                      << "/srv/backup/AutoTavilo_030101_09-05.Bak";
        QTest::newRow("trailing slash") << "/srv/backup/" << QDateTime(QDate(2026, 12, 12), QTime(23, 59))
                                        << "/srv/backup/AutoTavilo_050921_23-59.Bak";
        QTest::newRow("year 1400") << "b" << QDateTime(QDate(2021, 3, 21), QTime(0, 0))
                                   << "b/AutoTavilo_000101_00-00.Bak";
    }
    void fileName()
    {
        QFETCH(QString, folder);
        QFETCH(QDateTime, when);
        QFETCH(QString, file);
        QCOMPARE(TFrmExitSave::BackupFileName(folder, when), file);
    }

    void escapeAndCloseBoxKeepTheStation()
    {
        // The window opens on its first page with the backup choice selected. Both Escape and the
        // close box reject it.
        TFrmExitSave window;
        window.show();
        QCOMPARE(window.PageControl1->currentWidget(), window.TabSheet1);
        QVERIFY(window.rbBackup->isChecked());
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Rejected));

        TFrmExitSave again;
        again.show();
        again.close();
        QCOMPARE(again.result(), int(QDialog::Rejected));
    }

    // No folder stored: the backup goes into the folder the window shows
    // (in the user's home), says which file it wrote, and the window closes.
    void backupIntoTheShownFolder()
    {
        const QString home = temp.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        const QByteArray oldHome = qgetenv("HOME");
        // HOME is changed only while the window is constructed, since that is when the window
        // reads its default folder. It is set back right after.
        qputenv("HOME", QFile::encodeName(home));
        TFrmExitSave window;
        qputenv("HOME", oldHome);
        window.show();
        const QString shown = window.EdtPath->text();
        // The default folder is Dorv.Back under home, and it does not exist yet.
        QCOMPARE(shown, QDir(home).filePath(QStringLiteral("Dorv.Back")));
        bool progressShown = false;
        QStringList texts;
        {
            MessageDlgScript::Scope answers({mrOk});
            // While the dump runs the window shows its step and a moving bar.
            QTimer probe;
            // Polls every millisecond while F2 runs the dump, which can only fire if the window
            // processes events during the backup. The flag latches once it sees an endless bar
            // (maximum 0), a visible step text and a disabled OK button.
            connect(&probe, &QTimer::timeout, this, [&] {
                progressShown = progressShown
                    || (window.ProgressBar1->isVisible() && window.ProgressBar1->maximum() == 0
                        && window.lbMessage->isVisible() && !window.lbMessage->text().isEmpty()
                        && !window.BtnOk->isEnabled());
            });
            probe.start(1);
            QTest::keyClick(&window, Qt::Key_F2);
            texts = answers.texts();
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(answers.messages().first().type, mtInformation);
        }
        QVERIFY(progressShown);
        QCOMPARE(window.result(), int(QDialog::Accepted));
        const QString written = window.backupFileWritten();
        // The folder the window showed was created to hold the file.
        QCOMPARE(QFileInfo(written).absolutePath(), QDir(shown).absolutePath());   // the folder was created
        QVERIFY(QFileInfo(written).size() > 0);
        // The message names the file, its path kept left to right.
        QCOMPARE(texts, QStringList{QStringLiteral("نسخه پشتيبان در اين فايل ذخيره شد :\n") + QChar(0x2066)
                                    + QDir::toNativeSeparators(written) + QChar(0x2069)});
    }

    // The folder page: the browser fills the path (a cancelled browser keeps
    // it), "ذخيره" stores it and F2 backs up there; a folder browsed to and
    // then given up with "انصراف" is not used.
    void backupAfterChoosingTheFolder()
    {
        const QString folder = temp.filePath(QStringLiteral("exit backups"));
        const QString other = temp.filePath(QStringLiteral("given up"));
        TFrmExitSave window;
        window.show();
        const QString shown = window.EdtPath->text();
        QTest::mouseClick(window.SpeedButton2, Qt::LeftButton);
        QCOMPARE(window.PageControl1->currentWidget(), window.TabSheet2);
        // The first browse picks a folder that is then given up with BitBtn2. The path reverts to
        // the one first shown, and that folder is never created, as checked further down.
        TFrmExitSave::SetFolderBrowser([&](const QString &) { return other; });
        QTest::mouseClick(window.SpeedButton1, Qt::LeftButton);
        QCOMPARE(window.EdtPath->text(), other);
        QTest::mouseClick(window.BitBtn2, Qt::LeftButton);
        QCOMPARE(window.PageControl1->currentWidget(), window.TabSheet1);
        QCOMPARE(window.EdtPath->text(), shown);

        QTest::mouseClick(window.SpeedButton2, Qt::LeftButton);
        QStringList titles;
        TFrmExitSave::SetFolderBrowser([&](const QString &title) { titles << title; return folder; });
        QTest::mouseClick(window.SpeedButton1, Qt::LeftButton);
        QCOMPARE(titles, QStringList{QStringLiteral("انتخاب مسير ذخيره و بازيابي اطلاعات")});
        QCOMPARE(window.EdtPath->text(), folder);
        // An empty result stands for a cancelled picker, and the path stays as it was.
        TFrmExitSave::SetFolderBrowser([](const QString &) { return QString(); });
        QTest::mouseClick(window.SpeedButton1, Qt::LeftButton);
        QCOMPARE(window.EdtPath->text(), folder);

        // BitBtn1 stores the path as the Backup setting and returns to the first page.
        QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
        QCOMPARE(window.PageControl1->currentWidget(), window.TabSheet1);
        QCOMPARE(DMAnsMain->ConfigValue(QStringLiteral("Backup")), folder);

        {
            MessageDlgScript::Scope answers({mrOk});
            QTest::keyClick(&window, Qt::Key_F2);
            QCOMPARE(answers.texts().size(), 1);
            QCOMPARE(answers.messages().first().type, mtInformation);
        }
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(!window.isVisible());
        QVERIFY(!QFileInfo::exists(other));
        const QString written = window.backupFileWritten();
        QVERIFY(!written.isEmpty());
        QCOMPARE(QFileInfo(written).absolutePath(), QDir(folder).absolutePath());   // the folder was created
        // The optional numeric suffix allows for a second backup in the same minute.
        QVERIFY(QRegularExpression(QStringLiteral("^AutoTavilo_\\d{6}_\\d{2}-\\d{2}(_\\d+)?\\.Bak$"))
                    .match(QFileInfo(written).fileName()).hasMatch());
        QVERIFY(QFileInfo(written).size() > 0);

        // The next exit in the same minute keeps the first backup.
        TFrmExitSave second;
        second.show();
        QCOMPARE(second.EdtPath->text(), folder);   // the page shows the stored folder
        // This scope stays open until the test ends.
        MessageDlgScript::Scope answers({mrOk});
        QTest::keyClick(&second, Qt::Key_F2);
        QCOMPARE(second.result(), int(QDialog::Accepted));
        QVERIFY(QFileInfo::exists(written));
        // The second file gets a different name, so the first backup is not overwritten.
        QVERIFY(second.backupFileWritten() != written);
    }

    void folderThatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("folder");
        // Each folder must produce only the folder message, with the window staying open on its
        // folder page. The second row has two levels that do not exist.
        QTest::newRow("below a file") << temp.filePath(QStringLiteral("plain-file/sub"));
        QTest::newRow("two levels missing") << temp.filePath(QStringLiteral("a/b"));
        QTest::newRow("path of another system") << QStringLiteral("D:\\Dorv.Back");
    }
    void folderThatCannotBeUsed()
    {
        QFETCH(QString, folder);
        // The plain file is created in every row, though only the first row's folder lies below
        // it.
        QFile file(temp.filePath(QStringLiteral("plain-file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(DMAnsMain->SetConfigValue(QStringLiteral("Backup"), folder));
        TFrmExitSave window;
        window.show();
        MessageDlgScript::Scope answers;
        QTest::keyClick(&window, Qt::Key_F2);
        QCOMPARE(answers.texts(), QStringList{noFolder});
        QVERIFY(window.isVisible());
        QCOMPARE(window.PageControl1->currentWidget(), window.TabSheet2);
        // The drive-letter path must not be created as a relative folder in the working directory.
        QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("D:\\Dorv.Back"))));
    }

    // A failed backup is said, and the station closes all the same.
    void failedBackupStillCloses()
    {
        const QString folder = temp.filePath(QStringLiteral("blocked"));
        // The folder exists, so the failure comes from the dump itself.
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(DMAnsMain->SetConfigValue(QStringLiteral("Backup"), folder));
        // pg_dump inherits the environment: a setting the server does not know refuses its connection.
        qputenv("PGOPTIONS", "-c no_such_setting_anywhere=1");
        auto restore = qScopeGuard([] { qunsetenv("PGOPTIONS"); });
        TFrmExitSave window;
        window.show();
        MessageDlgScript::Scope answers;
        QTest::keyClick(&window, Qt::Key_F2);
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("خطا در عمليات پشتيبان گيري !")});
        QCOMPARE(answers.messages().first().type, mtError);
        // The window still accepts, so the station closes, and no file is recorded.
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(window.backupFileWritten().isEmpty());
    }

    void leavingWithoutBackup()
    {
        const QString folder = temp.filePath(QStringLiteral("unused"));
        QVERIFY(DMAnsMain->SetConfigValue(QStringLiteral("Backup"), folder));
        TFrmExitSave window;
        window.show();
        window.rbNoBackup->setChecked(true);
        MessageDlgScript::Scope answers;
        QTest::mouseClick(window.BtnOk, Qt::LeftButton);
        QVERIFY(answers.texts().isEmpty());
        QCOMPARE(window.result(), int(QDialog::Accepted));
        // With no backup chosen, nothing is shown and the stored folder is never created.
        QVERIFY(!QFileInfo::exists(folder));
        // Either of the two status texts is accepted, as both outcomes of the step that follows
        // leaving are allowed.
        QVERIFY(window.lbMessage->text() == QStringLiteral("در حال مرتب سازي فايل هاي روزانه ...")
                || window.lbMessage->text() == QStringLiteral("خطا در مرتب سازي ..."));
    }

    void closeQueryAsksTheExitWindow()
    {
        // The zero-delay timer fires inside the modal loop CloseQuery starts. Escape there makes
        // CloseQuery return false. A failing QVERIFY inside the lambda only leaves the lambda.
        QTimer::singleShot(0, this, [] {
            QWidget *w = QApplication::activeModalWidget();
            QVERIFY(qobject_cast<TFrmExitSave *>(w));
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QVERIFY(!MainShutdown::CloseQuery());

        QVERIFY(DMAnsMain->SetConfigValue(QStringLiteral("Backup"), temp.filePath(QStringLiteral("q"))));
        // With a folder stored, choosing no backup and pressing F2 lets CloseQuery return true.
        QTimer::singleShot(0, this, [] {
            auto *w = qobject_cast<TFrmExitSave *>(QApplication::activeModalWidget());
            QVERIFY(w);
            w->rbNoBackup->setChecked(true);
            QTest::keyClick(w, Qt::Key_F2);
        });
        QVERIFY(MainShutdown::CloseQuery());
    }

    void shutdownSteps()
    {
        // Two commands for this station and one for another, so the shutdown can be checked to
        // remove only this station's.
        QVERIFY(exec(QStringLiteral("INSERT INTO Lev_StationAct VALUES ('10.1.2.3', 1, 'ActA', 'a', 'c', 1), "
                                    "('10.1.2.3', 2, 'ActB', 'b', 'c', 1), ('10.9.9.9', 1, 'ActA', 'a', 'c', 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO Lev_StationStat (StationCode, User_Ref, StationName) "
                                    "VALUES ('10.1.2.3', 100100, 'OFFICE-1')")));
        TStatusDashboard dashboard;
        // The dashboard is started so the shutdown can be seen to stop its refresh timer.
        dashboard.Start();
        QStringList freed;
        QObject::connect(DMAnsMain, &QObject::destroyed, [&] { freed << QStringLiteral("DMAnsMain"); });
        const int logs = scalar(QStringLiteral("SELECT count(*) FROM Ans_Log")).toInt();

        // Plain objects take the other modules' places in the list. Their destruction order must
        // match the order passed to Close.
        auto *psms = new QObject, *psal = new QObject, *pmain = new QObject;
        QObject::connect(psms, &QObject::destroyed, [&] { freed << QStringLiteral("DMSmsMain"); });
        QObject::connect(psal, &QObject::destroyed, [&] { freed << QStringLiteral("DMSal"); });
        QObject::connect(pmain, &QObject::destroyed, [&] { freed << QStringLiteral("DMMain"); });
        QVERIFY(MainShutdown::Close(&dashboard, {psms, DMAnsMain, psal, pmain}));

        QCOMPARE(freed, (QStringList{"DMSmsMain", "DMAnsMain", "DMSal", "DMMain"}));
        QVERIFY(!DMAnsMain);
        QVERIFY(!dashboard.TimerRefresh->isActive());
        // Exactly one exit row is logged, carrying the station code and name from LoginContext.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_Log")).toInt(), logs + 1);
        QCOMPARE(scalar(QStringLiteral("SELECT xDescLOg || '|' || Ip || '|' || StationName FROM Ans_Log "
                                       "ORDER BY Log_Id DESC LIMIT 1")).toString(),
                 QStringLiteral("**خروج از برنامه**|10.1.2.3|OFFICE-1"));
        QCOMPARE(scalar(QStringLiteral("SELECT string_agg(StationCode, ',') FROM Lev_StationAct")).toString(),
                 QStringLiteral("10.9.9.9"));
        // The station's status row is kept while its commands are removed.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Lev_StationStat WHERE StationCode = '10.1.2.3'")).toInt(), 1);
    }
};

// Q_OBJECT is declared in this source file, so its moc output is included below.
QTEST_MAIN(TstExitSave)
#include "tst_exitsave.moc"
