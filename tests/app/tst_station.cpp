/*
 * Drives the whole station window, TFrmMain, against a throwaway test database through its
 * start-up, main menus, commands, user rights and exit. initTestCase gives the run a private
 * machine: its own temp, settings and program folders, an ini pointing at the created database,
 * and a second school with a lower id. Each test queues steps on a ModalDriver, which polls every
 * 20 ms and answers the active modal window only when it inherits the class the next step names.
 * MessageDlgScript::Scope records every message box and supplies the answers. The slots share one
 * database and run in declaration order, so the years that adminRunsTheStation inserts are what
 * the later tests log in to.
 */
#include <QtTest>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include "AnsMainDM.h"
#include "AnsSdiDM.h"
#include "DataSet.h"
#include "DbRestore.h"
#include "DMSal.h"
#include "DMSmsMain.h"
#include "FrmAnsCenterYear.h"
#include "FrmExitSave.h"
#include "FrmAnsUpdateDatabase.h"
#include "FrmLogIn.h"
#include "FrmMain.h"
#include "FrmSplash.h"
#include "LoginContext.h"
#include "Machine.h"
#include "MainDM.h"
#include "MainMenuItem.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "ServerOperations.h"
#include "ShellWindows.h"
#include "StationCommand.h"
#include "StatusDashboard.h"
#include "SysUtil.h"
#include "TestDatabase.h"
#include "TestSupport.h"

using TestSupport::exec;
using TestSupport::scalar;

namespace {
// Builds a QString from a UTF-8 literal, so the Persian texts in this file compare equal to what
// the windows show.
QString S(const char *text) { return QString::fromUtf8(text); }

// Answers the modal windows of the start-up as they come up: each step names
// the window class it waits for and what to do with it.
class ModalDriver : public QObject
{
public:
    using Step = std::function<void(QWidget *)>;
    // Steps run strictly in the order added; while the next step's class is not on screen, every
    // later step waits too.
    void add(const char *className, Step step) { m_steps.append({QByteArray(className), std::move(step)}); }
    // Must be called before the blocking call (StartUp or close), because the driver only acts
    // from timer events delivered inside the modal loops that call runs.
    void start()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    // Counts the steps that have started, so a test can tell which windows came up: for example, 2
    // after StartUp means both the login window and the school-and-year window appeared.
    int done() const { return m_done; }

private:
    // Message boxes and other unexpected modal windows are ignored here, since the recording scope
    // answers those.
    void poll()
    {
        // m_busy stops a re-entrant poll while a step's key clicks spin their own event loop and
        // the timer fires again.
        if (m_done >= m_steps.size() || m_busy)
            return;
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !modal->inherits(m_steps[m_done].first.constData()))
            return;
        m_busy = true;
        // The step is copied and the counter advanced before it runs, so a step that closes its
        // window is already counted when control returns to the blocking call.
        const Step step = m_steps[m_done].second;
        ++m_done;
        step(modal);
        m_busy = false;
    }
    QList<QPair<QByteArray, Step>> m_steps;
    QTimer m_timer;
    int m_done = 0;
    bool m_busy = false;
};

// The cast relies on the driver having matched a TFrmLogIn. Each field gets focus before typing
// because keyClicks goes to the widget given, and F2 is the key that confirms the window.
void typeLogin(QWidget *w, const QString &name, const QString &password)
{
    auto *login = static_cast<TFrmLogIn *>(w);
    login->ELogName->setFocus();
    QTest::keyClicks(login->ELogName, name);
    login->EPassword->setFocus();
    QTest::keyClicks(login->EPassword, password);
    QTest::keyClick(login, Qt::Key_F2);
}
}

// The whole station against its own database: start-up with its failure
// paths, the main window's menus and commands, rights, and the exit.
class TstStation : public QObject
{
    Q_OBJECT
    TestDatabase db;
    QTemporaryDir programDir;
    QTemporaryDir tempDir;
    QTemporaryDir settingsDir;
    int centerId = 0;
    int yearId = 0;


