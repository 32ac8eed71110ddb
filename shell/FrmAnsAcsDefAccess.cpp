/*
 * Edits one user's or group's command rights. A grid lists holders of the chosen kind, and the
 * tree beside it shows this station's commands from Lev_StationAct, each granted one in Lev_Access
 * carrying the mark suffix. The tree text is the working state: the suffix means granted, the
 * editor prefix means a companion command exists, and ActNameRole holds the command name, empty
 * for headings. Space, the mark buttons and double clicks change only the tree. BtnSave writes the
 * marked set in one transaction through SaveRights, and moving to another holder or rebuilding
 * reloads the tree and drops unsaved marks.
 */
#include "FrmAnsAcsDefAccess.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "HelpViewer.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "SysUtil.h"
#include "WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The System_Ref value of every Lev_Access row read or written here.
const int kRightsSystem = 1;

// Adds the suffix only when it is missing and chops it only when it is present, so repeating a
// call with the same flag leaves one suffix.
void defAccessSetMark(QTreeWidgetItem *item, bool on)
{
    const bool marked = item->text(0).endsWith(TFrmAnsAcsDefAccess::markSuffix());
    if (on && !marked)
        item->setText(0, item->text(0) + TFrmAnsAcsDefAccess::markSuffix());
    else if (!on && marked)
        item->setText(0, item->text(0).chopped(TFrmAnsAcsDefAccess::markSuffix().size()));
}
}

