#pragma once
#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;
class TDMAnsSdi;

// TFrmLogIn: every start of the station passes through this window. It
// accepts the built-in administrator, whose name and password are enciphered
// in "Pass.txt" beside the program (written with the default pair when it is
// missing), and the database users of Lev_User (name without regard to case,
// password trimmed, validity date). Its one result is LoginUserId: 100100 for
// the administrator, else the user's User_Id.
//
// Leaving the password box checks the entries; a wrong pair shakes the
// window, and the third such failure ends the program. OK (or F2) decides:
// wrong entries or an expired login end the program after a warning.
// "Ending the program" closes the window as cancelled with ProgramEnded()
// set; the start-up then ends the station.
//
// A "Pass.txt" that is there but cannot hold a name and a password is
// damaged: the window says so and nobody logs in as the administrator.
//
// The remember-me box keeps the name and password in the machine-wide
// settings (system scope), in a file only its owner reads; when they can't
// be written, nothing is kept or loaded. The link "Update" asks for the
// built-in administrator's password and then runs an update file on a
// connection of its own;
// the administrator's link changes his password, which counts at once.
class TFrmLogIn : public QDialog
{
    Q_OBJECT
public:
    // The built-in administrator's default name and password (one text for both).
    static QString DefaultAdminName() { return QStringLiteral("123"); }
    static QString DefaultAdminPassword() { return QStringLiteral("123"); }
    // Where the remembered login lives: organisation and application of the
    // system-scope settings.
    static QString SettingsOrganization() { return QStringLiteral("Telvarino"); }
    static QString SettingsApplication() { return QStringLiteral("TaviloSchool"); }

    explicit TFrmLogIn(QWidget *parent = nullptr);
    ~TFrmLogIn() override;

    QString AdminLogName;
    QString AdminPassword;
    int LoginUserId = -1;
    int LoginFailureCount = 0;

    // The warning shown when "Pass.txt" is there but damaged: the
    // administrator cannot log in until it is removed (the default pair is
    // then written again) or written anew.
    static QString AdminFileDamagedText();
    bool AdminFileDamaged() const { return m_adminFileDamaged; }

    // True once a failed login has ended the program.
    bool ProgramEnded() const { return m_programEnded; }

    QLineEdit *ELogName;
    QLineEdit *EPassword;
    QCheckBox *CBPass;
    QPushButton *BitBtnOk;
    QPushButton *BitBtnCancel;
    QLabel *Label4;   // the administrator's password link
    QLabel *Label3;   // "Update"

    // The handlers, callable by tests.
    void EPasswordExit();
    void BitBtnOkClick();
    void Label4Click();
    void Label3Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ReadAdminFile();
    bool IsAdminName(const QString &typed) const;
    void RegisterLoginFailure();
    void ShakeWindow();
    void EndProgram(const QString &message);
    // Looks a database user up; false (with a message on a database error)
    // when the query can't run.
    bool FindUser(const QString &name);
    bool PasswordMatches(const QString &typed) const;
    void LoadRemembered();
    void SaveRemembered();

    TDMAnsSdi *m_sdi = nullptr;
    bool m_programEnded = false;
    bool m_adminFileDamaged = false;
    bool m_damageShown = false;
    bool m_closing = false;
};