    // Rewrites the station's ini with CRLF lines and Type=WIN. Tests point it at a missing server
    // or database and must write it back afterwards, because every later start reads the same
    // file.
    void writeIni(const QString &server, const QString &database)
    {
        QFile ini(programDir.filePath(QStringLiteral("InitPrg.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("[DataBase]\r\nType=WIN\r\nServer=%1\r\nDataBaseName=%2\r\n")
                      .arg(server, database)
                      .toUtf8());
    }

    static QStringList texts(const MessageDlgScript::Scope &scope) { return scope.texts(); }

    // Finds a top-level menu by its visible title and returns null when no group has that text.
    static QMenu *menu(TFrmMain &w, const QString &title)
    {
        for (QAction *a : w.menuBar()->actions())
            if (a->text() == title)
                return a->menu();
        return nullptr;
    }
    // The menu entry bound to a command.
    static QAction *entry(TFrmMain &w, const QString &command)
    {
        // Searches every action under the menu bar by its ActionName property and returns the
        // first match. Callers dereference the result directly, so a missing command crashes the
        // test instead of failing it.
        for (QAction *a : w.menuBar()->findChildren<QAction *>())
            if (a->property("ActionName").toString() == command)
                return a;
        return nullptr;
    }

private Q_SLOTS:
    // TMPDIR and the system settings path are redirected before anything starts, so the station
    // writes nothing outside the temporary folders.
    void initTestCase()
    {
        QVERIFY(programDir.isValid() && tempDir.isValid() && settingsDir.isValid());
        qputenv("TMPDIR", tempDir.path().toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, settingsDir.path());
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        ProgramFolder::setPath(programDir.path());
        writeIni(TestDatabase::host(), db.name());
        // A 5 ms splash tick keeps each start-up short.
        TFrmSplash::setTickInterval(5);
        registerShellWindows();
        // A second school with a lower id whose name sorts last: the first
        // school is the first of the list by name, not the one with the lowest id.
        centerId = scalar(QStringLiteral("SELECT min(Center_Id) FROM Ans_Center")).toInt();
        // The check that centerId is positive means centerId - 1 cannot go negative; for example,
        // a minimum of 1 gives the second school id 0.
        QVERIFY(centerId > 0);
        QVERIFY(exec(S("INSERT INTO Ans_Center (Center_Id, CenterName, ScoreType) VALUES (%1, 'ي مدرسه دوم', 0)")
                         .arg(centerId - 1)));
    }

    // Every test must destroy its TFrmMain before returning; any global data module still alive
    // here means a window leaked them.
    void cleanup()
    {
        QVERIFY(!DMMain && !DMAnsMain && !DMAnsSdi && !DMSal && !DMSmsMain);
    }

    // No year exists yet at this point, because the years are inserted later by
    // adminRunsTheStation, so confirming the school choice has nothing to go on.
    void adminWithoutSchoolYearCannotGoOn()
    {
        MessageDlgScript::Scope answers;
        ModalDriver driver;
        bool closeBoxClosedIt = false;
        int schools = 0;
        driver.add("TFrmLogIn", [](QWidget *w) { typeLogin(w, TFrmLogIn::DefaultAdminName(), TFrmLogIn::DefaultAdminPassword()); });
        driver.add("TFrmAnsCenterYear", [&](QWidget *w) {
            auto *choice = static_cast<TFrmAnsCenterYear *>(w);
            schools = choice->dbgCenter->model()->rowCount();   // the administrator sees every school
            QTest::keyClick(choice, Qt::Key_F2);
            // The title bar's close box is the window's Cancel.
            choice->close();
            closeBoxClosedIt = !choice->isVisible();
        });
        driver.start();
        TFrmMain w;
        QVERIFY(!w.StartUp());
        QCOMPARE(driver.done(), 2);
        QVERIFY(closeBoxClosedIt);
        // Two rows: the created school plus the one added in initTestCase.
        QCOMPARE(schools, 2);
        QVERIFY(texts(answers).contains(S("ابتدا سال تحصيلي جديد تعريف نماييد")));
        // A start that fails leaves no station-state row behind.
        QCOMPARE(scalar("SELECT count(*) FROM Lev_StationStat").toInt(), 0);
    }

    // The school's database is missing and only an unfinished copy of a
    // restore stands in its place: the start asks before it makes an empty
    // database, and "no" ends the station with nothing made.
    void unfinishedRestoreIsAskedAbout()
    {
        // The "_gone" database is never created; only its restore name exists, made empty like the
        // test database.
        const QString gone = db.name() + QStringLiteral("_gone");
        const QString unfinished = TDbRestore::restoreName(gone);
        TServerOperations server(QSqlDatabase::database());
        QVERIFY2(server.createEmptyLike(unfinished, db.name()), qPrintable(server.lastError()));
        writeIni(TestDatabase::host(), gone);
        // The guard restores the ini and drops both names even when a QVERIFY returns early, so
        // the next test starts against the real database.
        const auto restore = qScopeGuard([&] {
            writeIni(TestDatabase::host(), db.name());
            server.dropDatabase(unfinished);
            server.dropDatabase(gone);
        });
        // The single queued answer is "no" to the one question the start asks.
        MessageDlgScript::Scope answers({mrNo});
        TFrmMain w;
        QVERIFY(!w.StartUp());
        QCOMPARE(texts(answers).size(), 1);
        QVERIFY2(texts(answers).first().contains(unfinished), qPrintable(texts(answers).first()));
        // Starts as true so that, for the missing database, only a call that writes false passes
        // the check.
        bool exists = true;
        QVERIFY(server.databaseExists(gone, &exists));
        QVERIFY(!exists);
        QVERIFY(server.databaseExists(unfinished, &exists));
        QVERIFY(exists);
    }

    void adminRunsTheStation()
    {
        // Two years for the first school; 1403 is the active one, which is the year the later user
        // logins fall back to.
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, Term_Ref, ActiveYear) VALUES (%1, '1402', 'اول', 0), (%1, '1403', 'دوم', 1)")
                         .arg(centerId)));
        yearId = scalar(QStringLiteral("SELECT XYear_Id FROM Ans_Year WHERE xYear = '1403'")).toInt();
        // A run that was killed left its commands behind.
        const QString code = Machine::ipv4Address();
        // Plants a command row under this machine's station code, as a killed run would leave, so
        // the start must report it and replace the rows.
        QVERIFY(exec(QStringLiteral("INSERT INTO Lev_StationAct VALUES ('%1', 1, 'Old', 'x', 'y', 1)").arg(code)));

