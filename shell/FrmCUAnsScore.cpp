/*
 * Builds the score-entry rights dialog. A user/group switch and two name filters narrow the holder
 * list; each change reloads it from qrUser and ticks holders from their grant rows in
 * qrUserAccLst. Moving to a holder reads its restriction from qrUserAcc into the checkbox.
 * Confirming writes the current holder's tick and checkbox through SaveScoreRights in one
 * transaction and reports saved, no grant or failure. The base SQL of qrUser is captured once, so
 * each search starts from it rather than stacking conditions on the previous search.
 */
#include "FrmCUAnsScore.h"

#include "DMCAnsScore.h"
#include "DataSet.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
// The restriction digit of a RecCtrl written for the holder `id`, or -1.
int cuAnsScoreDigit(const QString &recCtrl, int id)
{
    // The text before the first star must be the holder's own id. For User_Ref 12, "12*1" gives 1
    // and "12*0" gives 0, while "7*1" and "-1" (no star) give -1. Any character after the star
    // other than "1", or none at all, counts as 0.
    const qsizetype star = recCtrl.indexOf(u'*');
    if (star < 0 || recCtrl.left(star).trimmed() != QString::number(id))
        return -1;
    return recCtrl.mid(star + 1, 1) == QLatin1String("1") ? 1 : 0;
}
}

