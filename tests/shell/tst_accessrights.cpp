/*
 * Tests, against a real database, how staff persons, logins, groups and their grants are deleted,
 * imported, saved and edited. It does this through SQL routines, static save helpers of the rights
 * and score-rights windows, and the windows themselves driven by widget calls and key clicks.
 * initTestCase creates the database, program folder, data modules, shell windows and one center,
 * and points the login context at the built-in admin id and that center. init then empties the
 * audit, access, membership and station tables, every login except id 100100, every staff person
 * and every member, so each test and each data row builds its own rows. Most checks compare grants
 * read back as sorted, right-trimmed action names.
 */
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "AnsMainDM.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "FrmAnsAcsDefAccess.h"
#include "FrmAnsLogList.h"
#include "FrmAnsUserList.h"
#include "FrmCUAnsScore.h"
#include "KvpEditBox.h"
#include <QListWidget>
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "ShellWindows.h"
#include "SysUtil.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "TimeEdit.h"

using TestSupport::exec;
using TestSupport::scalar;
using TestSupport::shoot;

// Users, logins, groups and grants on a real database. The fixture: one
// school; persons Ahmadi (two logins), Karimi (one login with audit rows)
// and a group "دبيران" with both of Ahmadi's logins as members.
class TstAccessRights : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Set as the program folder in initTestCase, so anything the program writes there is removed
    // with the temporary directory when the test object is destroyed.
    QTemporaryDir programDir;
    // Id of the only center row; person rows and the login context both refer to it.
    int center = 0;

    // Decodes a UTF-8 literal so Persian text reaches the database and widgets unchanged.
    static QString S(const char *text) { return QString::fromUtf8(text); }

    // Runs an INSERT ... RETURNING and reads column 0 of the first returned row; on a failed
    // statement or an empty result it logs the error with the SQL and returns -1.
    static int insertId(const QString &sql)
    {
        QSqlQuery q;
        if (!q.exec(sql) || !q.next()) {
            qWarning() << q.lastError().text() << sql;
            return -1;
        }
        return q.value(0).toInt();
    }
    // Inserts a staff person with code '1', first name 'علي' and the given family name. An invalid
    // member QVariant binds as NULL, so by default the person is linked to no member. Returns the
    // new id, or -1 when the insert fails.
    int person(const QString &family, const QVariant &member = QVariant())
    {
        QSqlQuery q;
        q.prepare(S("INSERT INTO Prs_Employment (PrsCode, EmpName, EmpFamily, Student_Ref, Center_Ref)"
                    " VALUES ('1', 'علي', ?, ?, ?) RETURNING Employment_Id"));
        q.addBindValue(family);
        q.addBindValue(member);
        q.addBindValue(center);
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }
    // A personId of 0 or below writes NULL for Employment_Ref, which is how the tests create
    // groups (together with userOrGrp 1). Every login gets the password '1'.
    static int login(int personId, const QString &name, int userOrGrp = 0)
    {
        return insertId(QStringLiteral("INSERT INTO Lev_User (Employment_Ref, UserLogName, UserPass, UserOrGrp)"
                                       " VALUES (%1, '%2', '1', %3) RETURNING User_id")
                            .arg(personId > 0 ? QString::number(personId) : QStringLiteral("NULL"), name)
                            .arg(userOrGrp));
    }
    // Calls Acs_SaveAcc with the holder id in both the second and fourth places. A failing QVERIFY
    // here returns only from this helper; the failure is still recorded for the test.
    static void grant(int holder, const QString &action)
    {
        QVERIFY(exec(QStringLiteral("SELECT Acs_SaveAcc(1, %1, '%2', %1, '', 1)").arg(holder).arg(action)));
    }
    // rtrim drops trailing blanks and ORDER BY 1 sorts, so results compare equal to sorted
    // QStringList literals whatever the insert order.
    static QStringList grants(int holder)
    {
        QStringList out;
        QSqlQuery q(QStringLiteral("SELECT rtrim(ActionName) FROM Lev_Access WHERE User_Ref = %1 ORDER BY 1").arg(holder));
        while (q.next()) out << q.value(0).toString();
        return out;
    }
    static int count(const QString &sql) { return scalar(sql).toInt(); }