        MessageDlgScript::Scope answers;
        ModalDriver driver;
        driver.add("TFrmLogIn", [](QWidget *w) { typeLogin(w, TFrmLogIn::DefaultAdminName(), TFrmLogIn::DefaultAdminPassword()); });
        QStringList walk;
        driver.add("TFrmAnsCenterYear", [&](QWidget *w) {
            auto *choice = static_cast<TFrmAnsCenterYear *>(w);
            // Enter walks school grid -> year grid -> OK; the years come newest first.
            choice->activateWindow();
            // Focus may stay elsewhere offscreen; the steps below set it themselves.
            (void)QTest::qWaitForWindowActive(choice);
            // Selects the school by id, because the list is ordered by name and the id-first
            // school is not necessarily its first row.
            DMAnsMain->qrCenterList->locate(QStringLiteral("Center_Id"), centerId);
            choice->dbgCenter->setFocus();
            QTest::keyClick(choice->dbgCenter, Qt::Key_Return);
            walk << choice->focusWidget()->objectName();
            walk << DMAnsMain->qrYear->value(QStringLiteral("xYear")).toString();
            QTest::keyClick(choice->dbgYear, Qt::Key_Return);
            walk << choice->focusWidget()->objectName();
            QTest::keyClick(choice, Qt::Key_F2);
        });
        driver.start();
        TFrmMain w;
        QVERIFY(w.StartUp());
        QCOMPARE(driver.done(), 2);
        QCOMPARE(walk, QStringList({QStringLiteral("dbgYear"), QStringLiteral("1403"), QStringLiteral("BtnOk")}));

