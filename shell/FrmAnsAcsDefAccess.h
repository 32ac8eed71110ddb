#pragma once
#include <QSet>
#include <QDialog>
#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class TDataSet;
class TDataSetModel;
class TKvpEditBox;

// The rights editor: the commands this station published, as a tree of
// headings and commands, marked with " [X] " where the chosen user or group
// holds the grant. Space marks and unmarks; a save writes the difference in
// one transaction and, for a group, copies the group's grants to its members.
// Each command item carries its command name (ActNameRole), so commands
// that share a caption stay apart. A command with a sub-level editor shows
// the prefix "[X]"; a double click opens that editor.
class TFrmAnsAcsDefAccess : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ActNameRole = Qt::UserRole + 1;

    explicit TFrmAnsAcsDefAccess(QWidget *parent = nullptr);
    ~TFrmAnsAcsDefAccess() override;

    QPushButton *btnUsers = nullptr;    // "کاربر"
    QPushButton *btnGroups = nullptr;   // "گروه کاربري"
    QTableView *DBGrid1 = nullptr;
    TKvpEditBox *EdtSrch = nullptr;
    QTreeWidget *OutlineF1 = nullptr;
    QPushButton *btnMarkAll = nullptr;
    QPushButton *btnUnmarkAll = nullptr;
    QPushButton *btnRebuild = nullptr;
    QPushButton *BtnSave = nullptr;
    QPushButton *btnClose = nullptr;
    QProgressBar *progress = nullptr;
    TDataSet *QRAllUserGrpAcs = nullptr;

    // Lists users (0) or groups (1).
    void showHolders(int userOrGrp);
    void LoadAccessTree();
    // Space on the current item.
    void toggleCurrent();
    void markAll(bool on);
    void BtnSaveClick();
    void OutlineF1DblClick(QTreeWidgetItem *item);
    bool changed() const { return m_changed; }

    // The command names marked in the tree (each once).
    QStringList markedActions() const;
    // Writes a holder's own grants of system 1 as exactly `names` (and keeps
    // its "AllPat" grant), then, for a group, copies them to the members;
    // one transaction: on failure nothing has changed and *error says why.
    static bool SaveRights(int holder, bool group, const QStringList &names, QString *error);

    static QString markSuffix() { return QStringLiteral(" [X] "); }
    static QString editorPrefix() { return QStringLiteral("[X]"); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void holderMoved();
    void searchTyped(const QString &text);
    int holderId() const;
    bool holderIsGroup() const;

    TDataSetModel *m_model = nullptr;
    QString m_station;
    bool m_changed = false;
    int m_lastKey = 0;
    int m_holder = -1;
    // Categories of the published commands of levels 0 to 2: an item whose
    // caption is one of them names a menu, not a command, and takes no mark.
    QSet<QString> m_menuCategories;
};