TFrmAnsAcsDefAccess::TFrmAnsAcsDefAccess(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAnsAcsDefAccess"));
    setWindowTitle(QStringLiteral("سطوح دسترســي"));
    setLayoutDirection(Qt::RightToLeft);
    QFont f(QStringLiteral("Tahoma"));
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Noto Sans Arabic"), QStringLiteral("Nazli")});
    setFont(f);
    resize(820, 600);
    // The code this station holds (a second station on the machine runs
    // under the address with a suffix), the file's when none is held yet.
    m_station = LoginContext().StationCode.isEmpty() ? GetStationCode() : LoginContext().StationCode;

    QRAllUserGrpAcs = new TDataSet(this);
    QRAllUserGrpAcs->setObjectName(QStringLiteral("QRAllUserGrpAcs"));
    // :Ar_UserOrGrp selects the kind, 0 for users and 1 for groups, as showHolders passes it.
    QRAllUserGrpAcs->setSql({QStringLiteral("SELECT Name, Type, UserOrGrp, User_Id FROM vwRightsHolder"),
                             QStringLiteral(" WHERE UserOrGrp = :Ar_UserOrGrp"),
                             QStringLiteral(" ORDER BY Name, UserOrGrp")});
    m_model = new TDataSetModel(QRAllUserGrpAcs, this);
    m_model->setColumns({QStringLiteral("Name")}, {QStringLiteral("نام كاربر")});

    btnUsers = new QPushButton(QStringLiteral("کاربر"), this);
    btnUsers->setObjectName(QStringLiteral("btnUsers"));
    btnGroups = new QPushButton(QStringLiteral("گروه کاربري"), this);
    btnGroups->setObjectName(QStringLiteral("btnGroups"));
    for (QPushButton *b : {btnUsers, btnGroups}) {
        b->setCheckable(true);
        b->setAutoDefault(false);
    }
    // The button group makes the two kind buttons exclusive.
    auto *kinds = new QButtonGroup(this);
    kinds->addButton(btnUsers);
    kinds->addButton(btnGroups);
    btnUsers->setChecked(true);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setModel(m_model);
    m_model->attachView(DBGrid1);
    EdtSrch = new TKvpEditBox(this);
    EdtSrch->setObjectName(QStringLiteral("EdtSrch"));
    // Filtered so that Enter moves on and the last key is remembered for searchTyped.
    EdtSrch->installEventFilter(this);

    auto *right = new QVBoxLayout;
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(btnUsers);
    kindRow->addWidget(btnGroups);
    right->addLayout(kindRow);
    right->addWidget(DBGrid1, 1);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("جستجوي نام :"), this));
    searchRow->addWidget(EdtSrch);
    right->addLayout(searchRow);

    OutlineF1 = new QTreeWidget(this);
    OutlineF1->setObjectName(QStringLiteral("OutlineF1"));
    OutlineF1->setHeaderHidden(true);
    // Filtered so that Space toggles the current item.
    OutlineF1->installEventFilter(this);
    auto button = [this](const char *name, const QString &text, const QString &hint = QString()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setAutoDefault(false);
        return b;
    };
    btnMarkAll = button("btnMarkAll", QStringLiteral("✓"), QStringLiteral("انتخاب همه"));
    btnUnmarkAll = button("btnUnmarkAll", QStringLiteral("✗"), QStringLiteral("پاك كردن همه انتخاب ها"));
    btnRebuild = button("btnRebuild", QStringLiteral("بازسازي"));
    BtnSave = button("BtnSave", QStringLiteral("ذخيره"));
    btnClose = button("btnClose", QStringLiteral("خروج"));
    // Disabled until a mark changes.
    BtnSave->setEnabled(false);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("ساختار دسترسي"), this));
    left->addWidget(OutlineF1, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnMarkAll, btnUnmarkAll})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton *b : {btnRebuild, BtnSave, btnClose})
        buttons->addWidget(b);
    left->addLayout(buttons);

    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->showMessage(QStringLiteral("راهنمايي : براي انتخاب از كليد Space  استفده نماييد - مواردي كه جلوي آنها * خورده انتخاب شده اند"));
    progress = new QProgressBar(status);
    progress->setMaximumWidth(160);
    progress->hide();
    status->addPermanentWidget(progress);

    auto *columns = new QHBoxLayout;
    columns->addLayout(right, 2);
    columns->addLayout(left, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(status);

    connect(btnUsers, &QPushButton::clicked, this, [this] { showHolders(0); });
    connect(btnGroups, &QPushButton::clicked, this, [this] { showHolders(1); });
    // Both signals lead to holderMoved: afterScroll when the grid moves to another row, afterOpen
    // when a new list opens.
    connect(QRAllUserGrpAcs, &TDataSet::afterScroll, this, &TFrmAnsAcsDefAccess::holderMoved);
    connect(QRAllUserGrpAcs, &TDataSet::afterOpen, this, &TFrmAnsAcsDefAccess::holderMoved);
    connect(EdtSrch, &QLineEdit::textEdited, this, &TFrmAnsAcsDefAccess::searchTyped);
    connect(btnMarkAll, &QPushButton::clicked, this, [this] { markAll(true); });
    connect(btnUnmarkAll, &QPushButton::clicked, this, [this] { markAll(false); });
    // A rebuild discards unsaved marks and reads the holder's grants again.
    connect(btnRebuild, &QPushButton::clicked, this, [this] { m_changed = false; BtnSave->setEnabled(false); LoadAccessTree(); });
    connect(BtnSave, &QPushButton::clicked, this, &TFrmAnsAcsDefAccess::BtnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(OutlineF1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { OutlineF1DblClick(item); });
    auto key = [this](QKeySequence seq, auto handler) {
        auto *a = new QAction(this);
        a->setShortcut(seq);
        addAction(a);
        connect(a, &QAction::triggered, this, handler);
    };
    // F2 saves only while BtnSave is enabled, following the button's own rule.
    key(QKeySequence(Qt::Key_F2), [this] { if (BtnSave->isEnabled()) BtnSaveClick(); });
    key(QKeySequence(Qt::Key_F5), [this] { btnRebuild->click(); });
    key(QKeySequence(Qt::Key_F1), [this] { ShowHelpPage(this, QStringLiteral("Access_AccessDefine.html")); });

    // Opening the user list fires afterOpen, which builds the tree for its first row.
    showHolders(0);
}

TFrmAnsAcsDefAccess::~TFrmAnsAcsDefAccess() = default;

// The button is checked here too, since code calls this as well as the buttons. An open failure
// shows the error.
void TFrmAnsAcsDefAccess::showHolders(int userOrGrp)
{
    (userOrGrp == 0 ? btnUsers : btnGroups)->setChecked(true);
    QRAllUserGrpAcs->close();
    QRAllUserGrpAcs->setParam(QStringLiteral("Ar_UserOrGrp"), userOrGrp);
    if (!QRAllUserGrpAcs->open())
        MessageDlgPersian(QString(), QRAllUserGrpAcs->lastError(), mbOK, mtError);
}

// -1 when the list is closed or has no current row; LoadAccessTree and BtnSaveClick treat that as
// no holder.
int TFrmAnsAcsDefAccess::holderId() const
{
    return QRAllUserGrpAcs->isActive() && QRAllUserGrpAcs->currentRow() >= 0
        ? QRAllUserGrpAcs->value(QStringLiteral("User_Id")).toInt() : -1;
}

bool TFrmAnsAcsDefAccess::holderIsGroup() const
{
    return QRAllUserGrpAcs->isActive() && QRAllUserGrpAcs->currentRow() >= 0
        && QRAllUserGrpAcs->value(QStringLiteral("UserOrGrp")).toInt() == 1;
}

void TFrmAnsAcsDefAccess::holderMoved()
{
    // The same holder with a non-empty tree means nothing to reload; an empty tree is reloaded
    // even for the same holder.
    if (holderId() == m_holder && OutlineF1->topLevelItemCount() > 0)
        return;
    m_holder = holderId();
    // Moving on drops unsaved marks, as a rebuild does.
    m_changed = false;
    BtnSave->setEnabled(false);
    LoadAccessTree();
}

// Reads this station's commands, then the holder's own grants (rows with GrpOrUser_Ref =
// User_Ref), and builds the tree from the commands' levels and categories.
void TFrmAnsAcsDefAccess::LoadAccessTree()
{
    OutlineF1->clear();
    const int holder = holderId();
    if (holder < 0)
        return;
    struct Command {
        QString name, caption, category;
        int level;
    };
    QList<Command> commands;
    QSet<QString> names;
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT ActName, Caption, Category, TagLevel, SerialNum FROM Lev_StationAct"
                             " WHERE StationCode = ? ORDER BY StationCode, SerialNum, ActName"));
    q.addBindValue(m_station);
    if (!q.exec()) {
        MessageDlgPersian(QString(), q.lastError().text(), mbOK, mtError);
        return;
    }
    m_menuCategories.clear();
    while (q.next()) {
        // Values are trimmed so that names match the ones read from Lev_Access.
        commands.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                         q.value(2).toString().trimmed(), q.value(3).toInt()});
        names.insert(commands.last().name);
        // The categories of levels 0 to 2 are kept as menu names; toggleCurrent uses them to tell
        // a sub-menu item from a command.
        if (commands.last().level >= 0 && commands.last().level <= 2)
            m_menuCategories.insert(commands.last().category);
    }
    QSet<QString> granted;
    q.prepare(QStringLiteral("SELECT ActionName FROM Lev_Access WHERE User_Ref = ? AND GrpOrUser_Ref = User_Ref"
                             " AND System_Ref = ?"));
    q.addBindValue(holder);
    q.addBindValue(kRightsSystem);
    // When the grants query fails, the tree is built with no marks.
    if (q.exec())
        while (q.next())
            granted.insert(q.value(0).toString().trimmed());

    // A command whose name with a leading C also exists has a companion: its caption gets
    // editorPrefix, which OutlineF1DblClick looks for. For example, commands X and CX give X the
    // prefix.
    auto commandItem = [&](QTreeWidgetItem *parent, const Command &c) {
        QString text = c.caption;
        if (names.contains(QStringLiteral("C") + c.name))
            text = editorPrefix() + text;
        if (granted.contains(c.name))
            text += markSuffix();
        auto *item = new QTreeWidgetItem(parent, {text});
        item->setData(0, ActNameRole, c.name);
        return item;
    };
    // Headings: each category of a level-1 or level-2 command, first come first.
    QStringList headings;
    QHash<QString, int> headingLevel;
    for (const Command &c : commands)
        if ((c.level == 1 || c.level == 2) && !headingLevel.contains(c.category)) {
            headings << c.category;
            headingLevel.insert(c.category, c.level);
        }
    // Each heading receives its commands, skipping every command whose name starts with C. Under a
    // level-2 heading each command also receives the level-3 commands whose category equals its
    // caption. A command can therefore appear twice, which is why toggling follows every item with
    // the same name.
    for (const QString &heading : headings) {
        auto *top = new QTreeWidgetItem(OutlineF1, {heading});
        for (const Command &c : commands) {
            if (c.category != heading || c.name.startsWith(u'C'))
                continue;
            QTreeWidgetItem *item = commandItem(top, c);
            if (headingLevel.value(heading) != 2)
                continue;
            for (const Command &sub : commands)
                if (sub.level == 3 && sub.category == c.caption && !sub.name.startsWith(u'C'))
                    commandItem(item, sub);
        }
    }
    OutlineF1->expandAll();
    // The first heading becomes current so that Space acts at once.
    if (OutlineF1->topLevelItemCount() > 0)
        OutlineF1->setCurrentItem(OutlineF1->topLevelItem(0));
}