        const TLoginContext &ctx = LoginContext();
        QCOMPARE(ctx.UserId, BuiltInAdminId);
        QCOMPARE(ctx.IsAdmin, 1);
        QCOMPARE(ctx.OwnStudentRef, -1);
        QCOMPARE(ctx.CenterId, centerId);
        QCOMPARE(ctx.YearId, yearId);
        // The label is built from xYear 1403 as the following year, a dash, then the year itself:
        // "1404-1403".
        QCOMPARE(ctx.YearLabel, QStringLiteral("1404-1403"));
        QCOMPARE(ctx.DbName, db.name());
        QCOMPARE(ctx.DbVersion, QStringLiteral("5.62"));
        QCOMPARE(ctx.StationCode, code);
        // Exactly one notice about the unclean previous run, caused by the row planted above.
        QCOMPARE(texts(answers).filter(S("آخرين بار بطور صحيح ار برنامه خارج نشده ايد")).size(), 1);

        // The window: caption, status bar, start-up date, never above other programs.
        QCOMPARE(w.windowTitle(), S("مدرسه تاويلو 5.62.0"));
        QCOMPARE(w.layoutDirection(), Qt::RightToLeft);
        QVERIFY(!(w.windowFlags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(w.StatusPanel(0)->text(), S("نگارش ") + LeftToRightRun(QStringLiteral("5.62.0")));
        QCOMPARE(w.StatusPanel(1)->text(), S("نام كاربر : دورف سيستم"));
        QCOMPARE(w.StatusPanel(3)->text(), S("سال تحصيلي : 1404-1403 دوم"));
        QCOMPARE(w.StatusPanel(4)->text(), S(" مدرسه تاويلو "));
        QVERIFY(IsValidJalaliDate(w.LBDate->text().mid(1)));
        QVERIFY(!w.LbDay->text().isEmpty());
        // The central school list holds the chosen school only.
        QVERIFY(DMAnsMain->qrCenterList->open());
        QCOMPARE(DMAnsMain->qrCenterList->rowCount(), 1);
        DMAnsMain->qrCenterList->close();

        // Menus: twelve groups in order, every entry present and visible.
        QStringList titles;
        for (QAction *a : w.menuBar()->actions())
            titles << a->text();
        // The menu bar must list the groups in exactly the order MainMenuGroups gives.
        QCOMPARE(titles, MainMenuGroups());
        QCOMPARE(titles.size(), 12);
        for (const TMainMenuItem &item : MainMenuItems()) {
            if (item.kind != TMainMenuItem::Command)
                continue;
            QAction *a = entry(w, QString::fromLatin1(item.command));
            QVERIFY2(a && a->isVisible(), item.command);
        }
        QVERIFY(menu(w, S("راهنمايي")));
        // The administrator has every right, so all three main-window buttons are enabled.
        for (auto *b : {w.BtnScore, w.BtnSearch, w.BtnIOReport})
            QVERIFY(b->isEnabled());

        // Published commands: the whole table in order, one transaction's worth.
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("SELECT SerialNum, ActName, Caption, Category, TagLevel FROM Lev_StationAct "
                                      "WHERE StationCode = '%1' ORDER BY SerialNum").arg(code)));
        // Each published row must match StationCommands at the same position, with SerialNum
        // counting from 1; this proves the old planted row was replaced rather than added to.
        int n = 0;
        while (q.next()) {
            const TStationCommand &c = StationCommands().at(n);
            QCOMPARE(q.value(0).toInt(), n + 1);
            QCOMPARE(q.value(1).toString(), c.Name());
            QCOMPARE(q.value(2).toString(), c.Caption());
            QCOMPARE(q.value(3).toString(), c.Category());
            QCOMPARE(q.value(4).toInt(), c.tag);
            ++n;
        }
        QCOMPARE(n, 113);
        // One state row for this station code after a successful start.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Lev_StationStat WHERE StationCode = '%1'").arg(code)).toInt(), 1);

        // A command whose window is not registered says so through the registry;
        // only commands that store their caption change the action caption.
        MessageDlgScript::clearRecorded();
        // Only shell windows are registered in this test, so both commands reach the registry's
        // not-found message. The first stores its caption and the second leaves the caption
        // unchanged, which is why it stays the same after both.
        entry(w, QStringLiteral("ActAnsPayeDefYear"))->trigger();
        QCOMPARE(ctx.ActionCaption, S("تعريف سال تحصيلي"));
        entry(w, QStringLiteral("ActAnsPayeTerm"))->trigger();
        QCOMPARE(ctx.ActionCaption, S("تعريف سال تحصيلي"));
        QCOMPARE(texts(answers), QStringList({S("كلاس پيدا نشد !"), S("كلاس پيدا نشد !")}));