TFrmCUAnsScore::TFrmCUAnsScore(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCUAnsScore"));
    setWindowTitle(QStringLiteral("تعيين دسترسي هاي ورود نمرات"));
    setLayoutDirection(Qt::RightToLeft);
    QFont f(QStringLiteral("Tahoma"));
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Noto Sans Arabic"), QStringLiteral("Nazli")});
    setFont(f);
    resize(420, 520);
    DMCAnsScore = new TDMCAnsScore(this);

    auto *kind = new QGroupBox(this);
    rbUsers = new QRadioButton(QStringLiteral("كاربر"), kind);
    rbUsers->setObjectName(QStringLiteral("rbUsers"));
    rbGroups = new QRadioButton(QStringLiteral("گروه كاربري"), kind);
    rbGroups->setObjectName(QStringLiteral("rbGroups"));
    // Users are listed first; the constructor's closing search loads them.
    rbUsers->setChecked(true);
    auto *kindRow = new QHBoxLayout(kind);
    kindRow->addWidget(rbUsers);
    kindRow->addWidget(rbGroups);
    SrchName = new TKvpEditBox(this);
    SrchName->setObjectName(QStringLiteral("SrchName"));
    SrchFamily = new TKvpEditBox(this);
    SrchFamily->setObjectName(QStringLiteral("SrchFamily"));
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("نام"), this));
    search->addWidget(SrchName);
    search->addWidget(new QLabel(QStringLiteral("نام خانوادگي"), this));
    search->addWidget(SrchFamily);
    CKBUserLst = new QListWidget(this);
    CKBUserLst->setObjectName(QStringLiteral("CKBUserLst"));
    // Fixed 32-pixel buttons that never become auto-default, so Enter in the list still reaches
    // BtnOk.
    auto small = [this](const char *name, const QString &text, const QString &hint) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setFixedWidth(32);
        b->setAutoDefault(false);
        return b;
    };
    btnCheckAll = small("btnCheckAll", QStringLiteral("✓"), QStringLiteral("انتخاب همه"));
    btnUncheckAll = small("btnUncheckAll", QStringLiteral("✗"), QStringLiteral("پاك كردن همه انتخاب ها"));
    btnInvert = small("btnInvert", QStringLiteral("↔"), QStringLiteral("انتخاب برعكس"));
    auto *marks = new QHBoxLayout;
    marks->addWidget(btnCheckAll);
    marks->addWidget(btnUncheckAll);
    marks->addWidget(btnInvert);
    marks->addStretch();
    cbScoreEdit = new QCheckBox(QStringLiteral("عدم امكان تغيير نمرات ثبت شده"), this);
    cbScoreEdit->setObjectName(QStringLiteral("cbScoreEdit"));
    BtnOk = new QPushButton(QStringLiteral("تاييد"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("انصراف"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(kind);
    layout->addLayout(search);
    layout->addWidget(CKBUserLst, 1);
    layout->addLayout(marks);
    layout->addWidget(cbScoreEdit);
    layout->addLayout(buttons);

    // The two radio buttons share one parent and are auto-exclusive, so rbUsers toggles on every
    // switch and this single connection covers both directions.
    connect(rbUsers, &QRadioButton::toggled, this, &TFrmCUAnsScore::ApplyRightsHolderSearch);
    connect(SrchName, &QLineEdit::textChanged, this, &TFrmCUAnsScore::ApplyRightsHolderSearch);
    connect(SrchFamily, &QLineEdit::textChanged, this, &TFrmCUAnsScore::ApplyRightsHolderSearch);
    // Only a change of the current row reloads the checkbox; ticking an item's box does not.
    connect(CKBUserLst, &QListWidget::currentItemChanged, this, &TFrmCUAnsScore::CKBUserLstClick);
    connect(btnCheckAll, &QPushButton::clicked, this, [this] { CheckAllItems(CKBUserLst); });
    connect(btnUncheckAll, &QPushButton::clicked, this, [this] { UncheckAllItems(CKBUserLst); });
    connect(btnInvert, &QPushButton::clicked, this, [this] { InvertAllChecks(CKBUserLst); });
    connect(BtnOk, &QPushButton::clicked, this, &TFrmCUAnsScore::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Captured before the first search adds any condition, so it stays the unfiltered text.
    m_holderSql = DMCAnsScore->qrUser->sqlText();
    ApplyRightsHolderSearch();
}

TFrmCUAnsScore::~TFrmCUAnsScore() = default;

void TFrmCUAnsScore::ApplyRightsHolderSearch()
{
    TDataSet *qr = DMCAnsScore->qrUser;
    qr->close();
    // Starts from the base text so the previous filter's conditions are dropped.
    qr->setSqlText(m_holderSql);
    // UserOrGrp 1 lists groups and 0 lists users; the name filters below add starts-with
    // conditions only for non-blank boxes.
    QStringList parts{rbGroups->isChecked() ? QStringLiteral("UserOrGrp = 1") : QStringLiteral("UserOrGrp = 0")};
    if (!SrchName->text().trimmed().isEmpty())
        parts << FoldedLikeCondition(QStringLiteral("EmpName"), SrchName->text(), lmStartsWith);
    if (!SrchFamily->text().trimmed().isEmpty())
        parts << FoldedLikeCondition(QStringLiteral("EmpFamily"), SrchFamily->text(), lmStartsWith);
    AddWhereCondition(qr, parts.join(QStringLiteral(" AND ")), QStringLiteral("AND"));
    qr->close();
    {
        // Refilling changes the current item; the blocker keeps that from calling CKBUserLstClick
        // for each change.
        const QSignalBlocker block(CKBUserLst);
        FillCheckListFromQuery(CKBUserLst, qr, QStringLiteral("Emp"), QStringLiteral("User_Id"));
    }
    TDataSet *grants = DMCAnsScore->qrUserAccLst;
    grants->close();
    grants->setParam(QStringLiteral("Ar_ActAns"), actionName());
    if (grants->open()) {
        QHash<int, int> digits;
        for (int r = 0; r < grants->rowCount(); ++r) {
            const int id = grants->value(r, QStringLiteral("User_Ref")).toInt();
            const int digit = cuAnsScoreDigit(grants->value(r, QStringLiteral("RecCtrl")).toString(), id);
            // Only rows whose RecCtrl carries their own id count; a later row with the same id
            // overwrites an earlier one.
            if (digit >= 0) digits.insert(id, digit);
        }
        for (int i = 0; i < CKBUserLst->count(); ++i) {
            QListWidgetItem *item = CKBUserLst->item(i);
            const int id = item->data(Qt::UserRole).toInt();
            // Holders without a usable grant row keep the check state the fill gave them.
            if (digits.contains(id))
                item->setCheckState(digits.value(id) == 1 ? Qt::Checked : Qt::Unchecked);
        }
        grants->close();
    }
    // The box describes one chosen holder, so it is cleared after a reload until CKBUserLstClick
    // reads a holder again.
    cbScoreEdit->setChecked(false);
}

void TFrmCUAnsScore::CKBUserLstClick()
{
    // Skipped while a save is in progress or when no row is current.
    if (m_saving || !CKBUserLst->currentItem())
        return;
    const int id = CKBUserLst->currentItem()->data(Qt::UserRole).toInt();
    TDataSet *qr = DMCAnsScore->qrUserAcc;
    qr->close();
    qr->setParam(QStringLiteral("Ar_USER_REF"), id);
    qr->setParam(QStringLiteral("Ar_ActAns"), actionName());
    // Restricted only if the query opens, returns a row and that row's RecCtrl contains "*1". A
    // failed open or an empty result leaves the box unticked.
    const bool restricted = qr->open() && !qr->isEmpty()
                         && qr->value(QStringLiteral("RecCtrl")).toString().contains(QStringLiteral("*1"));
    cbScoreEdit->setChecked(restricted);
}

TFrmCUAnsScore::SaveResult TFrmCUAnsScore::SaveScoreRights(int holder, bool group, bool ticked, bool restricted,
                                                           QString *error)
{
    QSqlDatabase db = QSqlDatabase::database();
    // The error pointer is written on every failure path; callers pass a real string.
    if (!db.transaction()) {
        *error = db.lastError().text();
        return Failed;
    }
    QSqlQuery q(db);
    // Each holder's own grant gets its own id in front of the digit.
    q.prepare(QStringLiteral(
        "UPDATE Lev_Access SET RecCtrl = CASE WHEN :ticked THEN User_Ref::text || '*' || :digit ELSE '-1' END"
        " WHERE GrpOrUser_Ref = User_Ref AND rtrim(ActionName) = :action"
        "   AND (User_Ref = :holder OR (:group AND User_Ref IN"
        "        (SELECT g.User_Ref FROM Lev_UserInGrp g WHERE g.Group_Ref = :holder2)))"));
    // For holder 12, ticked and restricted gives "12*1"; unticked gives "-1" whatever the checkbox
    // says. With group set for holder 5 and members 12 and 14, the rows become "5*1", "12*1" and
    // "14*1". Only rows where GrpOrUser_Ref equals User_Ref, a holder's own grant, are touched.
    q.bindValue(QStringLiteral(":ticked"), ticked);
    q.bindValue(QStringLiteral(":digit"), restricted ? QStringLiteral("1") : QStringLiteral("0"));
    q.bindValue(QStringLiteral(":action"), actionName());
    q.bindValue(QStringLiteral(":holder"), holder);
    q.bindValue(QStringLiteral(":group"), group);
    // The holder's id is bound a second time under its own placeholder for the membership
    // subquery.
    q.bindValue(QStringLiteral(":holder2"), holder);
    if (!q.exec()) {
        *error = q.lastError().text();
        db.rollback();
        return Failed;
    }
    // Read before commit. Zero means no row matched, so the commit changes nothing and the result
    // is NoGrant.
    const int written = q.numRowsAffected();
    if (!db.commit()) {
        *error = db.lastError().text();
        db.rollback();
        return Failed;
    }
    return written > 0 ? Saved : NoGrant;
}

void TFrmCUAnsScore::BtnOkClick()
{
    // Only the current row is saved, not every ticked row; that row's own tick supplies the ticked
    // argument.
    QListWidgetItem *item = CKBUserLst->currentItem();
    if (!item)
        return;
    m_saving = true;
    QString error;
    const SaveResult result = SaveScoreRights(item->data(Qt::UserRole).toInt(), rbGroups->isChecked(),
                                              item->checkState() == Qt::Checked, cbScoreEdit->isChecked(), &error);
    m_saving = false;
    if (result == Failed)
        MessageDlgPersian(QString(), QStringLiteral("اشکال در ذخيره اطلاعات !") + u'\n' + error, mbOK, mtError);
    else if (result == NoGrant)
        MessageDlgPersian(QString(), QStringLiteral("كاربر انتخاب شده به ثبت نمرات دسترسي ندارد."), mbOK, mtWarning);
    else
        MessageDlgPersian(QString(), QStringLiteral("اطلاعات با موفقيت ذخيره شد."), mbOK, mtInformation);
}