private Q_SLOTS:
    // Runs once before all tests: the database has to exist before the data modules and windows
    // that use it are created.
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(programDir.isValid());
        ProgramFolder::setPath(programDir.path());
        // Both data modules are parented to the test object, so they live for the whole run.
        new TDMMain(this);
        new TDMAnsMain(this);
        registerShellWindows();
        center = insertId(S("INSERT INTO Ans_Center (CenterName) VALUES ('الف') RETURNING Center_Id"));
        // The built-in admin id and the new center are put in the shared login context that the
        // windows and save helpers read.
        TLoginContext &ctx = LoginContext();
        ctx.UserId = BuiltInAdminId;
        ctx.CenterId = center;
    }

    // Qt calls this before every test function and before every data row, so no row leaks from one
    // case into the next.
    void init()
    {
        for (const char *t : {"Ans_Log", "Lev_Access", "Lev_UserInGrp", "Lev_StationStat", "Lev_StationAct"})
            QVERIFY(exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t))));
        // Login 100100 is kept; logFilterEdges later writes an audit row for that id.
        QVERIFY(exec("DELETE FROM Lev_User WHERE User_id <> 100100"));
        QVERIFY(exec("DELETE FROM Prs_Employment"));
        QVERIFY(exec("DELETE FROM Ans_Student"));
    }

    // Each list deletion is one routine: all of the row or nothing of it.
    void deletions_data()
    {
        // Columns: the deletion routine, how many logins the person has, whether the first login
        // has an audit row, whether the routine is expected to fail, and whether the person row is
        // expected to remain.
        QTest::addColumn<QString>("routine");
        QTest::addColumn<int>("logins");
        QTest::addColumn<bool>("auditRows");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("personStays");
        // For example, a person with one login that has an audit row: Acs_DelPersonnel refuses, so
        // all of that person's rows stay, while Acs_DelLogin deletes the login and its audit row
        // but keeps the person.
        QTest::newRow("user list, two logins") << "Acs_DelPersonnel" << 2 << false << false << false;
        QTest::newRow("user list, login with audit rows") << "Acs_DelPersonnel" << 1 << true << true << true;
        QTest::newRow("login list, two logins") << "Acs_DelLogin" << 2 << false << false << true;
        QTest::newRow("login list, login with audit rows") << "Acs_DelLogin" << 1 << true << false << true;
    }

    void deletions()
    {
        QFETCH(QString, routine);
        QFETCH(int, logins);
        QFETCH(bool, auditRows);
        QFETCH(bool, refused);
        QFETCH(bool, personStays);
        const int p = person(S("احمدي"));
        // The group is a login without a person; both deletion routines must leave it in place, as
        // the last check requires.
        const int group = login(0, S("دبيران"), 1);
        QList<int> ids;
        // Each login gets one grant, one group membership and one station row, so after a
        // successful deletion every one of those tables counts zero.
        for (int i = 0; i < logins; ++i) {
            ids << login(p, QStringLiteral("ahmadi%1").arg(i));
            grant(ids.last(), "ActAnsAmalScore");
            QVERIFY(exec(QStringLiteral("INSERT INTO Lev_UserInGrp (User_Ref, Group_Ref) VALUES (%1, %2)").arg(ids.last()).arg(group)));
            QVERIFY(exec(QStringLiteral("INSERT INTO Lev_StationStat (StationCode, User_Ref) VALUES ('10.0.0.7', %1)").arg(ids.last())));
        }
        if (auditRows)
            QVERIFY(exec(QStringLiteral("INSERT INTO Ans_Log (User_Ref, LogDate) VALUES (%1, now())").arg(ids.first())));
        QSqlQuery q;
        // The routine is called through SELECT, so a refusal shows up as a failed statement (exec
        // returning false).
        QCOMPARE(q.exec(QStringLiteral("SELECT %1(%2)").arg(routine).arg(p)), !refused);
        const QString ofPerson = QStringLiteral("Employment_Ref = %1").arg(p);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Prs_Employment WHERE Employment_Id = %1").arg(p)), personStays ? 1 : 0);
        // A refusal has to leave every dependent row in place, one per login: the deletion is all
        // or nothing.
        QCOMPARE(count("SELECT count(*) FROM Lev_User WHERE " + ofPerson), refused ? logins : 0);
        QCOMPARE(count("SELECT count(*) FROM Lev_Access"), refused ? logins : 0);
        QCOMPARE(count("SELECT count(*) FROM Lev_UserInGrp"), refused ? logins : 0);
        QCOMPARE(count("SELECT count(*) FROM Lev_StationStat"), refused ? logins : 0);
        // The audit row disappears together with a deleted login; it stays only when the routine
        // refuses.
        QCOMPARE(count("SELECT count(*) FROM Ans_Log"), auditRows && refused ? 1 : 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Lev_User WHERE User_id = %1").arg(group)), 1);
    }

    // After Acs_SaveGrpAcc the member holds its own copy of the group's ActAnsPayeClass grant. The
    // final checks require that copy to survive the group's deletion, while the group's membership
    // rows and its own grants go.
    void groupDeletionKeepsMembersCopies()
    {
        const int p = person(S("احمدي"));
        const int member = login(p, "ahmadi");
        const int group = login(0, S("دبيران"), 1);
        QVERIFY(exec(QStringLiteral("INSERT INTO Lev_UserInGrp (User_Ref, Group_Ref) VALUES (%1, %2)").arg(member).arg(group)));
        grant(group, "ActAnsPayeClass");
        QVERIFY(exec(QStringLiteral("SELECT Acs_SaveGrpAcc(1, %1)").arg(group)));
        // A user is no group: the group routine leaves him alone.
        QVERIFY(exec(QStringLiteral("SELECT Acs_DelGroup(%1)").arg(member)));
        // The membership row still counts 1, showing that Acs_DelGroup given a plain login's id
        // deleted nothing.
        QCOMPARE(count("SELECT count(*) FROM Lev_UserInGrp"), 1);
        QVERIFY(exec(QStringLiteral("SELECT Acs_DelGroup(%1)").arg(group)));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Lev_User WHERE User_id = %1").arg(group)), 0);
        QCOMPARE(count("SELECT count(*) FROM Lev_UserInGrp"), 0);
        QCOMPARE(grants(group), QStringList());
        QCOMPARE(grants(member), QStringList({"ActAnsPayeClass"}));
    }

    void staffImportTwice()
    {
        // Four members: code 0042 (stored as 42) with a padded family name, a code-less one, one
        // with SMSFlag 1, and one of PersonType 0. Only the first is imported; only the code-less
        // one is reported as skipped, as "Name Family".
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_Student (Code, Name, Family, PersonType, Center_Ref, SMSFlag)"
                                    " VALUES (0042, 'رضا', ' كريمي ', 1, %1, 0), (NULL, 'بي', 'كد', 1, %1, 0),"
                                    " (77, 'ديگر', 'پيامكي', 1, %1, 1), (88, 'دانش', 'آموز', 0, %1, 0)").arg(center)));
        // Importing twice must still leave one staff row, so a second run matches the existing
        // person instead of adding a new one.
        for (int run = 0; run < 2; ++run) {
            QStringList skipped;
            QString error;
            QVERIFY2(TFrmAnsUserList::ImportStaff(&skipped, &error), qPrintable(error));
            QCOMPARE(skipped, QStringList({S("بي كد")}));
        }
        QCOMPARE(count("SELECT count(*) FROM Prs_Employment"), 1);
        // Worked example: code 0042 is stored as 42 and ' كريمي ' loses its padding, giving
        // "42|كريمي".
        QCOMPARE(scalar("SELECT rtrim(PrsCode) || '|' || EmpFamily FROM Prs_Employment").toString(), S("42|كريمي"));
        // A second run takes the member's changed names.
        QVERIFY(exec(S("UPDATE Ans_Student SET Family = 'كريمي نژاد' WHERE Code = 42")));
        QStringList skipped;
        QString error;
        QVERIFY(TFrmAnsUserList::ImportStaff(&skipped, &error));
        QCOMPARE(scalar("SELECT EmpFamily FROM Prs_Employment").toString(), S("كريمي نژاد"));
    }

    void rightsSave_data()
    {
        // Columns: the grants held before saving, the actions marked in the editor, and the grants
        // expected afterwards.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("unmarking score entry revokes it") << QStringList{"ActAnsAmalScore", "ActAnsPayeClass"}
                                                           << QStringList{"ActAnsPayeClass"} << QStringList{"ActAnsPayeClass"};
        // AllPat is kept even though it is not marked, next to the newly marked action.
        QTest::newRow("AllPat kept") << QStringList{"AllPat", "ActAnsPayeClass"} << QStringList{"ActAnsRepLog"}
                                     << QStringList{"ActAnsRepLog", "AllPat"};
        QTest::newRow("nothing marked") << QStringList{"ActAnsPayeClass"} << QStringList{} << QStringList{};
    }

    void rightsSave()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, marked);
        QFETCH(QStringList, after);
        const int holder = login(person(S("احمدي")), "ahmadi");
        for (const QString &a : before) grant(holder, a);
        // Saving the same marks twice must give the same grants both times, so a repeated save
        // adds no duplicates.
        for (int save = 0; save < 2; ++save) {
            QString error;
            QVERIFY2(TFrmAnsAcsDefAccess::SaveRights(holder, false, marked, &error), qPrintable(error));
            QCOMPARE(grants(holder), after);
        }
    }

    void groupSaveCopiesToMembers()
    {
        const int group = login(0, S("دبيران"), 1);
        QList<int> members;
        // Each of the three members starts with ActAnsDeleteData. After the group save each must
        // hold exactly the group's two actions.
        for (int i = 0; i < 3; ++i) {
            members << login(person(QStringLiteral("p%1").arg(i)), QStringLiteral("u%1").arg(i));
            grant(members.last(), "ActAnsDeleteData");
            QVERIFY(exec(QStringLiteral("INSERT INTO Lev_UserInGrp (User_Ref, Group_Ref) VALUES (%1, %2)").arg(members.last()).arg(group)));
        }
        QString error;
        QVERIFY2(TFrmAnsAcsDefAccess::SaveRights(group, true, {"ActAnsPayeClass", "ActAnsRepLog"}, &error), qPrintable(error));
        for (int m : members)
            QCOMPARE(grants(m), QStringList({"ActAnsPayeClass", "ActAnsRepLog"}));
        // The distinct count equals the row count, so no Access_Id was handed out twice while the
        // rows were copied to members.
        QCOMPARE(count("SELECT count(DISTINCT Access_Id) FROM Lev_Access"), count("SELECT count(*) FROM Lev_Access"));
        // The counter stands past every id drawn, so the next grant is new.
        grant(group, "ActAnsAmalScore");
        QCOMPARE(grants(group).size(), 3);
    }

    // A group save that fails partway must leave both the group's and the member's grants exactly
    // as they were before.
    void rightsSaveFailingPartWayChangesNothing()
    {
        const int group = login(0, S("دبيران"), 1);
        const int member = login(person(S("احمدي")), "ahmadi");
        QVERIFY(exec(QStringLiteral("INSERT INTO Lev_UserInGrp (User_Ref, Group_Ref) VALUES (%1, %2)").arg(member).arg(group)));
        grant(group, "ActAnsPayeClass");
        grant(member, "ActAnsDeleteData");
        // The copy to the members fails after the group's own rows were written.
        QVERIFY(exec("CREATE FUNCTION tst_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                     " IF NEW.User_Ref <> NEW.GrpOrUser_Ref OR NEW.RecCtrl = '' AND NEW.ActionName = 'ActAnsRepLog'"
                     " AND EXISTS (SELECT 1 FROM Lev_UserInGrp g WHERE g.User_Ref = NEW.User_Ref) THEN"
                     " RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$"));
        QVERIFY(exec("CREATE TRIGGER tst_refuse BEFORE INSERT ON Lev_Access FOR EACH ROW EXECUTE FUNCTION tst_refuse()"));
        QString error;
        // The save reports failure and passes the trigger's exception text on through error.
        QVERIFY(!TFrmAnsAcsDefAccess::SaveRights(group, true, {"ActAnsRepLog"}, &error));
        QVERIFY(error.contains("refused"));
        // The trigger and function are dropped before the checks, because init does not remove
        // them and they would refuse inserts in later tests.
        QVERIFY(exec("DROP TRIGGER tst_refuse ON Lev_Access"));
        QVERIFY(exec("DROP FUNCTION tst_refuse()"));
        // Both holders keep only their earlier grants, so the group rows written before the
        // failure were undone too.
        QCOMPARE(grants(group), QStringList({"ActAnsPayeClass"}));
        QCOMPARE(grants(member), QStringList({"ActAnsDeleteData"}));
    }

    // Two commands share a caption; each item is saved by its own name, and
    // a score-entry item is saved only when marked.
    void editorMapsItemsByName()
    {
        MessageDlgScript::Scope answers;   // the station code's warning, the save's message
        const QString station = GetStationCode();
        // Commands listed for this station; ActAnsPayeClass and ActAnsPayeTerm share the caption
        // 'تعريف', so tree items are matched by their stored action name, not by their text.
        QVERIFY(exec(QStringLiteral("INSERT INTO Lev_StationAct VALUES"
                                    " ('%1', 1, 'ActAnsAmalScore', 'ثبت نمرات', 'عمليات', 3),"
                                    " ('%1', 2, 'ActAnsPayeClass', 'تعريف', 'اطلاعات پايه', 1),"
                                    " ('%1', 3, 'ActAnsPayeTerm', 'تعريف', 'اطلاعات پايه', 1),"
                                    " ('%1', 4, 'ActAnsReportStudent', 'گزارش', 'عمليات', 1),"
                                    " ('%1', 5, 'CActAnsAmalScore', 'CActAnsAmalScore', 'عمليات', 0)").arg(station)));
        const int holder = login(person(S("احمدي")), "ahmadi");
        grant(holder, "ActAnsAmalScore");
        grant(holder, "AllPat");
        // QPointer goes null if the window deletes itself, so the final delete cannot act on a
        // freed window.
        QPointer<TFrmAnsAcsDefAccess> w = new TFrmAnsAcsDefAccess;
        QTreeWidget *tree = w->OutlineF1;
        QTreeWidgetItem *score = nullptr, *term = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QString name = (*it)->data(0, TFrmAnsAcsDefAccess::ActNameRole).toString();
            if (name == "ActAnsAmalScore") score = *it;
            if (name == "ActAnsPayeTerm") term = *it;
        }
        QVERIFY(score && term);
        w->show();
        shoot(w, "rights_editor");
        // The existing ActAnsAmalScore grant shows the score item as marked when the editor opens.
        QCOMPARE(score->text(0), S("[X]ثبت نمرات [X] "));
        tree->setCurrentItem(score);
        w->toggleCurrent();
        tree->setCurrentItem(term);
        w->toggleCurrent();
        // Score entry is unmarked and the term definition marked. The marked list does not include
        // AllPat, which has no item in the tree.
        QCOMPARE(w->markedActions(), QStringList({"ActAnsPayeTerm"}));
        w->BtnSaveClick();
        // AllPat survives the save even though it was never shown, next to the one marked action.
        QCOMPARE(grants(holder), QStringList({"ActAnsPayeTerm", "AllPat"}));
        delete w;
    }

    // Space marks commands only: a heading or a sub-menu ("عمليات", the
    // category of score entry) takes no mark, and score entry, shown under
    // its sub-menu and under its own heading, is marked in both places at
    // once. Enter in the search box goes on to the next control.
    void editorMarkingRules()
    {
        MessageDlgScript::Scope answers;
        const QString station = GetStationCode();
        // Action1 is a sub-menu whose caption equals the category 'عمليات' of score entry, so
        // score entry appears both under the sub-menu and under the top-level heading.
        QVERIFY(exec(QStringLiteral("INSERT INTO Lev_StationAct VALUES"
                                    " ('%1', 1, 'Action1', 'عمليات', 'عمليات سيستم', 2),"
                                    " ('%1', 2, 'ActAnsAmalScore', 'ثبت نمرات', 'عمليات', 3),"
                                    " ('%1', 3, 'ActAnsReportStudent', 'گزارش', 'عمليات', 1),"
                                    " ('%1', 4, 'CActAnsAmalScore', 'CActAnsAmalScore', 'عمليات', 0)").arg(station)));
        login(person(S("احمدي")), "ahmadi");
        QPointer<TFrmAnsAcsDefAccess> w = new TFrmAnsAcsDefAccess;
        w->show();
        // Waiting until the window is exposed lets the later key clicks reach the tree.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTreeWidget *tree = w->OutlineF1;
        QList<QTreeWidgetItem *> scores;
        QTreeWidgetItem *subMenu = nullptr, *heading = nullptr, *report = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QString name = (*it)->data(0, TFrmAnsAcsDefAccess::ActNameRole).toString();
            if (name == "ActAnsAmalScore") scores << *it;
            if (name == "Action1") subMenu = *it;
            if (name == "ActAnsReportStudent") report = *it;
            // The heading is found as a top-level item whose text is 'عمليات', because it has no
            // action name of its own.
            if (!(*it)->parent() && (*it)->text(0) == S("عمليات")) heading = *it;
        }
        QCOMPARE(scores.size(), 2);
        QVERIFY(subMenu && heading && report);
        // Setting the current item and focus first sends Space through the tree's own key
        // handling.
        auto space = [&](QTreeWidgetItem *item) {
            tree->setCurrentItem(item);
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_Space);
        };
        space(subMenu);
        QCOMPARE(subMenu->text(0), S("عمليات"));
        // Even a Space that marks nothing leaves the save button enabled.
        QVERIFY(w->BtnSave->isEnabled());
        space(heading);
        QCOMPARE(heading->text(0), S("عمليات"));
        // Marking one copy of score entry changes both copies' text; the second Space, on the
        // other copy, changes both back.
        space(scores[0]);
        QCOMPARE(scores[0]->text(0), S("[X]ثبت نمرات [X] "));
        QCOMPARE(scores[1]->text(0), S("[X]ثبت نمرات [X] "));
        space(scores[1]);
        QCOMPARE(scores[0]->text(0), S("[X]ثبت نمرات"));
        QCOMPARE(scores[1]->text(0), S("[X]ثبت نمرات"));
        space(report);
        QCOMPARE(w->markedActions(), QStringList({"ActAnsReportStudent"}));

        // Return in the search box must move focus on without closing the window.
        w->EdtSrch->setFocus();
        QTest::keyClick(w->EdtSrch, Qt::Key_Return);
        QVERIFY(!w->EdtSrch->hasFocus());
        QVERIFY(w->isVisible());
        {
            // Scripts OK as the answer to the message that closing the window raises.
            MessageDlgScript::Scope leave({mrOk});
            w->close();
        }
        delete w;
    }

    // RecCtrl as score entry reads it: "<own id>*1" restricted, "<own id>*0"
    // or "-1" not. "ID" stands for the holder's id, "MID" for the member's.
    void scoreRights_data()
    {
        // Columns: group or user holder, whether the holder and the member hold score entry, the
        // ticked and restricted boxes, the expected result, and the expected RecCtrl of holder and
        // member.
        QTest::addColumn<bool>("group");
        QTest::addColumn<bool>("holderGrant");
        QTest::addColumn<bool>("memberGrant");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("holderRecCtrl");
        QTest::addColumn<QString>("memberRecCtrl");
        // Worked example: for "user restricted" with holder id 7, the holder's RecCtrl must read
        // "7*1".
        const int saved = TFrmCUAnsScore::Saved, none = TFrmCUAnsScore::NoGrant;
        QTest::newRow("user restricted") << false << true << false << true << true << saved << "ID*1" << "";
        QTest::newRow("user ticked, not restricted") << false << true << false << true << false << saved << "ID*0" << "";
        QTest::newRow("user unticked") << false << true << false << false << true << saved << "-1" << "";
        QTest::newRow("user without the grant") << false << false << false << true << true << none << "" << "";
        QTest::newRow("group restricted, member too") << true << true << true << true << true << saved << "ID*1" << "MID*1";
        QTest::newRow("group unticked") << true << true << true << false << true << saved << "-1" << "-1";
        // The holder is restricted, but the member without the grant gets nothing, so its
        // expectation is empty.
        QTest::newRow("member without the grant") << true << true << false << true << true << saved << "ID*1" << "";
    }

    void scoreRights()
    {
        QFETCH(bool, group);
        QFETCH(bool, holderGrant);
        QFETCH(bool, memberGrant);
        QFETCH(bool, ticked);
        QFETCH(bool, restricted);
        QFETCH(int, result);
        QFETCH(QString, holderRecCtrl);
        QFETCH(QString, memberRecCtrl);
        // A group holder has no person; a user holder is a person's login.
        const int holder = group ? login(0, S("دبيران"), 1) : login(person(S("احمدي")), "ahmadi");
        const int member = login(person(S("كريمي")), "karimi");
        if (group)
            QVERIFY(exec(QStringLiteral("INSERT INTO Lev_UserInGrp (User_Ref, Group_Ref) VALUES (%1, %2)").arg(member).arg(holder)));
        if (holderGrant) grant(holder, "ActAnsAmalScore");
        if (memberGrant) grant(member, "ActAnsAmalScore");
        // The ActAnsPayeClass grant must keep a NULL RecCtrl: only the score-entry row is changed.
        grant(holder, "ActAnsPayeClass");
        QString error;
        QCOMPARE(int(TFrmCUAnsScore::SaveScoreRights(holder, group, ticked, restricted, &error)), result);
        auto recCtrl = [](int id) {
            return scalar(QStringLiteral("SELECT COALESCE(RecCtrl, '') FROM Lev_Access WHERE User_Ref = %1"
                                         " AND ActionName = 'ActAnsAmalScore'").arg(id)).toString();
        };
        // The placeholders are replaced by the ids created for this row. An empty expectation
        // holds both when no grant row exists and when its RecCtrl is NULL.
        holderRecCtrl.replace("ID", QString::number(holder));
        memberRecCtrl.replace("MID", QString::number(member));
        QCOMPARE(recCtrl(holder), holderRecCtrl);
        QCOMPARE(recCtrl(member), memberRecCtrl);
        QCOMPARE(scalar(QStringLiteral("SELECT RecCtrl FROM Lev_Access WHERE User_Ref = %1 AND ActionName = 'ActAnsPayeClass'")
                            .arg(holder)).toString(), QString());
    }

    // The window shows a restricted holder ticked, and its two boxes narrow
    // the holders by the staff person's names.
    void scoreRightsWindow()
    {
        const int a = login(person(S("احمدي")), "ahmadi");
        const int b = login(person(S("كريمي")), "karimi");
        grant(a, "ActAnsAmalScore");
        grant(b, "ActAnsAmalScore");
        QString error;
        // Only a is saved as restricted, so the window must tick a and leave b unticked.
        QVERIFY(TFrmCUAnsScore::SaveScoreRights(a, false, true, true, &error) == TFrmCUAnsScore::Saved);
        MessageDlgScript::Scope answers;
        TFrmCUAnsScore w;
        w.show();
        shoot(&w, "score_rights");
        // Only these two logins exist at this point, so the user list holds both and the group
        // list holds none.
        QCOMPARE(w.CKBUserLst->count(), 2);
        auto checked = [&](int id) {
            for (int i = 0; i < w.CKBUserLst->count(); ++i)
                if (w.CKBUserLst->item(i)->data(Qt::UserRole).toInt() == id)
                    return w.CKBUserLst->item(i)->checkState() == Qt::Checked;
            return false;
        };
        QVERIFY(checked(a));
        QVERIFY(!checked(b));
        // "كري" matches only Karimi's family name.
        w.SrchFamily->setText(S("كري"));
        QCOMPARE(w.CKBUserLst->count(), 1);
        QCOMPARE(w.CKBUserLst->item(0)->data(Qt::UserRole).toInt(), b);
        w.SrchFamily->clear();
        // person() gives everyone the first name 'علي', so the name box keeps both logins.
        w.SrchName->setText(S("علي"));
        QCOMPARE(w.CKBUserLst->count(), 2);
        w.rbGroups->setChecked(true);
        QCOMPARE(w.CKBUserLst->count(), 0);
    }

    void logFilterEdges()
    {
        const int p = person(S("احمدي"));
        const int user = login(p, "ahmadi");
        const int other = login(person(S("كريمي")), "karimi");
        // A person with no login, so that a choice in the user box can match no rows at all.
        const int nobody = person(S("بي لاگين"));
        Q_UNUSED(nobody);
        // With both date boxes on 10 March, rows a (00:00:30) and e (23:59:30) fall outside while
        // b, c, d and f are listed, f written by login 100100.
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_Log (User_Ref, LogDate, xDescLOg) VALUES"
                                    " (%1, '2026-03-10 00:00:30', 'a'), (%1, '2026-03-10 00:01:00', 'b'),"
                                    " (%2, '2026-03-10 12:00:00', 'c'), (%1, '2026-03-10 23:59:00', 'd'),"
                                    " (%1, '2026-03-10 23:59:30', 'e'), (100100, '2026-03-10 13:00:00', 'f')")
                         .arg(user).arg(other)));
        MessageDlgScript::Scope answers;
        QPointer<TFrmAnsLogList> w = new TFrmAnsLogList;
        w->show();
        TDataSet *qr = DMAnsMain->qrLog;
        auto texts = [&] {
            QStringList out;
            for (int r = 0; r < qr->rowCount(); ++r) out << qr->value(r, "XDescLog").toString();
            out.sort();
            return out;
        };
        const QDateTime day(QDate(2026, 3, 10), QTime(0, 0));
        w->DateAz->setDateValue(day);
        w->DateTa->setDateValue(day);
        // The filter is applied explicitly after both dates are set.
        w->ApplyLogFilter();
        shoot(w, "log_list");
        // The date boxes show their whole date in the crowded search row.
        for (TDateEdit *date : {w->DateAz, w->DateTa})
            QVERIFY2(date->contentsRect().width() > date->fontMetrics().horizontalAdvance(date->text()),
                     qPrintable(QString::number(date->width())));
        QCOMPARE(texts(), QStringList({"b", "c", "d", "f"}));
        // Read as a log is read: newest first.
        {
            QStringList shown;
            for (int r = 0; r < qr->rowCount(); ++r) shown << qr->value(r, "XDescLog").toString();
            // Newest first: d at 23:59 comes before f at 13:00, c at 12:00 and b at 00:01.
            QCOMPARE(shown, QStringList({"d", "f", "c", "b"}));
        }
        // Unticking "all users" and choosing Ahmadi keeps only his two listed rows, b and d.
        w->cbAllUsers->setChecked(false);
        w->cbUser->setCurrentIndex(w->cbUser->findText(S("علي احمدي")));
        QCOMPARE(texts(), QStringList({"b", "d"}));
        // A person without a login narrows nothing.
        w->cbUser->setCurrentIndex(w->cbUser->findText(S("علي بي لاگين")));
        QCOMPARE(texts(), QStringList({"b", "c", "d", "f"}));
        // When the start date is after the end date, no rows are listed.
        w->DateAz->setDateValue(day.addDays(1));
        w->ApplyLogFilter();
        QCOMPARE(texts(), QStringList());
        w->close();
        delete w;
        // Once the window is gone, the shared log query must be back to the whole view in
        // newest-first order.
        QCOMPARE(qr->sqlText(), QStringLiteral("SELECT * FROM vwLog\r\nORDER BY LogDate DESC, Log_Id DESC\r\n"));
    }
};

QTEST_MAIN(TstAccessRights)
#include "tst_accessrights.moc"