        // Closing asks the exit window: Esc keeps the station running; leaving
        // without a backup closes it with the audit row, the station's
        // commands gone and its login row kept.
        w.show();
        // The refresh timer runs only once the window is shown, and it stops again on close.
        QVERIFY(w.TimerRefresh->isActive());
        // The dashboard sits in the left column and reads the start-up date.
        QVERIFY(w.AdvPanelGroup3->isAncestorOf(w.Dashboard));
        QVERIFY(w.Dashboard->Refresh());
        MessageDlgScript::clearRecorded();
        {
            ModalDriver exit;
            exit.add("TFrmExitSave", [](QWidget *d) { QTest::keyClick(d, Qt::Key_Escape); });
            exit.start();
            // Esc in the exit window refuses the close, and all the data modules stay alive.
            QVERIFY(!w.close());
            QCOMPARE(exit.done(), 1);
            QVERIFY(w.isVisible() && DMAnsMain && DMSmsMain && DMSal);
        }
        ModalDriver exit;
        exit.add("TFrmExitSave", [](QWidget *d) {
            static_cast<TFrmExitSave *>(d)->rbNoBackup->setChecked(true);
            QTest::keyClick(d, Qt::Key_F2);
        });
        exit.start();
        // Choosing no backup and confirming lets the close go through with no message boxes.
        QVERIFY(w.close());
        QCOMPARE(exit.done(), 1);
        QVERIFY(answers.messages().isEmpty());
        QVERIFY(!w.TimerRefresh->isActive());
        // Closing removes this station's command rows but keeps its state row, and writes one exit
        // entry to the audit log.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Lev_StationAct WHERE StationCode = '%1'").arg(code)).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Lev_StationStat WHERE StationCode = '%1'").arg(code)).toInt(), 1);
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Log WHERE xDescLOg LIKE '%خروج از برنامه%' AND User_Ref = 100100")).toInt(), 1);
    }

    void userWithGrantsSeesOnlyThem()
    {
        // Plain user 700 with YearForm 0, so no school-and-year window comes up on this path.
        QVERIFY(exec(QStringLiteral("INSERT INTO Lev_User (User_Id, UserLogName, UserPass, UserOrGrp, YearForm) VALUES (700, 'ali', 'pw', 0, 0)")));
        // Two grants are under system 1. The IOReport grant is under system 2 and must not count
        // here.
        QVERIFY(exec(QStringLiteral("INSERT INTO Lev_Access (Access_Id, System_Ref, User_Ref, ActionName) VALUES "
                                    "(1, 1, 700, 'ActAnsPayeStudent'), (2, 1, 700, 'ActAnsAmalScore'), (3, 2, 700, 'ActAnsIOReport')")));
        MessageDlgScript::Scope answers;
        ModalDriver driver;
        driver.add("TFrmLogIn", [](QWidget *w) { typeLogin(w, QStringLiteral("ali"), QStringLiteral("pw")); });
        driver.start();
        TFrmMain w;
        QVERIFY(w.StartUp());
        QCOMPARE(driver.done(), 1);   // no school-and-year window on this path
        const TLoginContext &ctx = LoginContext();
        QCOMPARE(ctx.UserId, 700);
        QCOMPARE(ctx.IsAdmin, 0);
        QCOMPARE(ctx.CenterId, centerId);   // first by name
        QCOMPARE(ctx.YearId, yearId);       // its active year
        QCOMPARE(w.StatusPanel(1)->text(), S("نام کاربر :  "));

        for (const TMainMenuItem &item : MainMenuItems()) {
            if (item.kind != TMainMenuItem::Command)
                continue;
            const QString name = QString::fromLatin1(item.command);
            // Only the two commands granted under system 1 stay visible in the menus.
            QCOMPARE(entry(w, name)->isVisible(), name == "ActAnsPayeStudent" || name == "ActAnsAmalScore");
        }
        QVERIFY(w.BtnScore->isEnabled());
        QVERIFY(!w.BtnSearch->isEnabled());
        QVERIFY(!w.BtnIOReport->isEnabled());   // its grant is for another system
        // The reports group stays visible even though none of its commands are granted.
        QVERIFY(menu(w, S("گزارشات"))->menuAction()->isVisible());
        // Items without a command stay.
        bool history = false;
        for (QAction *a : menu(w, S("راهنمايي"))->actions())
            history |= a->text() == S("تاريخچه تغييرات") && a->isVisible();
        QVERIFY(history);

        // The help command is hidden, its key is not (no help pages here: its message shows).
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        MessageDlgScript::clearRecorded();
        // F1 still works with its menu entry hidden, and it sets the action caption before the
        // missing-help message shows.
        QTest::keyClick(&w, Qt::Key_F1);
        QCOMPARE(texts(answers), QStringList({S("فايل راهنما موجود نمي باشد !")}));
        QCOMPARE(ctx.ActionCaption, S("راهنما"));
        ModalDriver exit;
        exit.add("TFrmExitSave", [](QWidget *d) {
            static_cast<TFrmExitSave *>(d)->rbNoBackup->setChecked(true);
            QTest::keyClick(d, Qt::Key_F2);
        });
        exit.start();
        QVERIFY(w.close());
    }

    void userWithYearFormChoosesInOwnSchool()
    {
        const int second = scalar(S("SELECT Center_Id FROM Ans_Center WHERE CenterName = 'ي مدرسه دوم'")).toInt();
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, Term_Ref, ActiveYear) VALUES (%1, '1403', 'اول', 0)").arg(second)));
        // The padded first name and surname check that the status bar trims each part before
        // joining them.
        const int employment = scalar(QStringLiteral("INSERT INTO Prs_Employment (EmpName, EmpFamily, Center_Ref) "
                                                     "VALUES (' مريم ', 'احمدي ', %1) RETURNING Employment_Id").arg(second)).toInt();
        // YearForm 1 brings the school-and-year window up for a non-builtin user, limited to the
        // school of the linked staff record.
        QVERIFY(exec(QStringLiteral("INSERT INTO Lev_User (User_Id, UserLogName, UserPass, UserOrGrp, YearForm, Admin, Employment_Ref) "
                                    "VALUES (702, 'maryam', 'pw', 0, 1, 1, %1)").arg(employment)));
        MessageDlgScript::Scope answers;
        ModalDriver driver;
        int schools = 0;
        driver.add("TFrmLogIn", [](QWidget *w) { typeLogin(w, QStringLiteral("maryam"), QStringLiteral("pw")); });
        driver.add("TFrmAnsCenterYear", [&](QWidget *w) {
            schools = static_cast<TFrmAnsCenterYear *>(w)->dbgCenter->model()->rowCount();
            QTest::keyClick(w, Qt::Key_F2);
        });
        driver.start();
        TFrmMain w;
        QVERIFY(w.StartUp());
        QCOMPARE(driver.done(), 2);
        QCOMPARE(schools, 1);   // only the school of the staff record
        const TLoginContext &ctx = LoginContext();
        QCOMPARE(ctx.CenterId, second);
        QCOMPARE(ctx.IsAdmin, 1);
        QCOMPARE(w.StatusPanel(1)->text(), S("نام کاربر : مريم احمدي"));
        QCOMPARE(w.StatusPanel(4)->text(), S(" ي مدرسه دوم "));
        // The school list's own text is back, restricted to the chosen school.
        QVERIFY(!DMAnsMain->qrCenterList->sqlText().contains(QStringLiteral("Prs_Employment")));
        ModalDriver exit;
        exit.add("TFrmExitSave", [](QWidget *d) {
            static_cast<TFrmExitSave *>(d)->rbNoBackup->setChecked(true);
            QTest::keyClick(d, Qt::Key_F2);
        });
        exit.start();
        QVERIFY(w.close());
    }

    // Each row names one way the start-up ends the station; the test body sets it up and then
    // undoes it.
    void startUpEndsTheStation_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no server") << "server";
        QTest::newRow("login cancelled") << "cancel";
        QTest::newRow("user without school year") << "noyear";
        QTest::newRow("version unreadable") << "version";
        QTest::newRow("no backup before the upgrade") << "backup";
    }
    void startUpEndsTheStation()
    {
        QFETCH(QString, kind);
        QStringList launched;
        // The launcher records program names instead of starting anything, so a failed connection
        // can be checked to offer SqlSetup.
        TFrmMain::setLauncher([&](const QString &program, const QStringList &) {
            launched << QFileInfo(program).fileName();
            return true;
        });
        // mrOk answers every message box the failing start shows.
        MessageDlgScript::Scope answers({mrOk});
        ModalDriver driver;
        if (kind == "server")
            writeIni(programDir.filePath(QStringLiteral("nowhere")), db.name());
        if (kind == "cancel")
            driver.add("TFrmLogIn", [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        if (kind == "noyear") {
            QVERIFY(exec(QStringLiteral("INSERT INTO Lev_User (User_Id, UserLogName, UserPass, UserOrGrp, YearForm) VALUES (701, 'reza', 'pw', 0, 0)")));
            // Moving every year 1000 schools away leaves no year for any school; the move is
            // reversed at the end of the test.
            QVERIFY(exec(QStringLiteral("UPDATE Ans_Year SET Center_Ref = Center_Ref + 1000")));
            driver.add("TFrmLogIn", [](QWidget *w) { typeLogin(w, QStringLiteral("reza"), QStringLiteral("pw")); });
        }
        if (kind == "version")
            QVERIFY(exec(QStringLiteral("ALTER FUNCTION DATABASEVER RENAME TO databasever_gone")));
        bool loginShown = false;
        if (kind == "backup") {
            // The upgrade's backup cannot connect (the server refuses the
            // option); the user ends at the question and the login never comes.
            QVERIFY(exec(QStringLiteral("UPDATE Str_DbVersion SET Minor = 61")));
            driver.add("TFrmAnsUpdateDatabase",
                       [](QWidget *) { qputenv("PGOPTIONS", "-c telvarino_no_such_setting=1"); });
            driver.add("TFrmLogIn", [&](QWidget *w) {
                loginShown = true;
                QTest::keyClick(w, Qt::Key_Escape);
            });
        }
        driver.start();
        {
            TFrmMain w;
            QVERIFY(!w.StartUp());
            QVERIFY(w.StationEnded());
        }
        TFrmMain::setLauncher({});
        if (kind == "backup") {
            qunsetenv("PGOPTIONS");
            QVERIFY(!loginShown);
            QCOMPARE(driver.done(), 1);
            QVERIFY(texts(answers).contains(TFrmAnsUpdateDatabase::BackupFailedText()));
            // A failed backup leaves the version at 61; it is set back to 62 for the rows that
            // follow.
            QCOMPARE(scalar("SELECT Minor FROM DATABASEVER()").toInt(), 61);
            QVERIFY(exec(QStringLiteral("UPDATE Str_DbVersion SET Minor = 62")));
            return;
        }
        if (kind == "server") {
            writeIni(TestDatabase::host(), db.name());
            QCOMPARE(launched, QStringList({QStringLiteral("SqlSetup")}));
            QVERIFY(texts(answers).first().contains(S("ارتباط با بانك اطلاعاتي برقرار نشد.")));
        } else {
            QVERIFY(launched.isEmpty());
            // The login window never comes in the version case, so no step runs; in the other
            // cases one step runs.
            QCOMPARE(driver.done(), kind == "version" ? 0 : 1);
        }
        if (kind == "cancel")
            QVERIFY(answers.messages().isEmpty());
        if (kind == "noyear") {
            QCOMPARE(texts(answers).size(), 1);
            QVERIFY(texts(answers).first().contains(S("مرکز آموزشي يا سال تحصيلي شما يافت نشد.")));
            QVERIFY(exec(QStringLiteral("UPDATE Ans_Year SET Center_Ref = Center_Ref - 1000")));
        }
        if (kind == "version") {
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(answers.messages().first().title, S("خطاي 11"));
            QVERIFY(exec(QStringLiteral("ALTER FUNCTION databasever_gone RENAME TO DATABASEVER")));
        }
    }
};

QTEST_MAIN(TstStation)
#include "tst_station.moc"