void TFrmAnsAcsDefAccess::toggleCurrent()
{
    QTreeWidgetItem *item = OutlineF1->currentItem();
    if (!item)
        return;
    // Set before the checks below, so Space on a heading or sub-menu also enables saving.
    m_changed = true;
    BtnSave->setEnabled(true);
    const QString name = item->data(0, ActNameRole).toString();
    if (name.isEmpty())
        return;   // a heading: nothing to grant
    // The prefix and suffix are stripped first, because the stored categories carry neither.
    QString caption = item->text(0);
    if (caption.startsWith(editorPrefix()))
        caption.remove(0, editorPrefix().size());
    if (caption.endsWith(markSuffix()))
        caption.chop(markSuffix().size());
    if (m_menuCategories.contains(caption.trimmed()))
        return;   // a sub-menu: its commands are marked one by one
    // A command shown in two places (under its heading and under a
    // sub-menu) is one grant: both items follow.
    const bool on = !item->text(0).endsWith(markSuffix());
    for (QTreeWidgetItemIterator it(OutlineF1); *it; ++it)
        if ((*it)->data(0, ActNameRole).toString() == name)
            defAccessSetMark(*it, on);
}

void TFrmAnsAcsDefAccess::markAll(bool on)
{
    // Headings (empty name) are skipped; every item with a command name is set, sub-menu items
    // included.
    QTreeWidgetItemIterator it(OutlineF1);
    for (; *it; ++it)
        if (!(*it)->data(0, ActNameRole).toString().isEmpty())
            defAccessSetMark(*it, on);
    m_changed = true;
    BtnSave->setEnabled(true);
}

