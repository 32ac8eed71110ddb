/*
 * Exercises the login window TFrmLogIn and the administrator's password window against a real test
 * database whose users are inserted once in initTestCase. The program folder and the system-scope
 * QSettings point to temporary folders, so Pass.txt and the remembered login stay inside the test.
 * init deletes Pass.txt and clears the settings before every case, so each window starts as on a
 * first start and writes the default administrator again. Keys are typed with QTest into the named
 * edits and F2 or Enter decides. Scripted message scopes record warnings, and ids maps each
 * inserted login name to its User_Id so LoginUserId can be compared.
 */
#include <QtTest>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "AnsSdiDM.h"
#include "Cp1256.h"
#include "FrmLogIn.h"
#include "FrmSdiChangePassAdmin.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "KvpEditBox.h"
#include "ProgramFolder.h"
#include "ShellWindows.h"
#include "SysUtil.h"
#include "TestDatabase.h"

// The login window driven by keys against a real database: the built-in
// administrator of "Pass.txt", database users with their checks, the failure
// count, the remembered login and the administrator's new password.
class TstLogin : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Created once with the test object as parent, so it lives for the whole run.
    TDMMain *dmMain = nullptr;
    QTemporaryDir programDir;
    QTemporaryDir settingsDir;
    // Login name to the User_Id returned by its insert; the key "blank" maps to the row with an
    // empty name.
    QHash<QString, int> ids;

    // The warning the rows below expect for any refused name or password.
    static QString wrong() { return QStringLiteral("اطلاعات صحيح نيست."); }
    // The warning for a user whose validity date is over.
    static QString expired() { return QStringLiteral("تاريخ اعتبار ورود به سيستم منقضي است"); }

    // validity is pasted into the SQL as an expression (NULL, current_date - 1 and so on), while
    // name, password and kind are bound. userOrGroup 1 makes a group row. Returns the new User_Id,
    // or -1 after logging the SQL error.
    int addUser(const QString &name, const QVariant &pass, const QString &validity = QStringLiteral("NULL"),
                int userOrGroup = 0)
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("INSERT INTO Lev_User (UserLogName, UserPass, ValidLogDate, UserOrGrp) "
                                 "VALUES (?, ?, %1, ?) RETURNING User_Id").arg(validity));
        q.addBindValue(name);
        q.addBindValue(pass);
        q.addBindValue(userOrGroup);
        if (!q.exec() || !q.next()) {
            qWarning() << q.lastError().text();
            return -1;
        }
        return q.value(0).toInt();
    }

    // Lies in the temporary program folder set in initTestCase.
    static QString passFile() { return ProgramFolder::file(QStringLiteral("Pass.txt")); }

    static void clearRemembered()
    {
        // Uses the same organization and application names as the window, so it reaches the same
        // store.
        QSettings s(QSettings::NativeFormat, QSettings::SystemScope, TFrmLogIn::SettingsOrganization(),
                    TFrmLogIn::SettingsApplication());
        s.clear();
        // sync writes the cleared store out before the next window reads it.
        s.sync();
    }

    // Shows the window and waits until it has the focus.
    static void showActive(TFrmLogIn &w)
    {
        w.show();
        w.activateWindow();
        // QVERIFY inside this void helper returns from the helper only, not from the calling case.
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }

    static void type(QWidget *w, const QString &text)
    {
        // keyClicks sends keys to the given widget, but the window's focus handling reacts as if
        // the user had moved into the box.
        w->setFocus();
        QTest::keyClicks(w, text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(programDir.isValid() && settingsDir.isValid());
        ProgramFolder::setPath(programDir.path());
        // System-scope native settings now live under settingsDir for this process.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, settingsDir.path());
        dmMain = new TDMMain(this);
        registerShellWindows();
        ids["ali"] = addUser("ali", "secret");
        ids["reza"] = addUser("reza", " pw ");
        ids["empty"] = addUser("empty", "");
        // A null QString binds as SQL NULL, so "nopass" has no password at all, unlike "empty"
        // with its empty string.
        ids["nopass"] = addUser("nopass", QVariant(QMetaType::fromType<QString>()));
        // The validity dates are yesterday, today and tomorrow relative to the database's
        // current_date.
        ids["expired"] = addUser("expired", "x1", "current_date - 1");
        ids["today"] = addUser("today", "x2", "current_date");
        ids["future"] = addUser("future", "x3", "current_date + 1");
        // A group row, which the rows below show can't log in.
        ids["group"] = addUser("group", "", "NULL", 1);
        // A row with an empty login name.
        ids["blank"] = addUser("", "x4");
        // Any -1 means an insert failed.
        for (const int id : std::as_const(ids))
            QVERIFY(id > 0);
    }

    void init()
    {
        // Every case starts without the administrator file, so each window writes the default
        // administrator again.
        QFile::remove(passFile());
        clearRemembered();
    }

    void cleanup()
    {
        // Each login window makes DMAnsSdi, as the first case checks; it is deleted after every
        // case.
        delete DMAnsSdi;
    }

    void firstStartWritesTheDefaultAdministrator()
    {
        QVERIFY(!QFile::exists(passFile()));
        TFrmLogIn w;
        // The window writes the file in its constructor, before it is shown.
        QVERIFY(QFile::exists(passFile()));
        QString name, password;
        QVERIFY(ReadAdminPassFile(&name, &password));
        QCOMPARE(name, TFrmLogIn::DefaultAdminName());
        QCOMPARE(password, TFrmLogIn::DefaultAdminPassword());
        // The default name is three characters long and reads as a positive number.
        QCOMPARE(name.size(), 3);
        QVERIFY(name.toInt() > 0);
        // The file is enciphered: the name is nowhere in it as text.
        QFile f(passFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains(name.toLatin1()));
        showActive(w);
        QVERIFY(w.Label4->isVisible());
        QVERIFY(w.ELogName->hasFocus());
        // No user has logged in yet.
        QCOMPARE(w.LoginUserId, -1);
        QCOMPARE(w.layoutDirection(), Qt::RightToLeft);
        QVERIFY(DMAnsSdi);
    }

    // user holds the key into ids, or "admin" for the built-in administrator. The rows take the
    // default pair to be 123/123.
    void confirm_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("user");       // expected user ("" when refused)
        QTest::addColumn<QString>("message");    // expected warning ("" for none)

        QTest::newRow("administrator") << "123" << "123" << "admin" << "";
        QTest::newRow("administrator, wrong password") << "123" << "1234" << "" << wrong();
        // A leading blank makes the password different: administrator passwords are compared as
        // typed.
        QTest::newRow("administrator, password case and blanks count") << "123" << " 123" << "" << wrong();
        // A name with a blank is no longer the administrator's and is looked up among the database
        // users, where it matches no row.
        QTest::newRow("administrator name with a blank is a database name") << "123 " << "123" << "" << wrong();
        QTest::newRow("empty name") << "" << "123" << "" << wrong();
        // A user row with an empty login name is nobody's to log in with.
        QTest::newRow("blank name, a row with an empty name") << "  " << "x4" << "" << wrong();
        QTest::newRow("database user") << "ali" << "secret" << "ali" << "";
        // Database names match regardless of case and surrounding blanks, unlike passwords, where
        // case counts.
        QTest::newRow("name without regard to case or blanks") << " ALI " << "secret" << "ali" << "";
        QTest::newRow("password case counts") << "ali" << "Secret" << "" << wrong();
        QTest::newRow("empty password box") << "ali" << "" << "" << wrong();
        // Database passwords are compared after trimming, so "  pw " matches the stored " pw ".
        QTest::newRow("passwords compared trimmed") << "reza" << "  pw " << "reza" << "";
        // A stored empty password matches typed blanks, but an empty box is refused.
        QTest::newRow("stored empty password, blanks typed") << "empty" << "   " << "empty" << "";
        QTest::newRow("stored empty password, empty box") << "empty" << "" << "" << wrong();
        QTest::newRow("stored no password, blanks typed") << "nopass" << " " << "nopass" << "";
        QTest::newRow("unknown user") << "nobody" << "secret" << "" << wrong();
        QTest::newRow("validity over") << "expired" << "x1" << "" << expired();
        // A validity date of today is already over.
        QTest::newRow("validity ends at the start of its day") << "today" << "x2" << "" << expired();
        QTest::newRow("validity tomorrow") << "future" << "x3" << "future" << "";
        QTest::newRow("a group is no account") << "group" << " " << "" << wrong();
        QTest::newRow("the administrator's row never logs in by name") << "100100" << " " << "" << wrong();
    }

    // F2 from the password box decides at once (no leave-the-box check).
    void confirm()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, user);
        QFETCH(QString, message);
        MessageDlgScript::Scope messages;
        TFrmLogIn w;
        showActive(w);
        type(w.ELogName, name);
        type(w.EPassword, password);
        QTest::keyClick(w.EPassword, Qt::Key_F2);
        // Deciding by F2 never raises the failure count; a refusal ends the program at once with
        // one OK-only warning.
        QCOMPARE(w.LoginFailureCount, 0);
        QVERIFY(!w.isVisible());
        if (user.isEmpty()) {
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QVERIFY(w.ProgramEnded());
            QCOMPARE(messages.texts(), QStringList{message});
            QCOMPARE(messages.messages().first().type, mtWarning);
            QCOMPARE(messages.messages().first().buttons, TMsgDlgButtons(mbOK));
        } else {
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QVERIFY(!w.ProgramEnded());
            QVERIFY(messages.texts().isEmpty());
            // The built-in administrator gets BuiltInAdminId rather than a row id.
            QCOMPARE(w.LoginUserId, user == "admin" ? BuiltInAdminId : ids.value(user));
        }
    }

    // A "Pass.txt" that is there but holds no name and password is damaged:
    // the window says so, keeps the file as it is, and nobody logs in as the
    // administrator, with an empty name least of all.
    void damagedAdministratorFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        // An enciphered name followed by a line end, with no password line after it.
        const QByteArray defaultPair = EncryptAdminText(TFrmLogIn::DefaultAdminName()).toLatin1() + "\r\n";
        QTest::newRow("empty file, empty entries") << QByteArray() << "" << "";
        QTest::newRow("empty file, default pair") << QByteArray() << "123" << "123";
        QTest::newRow("name only, its name typed") << defaultPair << "123" << "";
        QTest::newRow("empty lines, blanks typed") << QByteArray("\r\n\r\n") << " " << " ";
        QTest::newRow("garbled, empty entries") << QByteArray("%%%%\r\n&&&&\r\n") << "" << "";
    }

    void damagedAdministratorFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(QString, password);
        {
            QFile f(passFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        MessageDlgScript::Scope messages;
        TFrmLogIn w;
        showActive(w);
        // The damaged file is reported as soon as the window shows, and Label4 stays hidden.
        QVERIFY(w.AdminFileDamaged());
        QVERIFY(!w.Label4->isVisible());
        QCOMPARE(messages.texts(), QStringList{TFrmLogIn::AdminFileDamagedText()});
        QCOMPARE(messages.messages().first().type, mtWarning);
        type(w.ELogName, name);
        type(w.EPassword, password);
        QTest::keyClick(w.EPassword, Qt::Key_F2);
        QVERIFY(w.ProgramEnded());
        QCOMPARE(w.LoginUserId, -1);
        QCOMPARE(messages.texts().last(), wrong());
        QFile f(passFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The damaged file is kept byte for byte, not rewritten with the default pair.
        QCOMPARE(f.readAll(), content);
    }

    // The administrator file and the remembered login (with its password)
    // are readable by their owner only.
    void filesWithPasswordsArePrivate()
    {
        // Masks out the user bits, which QFile reports for the current user and may equal the
        // owner bits, and then requires exactly owner read and write, with no group, other or
        // execute bits.
        const auto ownerOnly = [](const QString &path) {
            return (QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser))
                == (QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        };
        TFrmLogIn w;
        QVERIFY(ownerOnly(passFile()));
        showActive(w);
        type(w.ELogName, "ali");
        type(w.EPassword, "secret");
        w.CBPass->setChecked(true);
        QTest::keyClick(w.EPassword, Qt::Key_F2);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QSettings s(QSettings::NativeFormat, QSettings::SystemScope, TFrmLogIn::SettingsOrganization(),
                    TFrmLogIn::SettingsApplication());
        // The remembered password is stored as plain text in the settings, which is why the file's
        // permissions are checked.
        QCOMPARE(s.value("DataBasePass").toString(), QStringLiteral("secret"));
        QVERIFY(QFile::exists(s.fileName()));
        QVERIFY(ownerOnly(s.fileName()));
    }

    void leavingThePasswordBox_data()
    {
        // Attempts "name/password" ended by Enter in the password box (which
        // leaves it); the last one, when marked "!", by F2.
        QTest::addColumn<QStringList>("attempts");
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<int>("user");   // LoginUserId at the end
        // user 1 stands for ali's id; see expected below.
        QTest::newRow("right at once") << QStringList{"ali/secret"} << 0 << false << 1;
        QTest::newRow("two wrong, then right") << QStringList{"ali/x", "ali/y", "ali/secret!"} << 2 << false << 1;
        // Wrong names count as failures too, including a wrong administrator password; the third
        // failure ends the program.
        QTest::newRow("three wrong end the program") << QStringList{"ali/x", "nobody/y", "123/z"} << 3 << true << -1;
        // Attempts with an empty name don't count as failures.
        QTest::newRow("empty name counts nothing") << QStringList{"/x", "/y", "/z"} << 0 << false << -1;
        QTest::newRow("administrator") << QStringList{"123/123"} << 0 << false << BuiltInAdminId;
    }

    void leavingThePasswordBox()
    {
        QFETCH(QStringList, attempts);
        QFETCH(int, failures);
        QFETCH(bool, ended);
        QFETCH(int, user);
        MessageDlgScript::Scope messages;
        TFrmLogIn w;
        // Hidden first, so the check below shows that an administrator login makes it visible.
        w.Label4->hide();
        showActive(w);
        for (QString a : attempts) {
            const bool f2 = a.endsWith('!');
            if (f2)
                a.chop(1);
            const QStringList p = a.split('/');
            w.ELogName->clear();
            w.EPassword->clear();
            type(w.ELogName, p[0]);
            // Enter in the name box moves the focus to the password box.
            QTest::keyClick(w.ELogName, Qt::Key_Return);
            // Once the program has ended the window is gone, so the focus no longer matters.
            QVERIFY(w.EPassword->hasFocus() || ended);
            QTest::keyClicks(w.EPassword, p[1]);
            QTest::keyClick(w.EPassword, f2 ? Qt::Key_F2 : Qt::Key_Return);
        }
        QCOMPARE(w.LoginFailureCount, failures);
        QCOMPARE(w.ProgramEnded(), ended);
        QVERIFY(messages.texts().isEmpty());   // failures shake the window without a word
        // Turns the placeholder 1 into ali's real id.
        const int expected = user == 1 ? ids.value("ali") : user;
        QCOMPARE(w.LoginUserId, expected);
        if (user == BuiltInAdminId)
            QVERIFY(w.Label4->isVisible());
        if (ended)
            QVERIFY(!w.isVisible());
        else if (attempts.last().endsWith('!'))
            QCOMPARE(w.result(), int(QDialog::Accepted));
        else if (failures > 0)
            QVERIFY(w.ELogName->hasFocus());
    }

    void cancelEndsWithoutAUser()
    {
        TFrmLogIn w;
        showActive(w);
        type(w.ELogName, "ali");
        // Escape rejects the window without any user.
        QTest::keyClick(w.ELogName, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(w.LoginUserId, -1);
    }

    void rememberedLogin()
    {
        {
            TFrmLogIn w;
            showActive(w);
            // The name is typed with blanks but remembered trimmed, as the check below shows.
            type(w.ELogName, " ali ");
            type(w.EPassword, "secret");
            w.CBPass->setFocus();
            // Space ticks the box; F2 from the box then decides just as from the password box.
            QTest::keyClick(w.CBPass, Qt::Key_Space);
            QVERIFY(w.CBPass->isChecked());
            QTest::keyClick(w.CBPass, Qt::Key_F2);
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        {
            QSettings s(QSettings::NativeFormat, QSettings::SystemScope, TFrmLogIn::SettingsOrganization(),
                        TFrmLogIn::SettingsApplication());
            // The flag is stored as the string "1", or "0" below.
            QCOMPARE(s.value("SaveDataBaseUserPass").toString(), QStringLiteral("1"));
            QCOMPARE(s.value("DataBaseUser").toString(), QStringLiteral("ali"));
            QCOMPARE(s.value("DataBasePass").toString(), QStringLiteral("secret"));
        }
        {
            TFrmLogIn w;
            showActive(w);
            QVERIFY(w.CBPass->isChecked());
            QCOMPARE(w.ELogName->text(), QStringLiteral("ali"));
            QCOMPARE(w.EPassword->text(), QStringLiteral("secret"));
            // A filled-in window puts the focus on OK, so one key logs in.
            QVERIFY(w.BitBtnOk->hasFocus());
            // Untick and leave: nothing is kept.
            w.CBPass->setChecked(false);
            // Leaving with the box unticked clears the stored name and password, even though
            // nobody logged in.
            QTest::keyClick(w.BitBtnOk, Qt::Key_Escape);
        }
        QSettings s(QSettings::NativeFormat, QSettings::SystemScope, TFrmLogIn::SettingsOrganization(),
                    TFrmLogIn::SettingsApplication());
        QCOMPARE(s.value("SaveDataBaseUserPass").toString(), QStringLiteral("0"));
        QCOMPARE(s.value("DataBaseUser").toString(), QString());
        QCOMPARE(s.value("DataBasePass").toString(), QString());
    }

    void administratorPasswordWindow_data()
    {
        const QString tooShort = QStringLiteral("طول کلمه عبور از 3 کاراکتر بيشتر باشد");
        const QString old = QStringLiteral("old1");
        QTest::addColumn<QString>("typedOld");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("message");   // the error shown ("" for none)
        QTest::newRow("three characters refused") << old << "abc" << "abc" << false << tooShort;
        // Blanks are trimmed before the length is counted: " ab  " counts 2.
        QTest::newRow("blanks don't count") << old << " ab  " << " ab  " << false << tooShort;
        QTest::newRow("four characters") << old << "abcd" << "abcd" << true << "";
        // The two entries are compared after trimming, so " abcd " matches "abcd".
        QTest::newRow("trimmed") << old << " abcd " << "abcd" << true << "";
        // A mismatch shows no message and puts the focus back on the first entry.
        QTest::newRow("typed twice differently") << old << "abcd" << "abce" << false << "";
        QTest::newRow("Persian letters") << old << "رمز کليد" << "رمز کليد" << true << "";
        // Letters without a byte in code page 1256 are refused, never stripped.
        QTest::newRow("letters outside code page 1256") << old << "密码abcd" << "密码abcd" << false
                                                        << TFrmSdiChangePassAdmin::LettersRefusedText();
        QTest::newRow("a sign outside code page 1256") << old << "abcd\u2713" << "abcd\u2713" << false
                                                       << TFrmSdiChangePassAdmin::LettersRefusedText();
        // Only who knows the password changes it.
        QTest::newRow("old password wrong") << "old2" << "abcd" << "abcd" << false
                                            << TFrmSdiChangePassAdmin::OldPasswordWrongText();
        QTest::newRow("old password missing") << "" << "abcd" << "abcd" << false
                                              << TFrmSdiChangePassAdmin::OldPasswordWrongText();
    }

    void administratorPasswordWindow()
    {
        QFETCH(QString, typedOld);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, written);
        QFETCH(QString, message);
        // Every row starts from old1 as the administrator's password.
        QVERIFY(WriteAdminPassFile(TFrmLogIn::DefaultAdminName(), QStringLiteral("old1")));
        TFrmSdiChangePassAdmin w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The old password is never shown, and the window has its own title.
        QVERIFY(w.Edit1->text().isEmpty());
        QCOMPARE(w.windowTitle(), QStringLiteral("تغيير كلمه عبور"));
        QCOMPARE(w.Edit2->echoMode(), QLineEdit::Password);
        MessageDlgScript::Scope messages;
        w.Edit1->setText(typedOld);
        // Typed text that is not ASCII goes in as an input method would put it.
        w.Edit2->setFocus();
        w.Edit2->insert(first);
        QTest::keyClick(w.Edit2, Qt::Key_Return);
        QVERIFY(w.Edit3->hasFocus());
        w.Edit3->insert(second);
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        // The window closes exactly when the new password was written.
        QCOMPARE(!w.isVisible(), written);
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(messages.messages().first().type, mtError);
        if (!written && message.isEmpty())
            QVERIFY(w.Edit2->hasFocus());
        // A wrong old password returns the focus to the old-password box.
        if (message == TFrmSdiChangePassAdmin::OldPasswordWrongText())
            QVERIFY(w.Edit1->hasFocus());
        QString name, password;
        QVERIFY(ReadAdminPassFile(&name, &password));
        QCOMPARE(name, TFrmLogIn::DefaultAdminName());
        // Both sides pass through Cp1256::arabicForms before they are compared; when nothing was
        // written, the file still holds old1.
        QCOMPARE(Cp1256::arabicForms(password), Cp1256::arabicForms(written ? first.trimmed() : QStringLiteral("old1")));
    }

    void newAdministratorPasswordCountsAtOnce()
    {
        TFrmLogIn w;
        showActive(w);
        QVERIFY(w.Label4->isVisible());
        // The click on Label4 blocks inside the modal dialog's event loop, so the dialog is filled
        // from a timer that fires inside that loop.
        QTimer::singleShot(0, this, [] {
            auto *change = qobject_cast<TFrmSdiChangePassAdmin *>(QApplication::activeModalWidget());
            QVERIFY(change);
            // The program's own first password is no secret: it stands filled in.
            QCOMPARE(change->Edit1->text(), TFrmLogIn::DefaultAdminPassword());
            change->Edit2->setText("n3w!");
            change->Edit3->setText("n3w!");
            change->BitBtn1->click();
        });
        QTest::mouseClick(w.Label4, Qt::LeftButton);
        // The window takes the new password at once, so the login below works without a new
        // window.
        QCOMPARE(w.AdminPassword, QStringLiteral("n3w!"));
        MessageDlgScript::Scope messages;
        type(w.ELogName, TFrmLogIn::DefaultAdminName());
        type(w.EPassword, "n3w!");
        QTest::keyClick(w.EPassword, Qt::Key_F2);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.LoginUserId, BuiltInAdminId);
    }

    // The "Update" link runs SQL before anybody has logged in: without the
    // built-in administrator's password no file is even chosen.
    void updateLinkAsksTheAdministrator_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("fileChosen");
        // When the question is cancelled no file is chosen and no warning shows.
        QTest::newRow("cancelled") << false << QString() << false;
        QTest::newRow("wrong password") << true << "124" << false;
        QTest::newRow("no password") << true << "" << false;
        QTest::newRow("the administrator's") << true << TFrmLogIn::DefaultAdminPassword() << true;
    }
    void updateLinkAsksTheAdministrator()
    {
        QFETCH(bool, answered);
        QFETCH(QString, password);
        QFETCH(bool, fileChosen);
        TFrmLogIn w;
        showActive(w);
        bool asked = false, fileDialog = false;
        QTimer watcher;
        // Polls the active modal widget every 20 ms, because the click blocks in nested modal
        // loops: first the password question, then possibly the file dialog.
        connect(&watcher, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == &w)
                return;
            if (modal->objectName() == QLatin1String("UpdatePassword")) {
                asked = true;
                auto *dialog = qobject_cast<QDialog *>(modal);
                dialog->findChild<QLineEdit *>(QStringLiteral("EAdminPassword"))->setText(password);
                // A null or wrong password that is accepted must still stop before the file
                // dialog.
                answered ? dialog->accept() : dialog->reject();
            } else if (auto *files = qobject_cast<QFileDialog *>(modal)) {
                fileDialog = true;
                // Rejecting the file dialog means no SQL runs.
                files->reject();
            }
        });
        watcher.start(20);
        MessageDlgScript::Scope messages;
        QTest::mouseClick(w.Label3, Qt::LeftButton);
        watcher.stop();
        QVERIFY(asked);
        QCOMPARE(fileDialog, fileChosen);
        // The wrong-password warning appears only when the question was answered and refused.
        QCOMPARE(messages.texts(), answered && !fileChosen ? QStringList{wrong()} : QStringList{});
        w.reject();
    }

    void lookAtIt()
    {
        // A picture of the window for the eye (kept beside the test binary).
        TFrmLogIn w;
        w.Label4->show();
        showActive(w);
        type(w.ELogName, "ali");
        type(w.EPassword, "secret");
        // Written beside the test binary so a person can look at it; nothing compares it.
        const QString out = QDir(QCoreApplication::applicationDirPath()).filePath("login-window.png");
        QVERIFY(w.grab().save(out));
        w.reject();
    }
};

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
