/*
 * Drives the user, login, group and password windows against a real database built by
 * TestDatabase, checking both the dialog texts and the stored rows. initTestCase creates the
 * database, the TDMMain and TDMAnsMain data modules and the registered shell windows, inserts one
 * center and records it in LoginContext. init then resets the user tables to two persons and one
 * login, and closes every data set of DMAnsMain so each window reopens its own queries. Tests fill
 * the widgets, call the click and exit handlers directly, and read results back through
 * MessageDlgScript, exec and scalar; shoot saves screenshots.
 */
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmAnsAcsChangePass.h"
#include "FrmAnsAcsGroupUserDef.h"
#include "FrmAnsAcsGroupUserList.h"
#include "FrmAnsAcsUserInGroupDef.h"
#include "FrmAnsLoginDef.h"
#include "FrmAnsUserList.h"
#include "FrmSdiChangePassAdmin.h"
#include "KvpDBEdit.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "ShellWindows.h"
#include "SysUtil.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "TimeEdit.h"
#include "WindowRegistry.h"

using TestSupport::exec;
using TestSupport::scalar;
using TestSupport::shoot;

// The user, login, group and password windows driven as the office uses
// them, on a real database. Each test starts from persons Ahmadi (with a
// login "ahmadi", password "secret") and O'Brien (no login) of one school.
class TstUserWindows : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Temporary folder used as the program folder, so anything the windows write there stays out
    // of the real install.
    QTemporaryDir programDir;
    // Row ids taken from RETURNING clauses: center once per run, the persons and the login again
    // in every init.
    int center = 0, ahmadi = 0, obrien = 0, ahmadiLogin = 0;

    // The two save messages compared exactly with the recorded dialog texts.
    const QString saveFailed = QString::fromUtf8("اشکال در ذخيره اطلاعات !");
    const QString saved = QString::fromUtf8("اطلاعات با موفقيت ذخيره شد.");
    static QString S(const char *text) { return QString::fromUtf8(text); }
    // First column of a one-value query as an int; used for RETURNING ids and for count(*) checks.
    static int id(const QString &sql) { return scalar(sql).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(programDir.isValid());
        ProgramFolder::setPath(programDir.path());
        new TDMMain(this);
        new TDMAnsMain(this);
        registerShellWindows();
        center = id(S("INSERT INTO Ans_Center (CenterName) VALUES ('الف') RETURNING Center_Id"));
        LoginContext().CenterId = center;
    }

    void init()
    {
        // These tables are emptied first, then every Lev_User except row 100100 and every person,
        // so each test starts from the same rows.
        for (const char *t : {"Ans_Log", "Lev_Access", "Lev_UserInGrp", "Lev_StationStat"})
            QVERIFY(exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t))));
        QVERIFY(exec("DELETE FROM Lev_User WHERE User_id <> 100100"));
        QVERIFY(exec("DELETE FROM Prs_Employment"));
        ahmadi = id(QStringLiteral("INSERT INTO Prs_Employment (PrsCode, EmpName, EmpFamily, Center_Ref)"
                                   " VALUES ('12', 'علي', 'احمدي', %1) RETURNING Employment_Id").arg(center));
        obrien = id(QStringLiteral("INSERT INTO Prs_Employment (PrsCode, EmpName, EmpFamily, Center_Ref, Student_Ref)"
                                   " VALUES ('13', 'Pat', 'O''Brien', %1, NULL) RETURNING Employment_Id").arg(center));
        // The password is stored with spaces around it. The changePassword rows show the old
        // password is compared after trimming, and an unchanged row still reads " secret ".
        ahmadiLogin = id(QStringLiteral("INSERT INTO Lev_User (Employment_Ref, UserLogName, UserPass)"
                                        " VALUES (%1, 'ahmadi', ' secret ') RETURNING User_id").arg(ahmadi));
        // Tests act as BuiltInAdminId unless they switch LoginContext to the login in ahmadiLogin.
        LoginContext().UserId = BuiltInAdminId;
        // Closing every data set drops rows left from the previous test, so each window's queries
        // run fresh.
        for (TDataSet *ds : DMAnsMain->findChildren<TDataSet *>())
            ds->close();
    }

    // A new login from the login window, and the blank name it refuses.
    void newLogin_data()
    {
        // Spaces around the name and password are trimmed before storing ("obrien", "pw 1"); an
        // all-blank name is refused with the save-failed text.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("stored");
        QTest::newRow("name and password") << " obrien " << "  pw 1 " << true;
        QTest::newRow("blank name") << "   " << "pw" << false;
    }

    // The login window takes its person from the current row of qrPersonelList, so that row is
    // moved to the person in obrien before the window opens.
    void newLogin()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, stored);
        TDataSet *persons = DMAnsMain->qrPersonelList;
        QVERIFY(persons->open());
        QVERIFY(persons->locate("Employment_Id", obrien));
        MessageDlgScript::Scope answers({mrOk, mrOk});
        QPointer<TFrmAnsLoginDef> w = new TFrmAnsLoginDef;
        w->Tag = 1;
        w->show();
        shoot(w, "login_def");
        // New logins default to 00:01–23:59. Stored, the start time carries the date 1899-12-30,
        // ValidLogDate lies 1000 days ahead, Admin is 0, YearForm is 1, and UserOrGrp is 0, the
        // value user rows have, while group rows use 1.
        QCOMPARE(w->TimeAz->text(), QString("00:01"));
        QCOMPARE(w->TimeTa->text(), QString("23:59"));
        w->edUserLogName->setText(name);
        w->edUserPass->setText(password);
        QCOMPARE(w->BtnSaveClick(), stored);
        QCOMPARE(answers.texts(), QStringList({stored ? saved : saveFailed}));
        QCOMPARE(id(QStringLiteral("SELECT count(*) FROM Lev_User WHERE Employment_Ref = %1").arg(obrien)), stored ? 1 : 0);
        if (stored) {
            QSqlQuery q(QStringLiteral("SELECT UserLogName, UserPass, to_char(LogTimeFrom, 'YYYY-MM-DD HH24:MI'),"
                                       " to_char(LogTimeTo, 'HH24:MI'), ValidLogDate::date - current_date, Admin, YearForm,"
                                       " UserOrGrp FROM Lev_User WHERE Employment_Ref = %1").arg(obrien));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QString("obrien"));
            QCOMPARE(q.value(1).toString(), QString("pw 1"));
            QCOMPARE(q.value(2).toString(), QString("1899-12-30 00:01"));
            QCOMPARE(q.value(3).toString(), QString("23:59"));
            QCOMPARE(q.value(4).toInt(), 1000);
            QCOMPARE(q.value(5).toInt(), 0);
            QCOMPARE(q.value(6).toInt(), 1);
            QCOMPARE(q.value(7).toInt(), 0);
        }
        w->close();
        delete w;
    }

    // Through the user list: a person whose login the audit log names is
    // refused whole; a person with two logins goes with both.
    void userListDeletion()
    {
        // The person in obrien gets two logins. The login in ahmadiLogin gets one Ans_Log row and
        // one Lev_Access row through Acs_SaveAcc.
        QVERIFY(exec(QStringLiteral("INSERT INTO Lev_User (Employment_Ref, UserLogName) VALUES (%1, 'obrien1'), (%1, 'obrien2')").arg(obrien)));
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_Log (User_Ref, LogDate) VALUES (%1, now())").arg(ahmadiLogin)));
        QVERIFY(exec(QStringLiteral("SELECT Acs_SaveAcc(1, %1, 'ActAnsPayeClass', %1, '', 1)").arg(ahmadiLogin)));
        MessageDlgScript::Scope answers({mrOk, mrOk});
        QPointer<TFrmAnsUserList> w = new TFrmAnsUserList;
        w->show();
        TDataSet *qr = DMAnsMain->qrPersonnel;
        shoot(w, "user_list");
        QCOMPARE(qr->rowCount(), 2);
        QVERIFY(qr->locate("Employment_Id", ahmadi));
        w->gridModel()->setMarked(qr->currentRow(), true);
        w->NDeleteClick();
        // Two dialogs, the second an error. The access row and the person both survive, so a
        // refused deletion removes nothing at all.
        QCOMPARE(answers.texts().size(), 2);
        QVERIFY(answers.texts().last().startsWith(S("اشكال در حذف اطلاعات")));
        QCOMPARE(id(QStringLiteral("SELECT count(*) FROM Lev_Access WHERE User_Ref = %1").arg(ahmadiLogin)), 1);
        QCOMPARE(id(QStringLiteral("SELECT count(*) FROM Prs_Employment WHERE Employment_Id = %1").arg(ahmadi)), 1);
        // Clears the recorded texts before the second deletion. That deletion removes both logins
        // of its person and leaves one row in the list.
        MessageDlgScript::clearRecorded();
        QVERIFY(qr->locate("Employment_Id", obrien));
        w->gridModel()->setMarked(qr->currentRow(), true);
        w->NDeleteClick();
        QCOMPARE(id(QStringLiteral("SELECT count(*) FROM Lev_User WHERE Employment_Ref = %1").arg(obrien)), 0);
        QCOMPARE(qr->rowCount(), 1);
        w->close();
    }

    // Filters react as text is typed. The apostrophe must not break the query. The typed name uses
    // a different form of the letter yeh than the stored one and must still match. Code prefix "1"
    // matches both "12" and "13".
    void userListSearch_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rows");
        QTest::newRow("apostrophe") << "SrchFamily" << "O'B" << 1;
        QTest::newRow("either yeh") << "SrchFamily" << S("احمدی") << 1;
        QTest::newRow("code prefix") << "SrchCode" << "1" << 2;
        QTest::newRow("no such name") << "SrchName" << "zz" << 0;
    }

    void userListSearch()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(int, rows);
        MessageDlgScript::Scope answers;
        QPointer<TFrmAnsUserList> w = new TFrmAnsUserList;
        w->show();
        auto *edit = w->findChild<TKvpEditBox *>(box);
        QVERIFY(edit);
        edit->setText(typed);
        // Clearing the box brings back both persons. After close the query text must hold no
        // "Like" condition.
        QCOMPARE(DMAnsMain->qrPersonnel->rowCount(), rows);
        QVERIFY(answers.texts().isEmpty());
        edit->clear();
        QCOMPARE(DMAnsMain->qrPersonnel->rowCount(), 2);
        w->close();
        QVERIFY(!DMAnsMain->qrPersonnel->sqlText().contains("Like"));
    }

    // Each row lists the exact dialog texts. Mismatched new passwords show nothing on OK, and only
    // the first row changes the stored password, to the trimmed "next".
    void changePassword_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("new1");
        QTest::addColumn<QString>("new2");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("stored");
        QTest::newRow("blanks around") << "secret  " << " next " << "next" << QStringList{S("كلمه عبور با موفقيت تغيير يافت")} << "next";
        QTest::newRow("wrong old") << "secrets" << "next" << "next" << QStringList{S("كلمه عبور قبلي خود را صحيح وارد نماييد")} << " secret ";
        QTest::newRow("different new") << "secret" << "next" << "nxt" << QStringList{} << " secret ";
        QTest::newRow("empty new") << "secret" << "  " << "" << QStringList{S("كلمه عبور جديد را وارد نماييد")} << " secret ";
    }

    void changePassword()
    {
        QFETCH(QString, old);
        QFETCH(QString, new1);
        QFETCH(QString, new2);
        QFETCH(QStringList, messages);
        QFETCH(QString, stored);
        LoginContext().UserId = ahmadiLogin;
        MessageDlgScript::Scope answers;
        TFrmAnsAcsChangePass w;
        w.show();
        shoot(&w, "change_pass");
        w.EdtOld->setText(old);
        w.EdtNew1->setText(new1);
        w.EdtNew2->setText(new2);
        w.BitBtnOkClick();
        QCOMPARE(answers.texts(), messages);
        QCOMPARE(scalar(QStringLiteral("SELECT UserPass FROM Lev_User WHERE User_id = %1").arg(ahmadiLogin)).toString(), stored);
    }

    // The exit handlers work without showing the window: each returns false for bad input and
    // shows its own message, in the order called.
    void changePasswordChecksOnLeaving()
    {
        LoginContext().UserId = ahmadiLogin;
        MessageDlgScript::Scope answers;
        TFrmAnsAcsChangePass w;
        w.EdtOld->setText("wrong");
        QVERIFY(!w.EdtOldExit());
        w.EdtNew1->setText("a");
        w.EdtNew2->setText("b");
        QVERIFY(!w.EdtNew2Exit());
        QCOMPARE(answers.texts(), QStringList({S("كلمه عبور قبلي خود را صحيح وارد نماييد"),
                                               S("ورود مجدد كلمه عبور جديد اشتباه است")}));
    }

    // CreateFormByClass chooses the class from the acting user: the built-in administrator gets
    // TFrmSdiChangePassAdmin, any other login the ordinary window.
    void builtInAdministratorGetsHisOwnWindow()
    {
        LoginContext().UserId = BuiltInAdminId;
        std::unique_ptr<QWidget> admin(CreateFormByClass("TFrmAnsAcsChangePass", nullptr));
        QVERIFY(qobject_cast<TFrmSdiChangePassAdmin *>(admin.get()));
        LoginContext().UserId = ahmadiLogin;
        std::unique_ptr<QWidget> user(CreateFormByClass("TFrmAnsAcsChangePass", nullptr));
        QVERIFY(qobject_cast<TFrmAnsAcsChangePass *>(user.get()));
    }

    // Blank names and a name already used by a login are refused. For saved groups the list shows
    // AdminDesc as one word for admin groups and another for the rest.
    void groupDefinition_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("adminDesc");
        QTest::newRow("administrators") << S("مديران") << true << saved << S("بلي");
        QTest::newRow("plain group") << S("دبيران") << false << saved << S("خير");
        QTest::newRow("blank name") << "  " << false << saveFailed << "";
        QTest::newRow("a user's name") << "ahmadi" << false << saveFailed << "";
    }

    void groupDefinition()
    {
        QFETCH(QString, name);
        QFETCH(bool, admin);
        QFETCH(QString, message);
        QFETCH(QString, adminDesc);
        MessageDlgScript::Scope answers({mrOk, mrOk});
        QPointer<TFrmAnsAcsGroupUserList> list = new TFrmAnsAcsGroupUserList;
        list->show();
        // The definition window is parented to the list and edits a row appended to qrGroupUser
        // before it opens.
        QPointer<TFrmAnsAcsGroupUserDef> def = new TFrmAnsAcsGroupUserDef(list);
        def->Tag = 1;
        DMAnsMain->qrGroupUser->append();
        def->show();
        shoot(list, "group_list");
        shoot(def, "group_def");
        def->edUserLogName->setText(name);
        def->cbAdmin->setChecked(admin);
        def->BtnSaveClick();
        QCOMPARE(answers.texts().value(0), message);
        // Dropping the row still held in the data set leaves the refresh showing only what reached
        // the database.
        DMAnsMain->qrGroupUser->cancelUpdates();
        def->close();
        list->NRefreshClick();
        QCOMPARE(DMAnsMain->qrGroupUser->rowCount(), adminDesc.isEmpty() ? 0 : 1);
        if (!adminDesc.isEmpty()) {
            QCOMPARE(DMAnsMain->qrGroupUser->value(0, "AdminDesc").toString(), adminDesc);
            // The group can be deleted from its list.
            list->gridModel()->setMarked(0, true);
            list->NDeleteClick();
            QCOMPARE(DMAnsMain->qrGroupUser->rowCount(), 0);
        }
        list->close();
    }

    // "<<" adds only the users the filter shows; a user in any group leaves
    // the users' side; ">>" takes the shown members out again.
    void assignment()
    {
        // A second login for the person in obrien and one group row (UserOrGrp 1). The window
        // selects that group, and both logins start on the users' side.
        const int other = id(QStringLiteral("INSERT INTO Lev_User (Employment_Ref, UserLogName) VALUES (%1, 'obrien')"
                                            " RETURNING User_id").arg(obrien));
        const int group = id(S("INSERT INTO Lev_User (UserLogName, UserOrGrp) VALUES ('دبيران', 1) RETURNING User_id"));
        MessageDlgScript::Scope answers;
        QPointer<TFrmAnsAcsUserInGroupDef> w = new TFrmAnsAcsUserInGroupDef;
        w->show();
        shoot(w, "assignment");
        QCOMPARE(w->groupId(), group);
        QCOMPARE(w->qrUser->rowCount(), 2);
        w->SrchFamilyUser->setText("O'");
        QCOMPARE(w->qrUser->rowCount(), 1);
        // addUsers(true) adds only the user the "O'" filter shows, who then leaves the users'
        // side; clearing the filter shows the other one.
        w->addUsers(true);
        QCOMPARE(w->qrUser->rowCount(), 0);
        w->SrchFamilyUser->clear();
        QCOMPARE(w->qrUser->rowCount(), 1);
        QCOMPARE(w->qrUserInGroup->rowCount(), 1);
        QCOMPARE(id(QStringLiteral("SELECT count(*) FROM Lev_UserInGrp WHERE User_Ref = %1 AND Group_Ref = %2").arg(other).arg(group)), 1);
        // addUsers(false) adds the remaining user. removeMembers(true) then takes both members
        // out, emptying Lev_UserInGrp and returning both users.
        w->addUsers(false);
        QCOMPARE(w->qrUserInGroup->rowCount(), 2);
        w->removeMembers(true);
        QCOMPARE(id("SELECT count(*) FROM Lev_UserInGrp"), 0);
        QCOMPARE(w->qrUser->rowCount(), 2);
        QVERIFY(answers.texts().isEmpty());
        w->close();
    }
};

QTEST_MAIN(TstUserWindows)
#include "tst_userwindows.moc"