// A command shown twice gives one name, in tree order.
QStringList TFrmAnsAcsDefAccess::markedActions() const
{
    QStringList out;
    QTreeWidgetItemIterator it(OutlineF1);
    for (; *it; ++it) {
        const QString name = (*it)->data(0, ActNameRole).toString();
        if (!name.isEmpty() && (*it)->text(0).endsWith(markSuffix()) && !out.contains(name))
            out << name;
    }
    return out;
}

// Three steps on the default connection in one transaction: delete the holder's own rows not in
// names, add each missing name through Acs_SaveAcc, and for a group also call Acs_SaveGrpAcc. The
// names travel as one string joined with chr(1) and are split on the server by string_to_array, so
// one statement handles any count. Any failure rolls back, leaving the rights as they were.
bool TFrmAnsAcsDefAccess::SaveRights(int holder, bool group, const QStringList &names, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    auto fail = [&] {
        *error = q.lastError().text();
        db.rollback();
        return false;
    };
    // "AllPat" is no command of the tree: it stays as the holder has it.
    q.prepare(QStringLiteral("DELETE FROM Lev_Access WHERE User_Ref = :holder AND GrpOrUser_Ref = User_Ref"
                             " AND System_Ref = :system AND rtrim(ActionName) <> 'AllPat'"
                             " AND NOT (rtrim(ActionName) = ANY (COALESCE(string_to_array(:names, chr(1)), '{}')))"));
    q.bindValue(QStringLiteral(":holder"), holder);
    q.bindValue(QStringLiteral(":system"), kRightsSystem);
    q.bindValue(QStringLiteral(":names"), names.join(QChar(1)));
    if (!q.exec())
        return fail();
    q.prepare(QStringLiteral("SELECT Acs_SaveAcc(:system, :holder, n, :holder2, '', 1)"
                             "  FROM unnest(string_to_array(:names, chr(1))) AS n"
                             " WHERE NOT EXISTS (SELECT 1 FROM Lev_Access a WHERE a.System_Ref = :system2"
                             "                      AND a.User_Ref = :holder3 AND rtrim(a.ActionName) = n)"));
    q.bindValue(QStringLiteral(":system"), kRightsSystem);
    q.bindValue(QStringLiteral(":holder"), holder);
    q.bindValue(QStringLiteral(":holder2"), holder);
    q.bindValue(QStringLiteral(":names"), names.join(QChar(1)));
    q.bindValue(QStringLiteral(":system2"), kRightsSystem);
    q.bindValue(QStringLiteral(":holder3"), holder);
    // With an empty list there is nothing to add, so the statement is skipped.
    if (!names.isEmpty() && !q.exec())
        return fail();
    // For a group, Acs_SaveGrpAcc runs after the group's own rows are final.
    if (group) {
        q.prepare(QStringLiteral("SELECT Acs_SaveGrpAcc(?, ?)"));
        q.addBindValue(kRightsSystem);
        q.addBindValue(holder);
        if (!q.exec())
            return fail();
    }
    if (!db.commit()) {
        *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

void TFrmAnsAcsDefAccess::BtnSaveClick()
{
    const int holder = holderId();
    if (holder < 0 || !m_changed)
        return;
    const QStringList names = markedActions();
    // A holder without any grant sees every command: say so before it happens.
    if (names.isEmpty()
        && MessageDlgPersian(QStringLiteral("هشدار"),
                             QStringLiteral("هيچ موردي انتخاب نشده است و اين كاربر به همه قسمتها دسترسي خواهد داشت.")
                                 + u'\n' + QStringLiteral("آيا ادامه مي دهيد ؟"),
                             mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    BtnSave->setEnabled(false);
    // A 0–0 range shows a busy bar, since the save reports no progress.
    progress->setRange(0, 0);
    progress->show();
    QString error;
    const bool ok = SaveRights(holder, holderIsGroup(), names, &error);
    progress->hide();
    // On failure Save is enabled again and m_changed stays set, so the marks can be saved again
    // and closing still asks.
    if (!ok) {
        BtnSave->setEnabled(true);
        MessageDlgPersian(QString(), QStringLiteral("اشکال در ذخيره اطلاعات !") + u'\n' + error, mbOK, mtError);
        return;
    }
    m_changed = false;
    MessageDlgPersian(QString(), QStringLiteral("اطلاعات با موفقيت ذخيره شد."), mbOK, mtInformation);
}

void TFrmAnsAcsDefAccess::OutlineF1DblClick(QTreeWidgetItem *item)
{
    if (!item || !item->text(0).startsWith(editorPrefix()))
        return;
    // The editor opens only when nothing is unsaved.
    if (BtnSave->isEnabled()) {
        MessageDlgPersian(QString(), QStringLiteral("ابتدا اطلاعات را ذخيره نماييد !"), mbOK, mtWarning);
        return;
    }
    // The companion command of the main window opens the editor.
    const QString companion = QStringLiteral("C") + item->data(0, ActNameRole).toString();
    // The companion action is looked for by object name among the children of every top-level
    // window, and the first match is triggered.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *action = w->findChild<QAction *>(companion)) {
            action->trigger();
            return;
        }
    if (companion == QLatin1String("CActAnsAmalScore"))
        ShowFormModalByClass(QStringLiteral("TFrmCUAnsScore"));
}

// Completes the name being typed: the first name starting with the text, ignoring case, becomes
// the current row, the box shows it in full, and the untyped rest is selected so further typing
// replaces it. For example, "Al" against "Alice" selects from 2 for 3 characters. After Backspace
// or Delete nothing is completed, so a removed tail is not filled in again.
void TFrmAnsAcsDefAccess::searchTyped(const QString &text)
{
    if (m_lastKey == Qt::Key_Backspace || m_lastKey == Qt::Key_Delete || text.isEmpty())
        return;
    for (int r = 0; r < QRAllUserGrpAcs->rowCount(); ++r) {
        const QString name = QRAllUserGrpAcs->value(r, QStringLiteral("Name")).toString();
        if (name.startsWith(text, Qt::CaseInsensitive)) {
            QRAllUserGrpAcs->setCurrentRow(r);
            EdtSrch->setText(name);
            EdtSrch->setSelection(text.size(), name.size() - text.size());
            return;
        }
    }
}

bool TFrmAnsAcsDefAccess::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (watched == EdtSrch) {
            // Recorded before textEdited fires, so searchTyped knows whether the edit deleted
            // text.
            m_lastKey = ke->key();
            if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
                // Enter moves to the next control and is consumed.
                focusNextChild();
                return true;
            }
        }
        if (watched == OutlineF1 && ke->key() == Qt::Key_Space) {
            toggleCurrent();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmAnsAcsDefAccess::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // close() is used so that closeEvent's unsaved-changes question runs, which QDialog's own
        // Escape handling (reject) would skip.
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmAnsAcsDefAccess::closeEvent(QCloseEvent *event)
{
    // Asks only when marks are unsaved; cancelling ignores the event and keeps the window open.
    if (m_changed
        && MessageDlgPersian(QStringLiteral("هشدار"), QStringLiteral("تغييرات ذخيره نشده. خارج مي شويد ؟"), mbOK | mbCancel,
                             mtConfirmation) != mrOk) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
