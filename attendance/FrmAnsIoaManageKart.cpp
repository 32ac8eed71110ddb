/*
 * Manages the attendance card numbers of active members in one editable grid. Only the KartNumber
 * column can be edited. TKartModel sends each edit to SetKartNumber, so the duplicate check and
 * the database write happen before the grid row changes. Side buttons give consecutive numbers to
 * ticked members starting from a chosen value, or release the numbers of members who are no longer
 * active. ShowMinMax reports the smallest and largest numeric card number. SetKartNumber and
 * btnAutoClick take the same transaction-scoped advisory lock, so two such writers run one after
 * the other between their check and their write.
 */
#include "FrmAnsIoaManageKart.h"

#include "AttendanceTools.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "KvpEditBox.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Matched against column field names without regard to case, in both flags and setData.
const char *const kKartField = "KartNumber";

// Only the card number can be typed into; it goes to the database at once
// through the window's checks.
class TKartModel : public TDataSetModel
{
public:
    TKartModel(TDataSet *ds, TFrmAnsIoaManageKart *owner)
        : TDataSetModel(ds, owner), m_owner(owner)
    {
        setReadOnly(false);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = TDataSetModel::flags(index);
        // Every column other than the card number loses ItemIsEditable. The other flags from the
        // base model are kept.
        if (columnField(index.column()).compare(QLatin1String(kKartField), Qt::CaseInsensitive) != 0)
            f &= ~Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Other roles, and edits on any other column, go to the base model unchanged.
        if (role != Qt::EditRole
            || columnField(index.column()).compare(QLatin1String(kKartField), Qt::CaseInsensitive) != 0)
            return TDataSetModel::setData(index, value, role);
        TDataSet *ds = dataSet();
        const int id = ds->value(index.row(), QStringLiteral("Student_Id")).toInt();
        // SetKartNumber shows its own message on refusal (too long, held by another member, or a
        // failed save). Returning false leaves the cell with its old value.
        if (!m_owner->SetKartNumber(id, value.toString()))
            return false;
        // Cleaned the same way SetKartNumber stores it, so the grid shows the stored value. An
        // empty result becomes null.
        const QString clean = CleanKartNumber(value.toString());
        ds->setCurrentRow(index.row());
        // Writes the accepted value into the loaded row, so the grid matches without re-running
        // the query.
        ds->setValue(QLatin1String(kKartField), clean.isEmpty() ? QVariant() : QVariant(clean));
        ds->post();
        Q_EMIT dataChanged(index, index);
        return true;
    }

private:
    TFrmAnsIoaManageKart *m_owner;
};
}

TFrmAnsIoaManageKart::TFrmAnsIoaManageKart(QWidget *parent)
    : TFormShowDialog(parent)
{
    setObjectName(QStringLiteral("FrmAnsIoaManageKart"));
    setWindowTitle(QStringLiteral("تعيين کد کارت اعضا"));
    setLayoutDirection(Qt::RightToLeft);
    HelpPage = QStringLiteral("InOut_CartBarcode.html");

    qrList = new TDataSet(this);
    // Ans_MemberActive keeps only active members. Type is computed from PersonType, with 0 meaning
    // student and anything else staff.
    m_designed = {QStringLiteral("SELECT Student_Id, Name, Family, FatherName, Code, KartNumber, Group_Ref, Class_Ref,"),
                  QStringLiteral("       CASE PersonType WHEN 0 THEN 'دانش آموز' ELSE 'پرسنل' END AS Type"),
                  QStringLiteral("FROM Ans_Student"),
                  QStringLiteral("WHERE Ans_MemberActive(OutPutDate)"),
                  QStringLiteral("ORDER BY Family, Name, Student_Id")};
    qrList->setSql(m_designed);
    model = new TKartModel(qrList, this);
    model->setCheckColumn(true);
    model->setColumns({QStringLiteral("Type"), QStringLiteral("Code"), QStringLiteral("Family"), QStringLiteral("Name"),
                       QStringLiteral("FatherName"), QLatin1String(kKartField)},
                      {QStringLiteral("نوع"), QStringLiteral("کد عضويت"), QStringLiteral("نام خانوادگي"),
                       QStringLiteral("نام"), QStringLiteral("نام پدر"), QStringLiteral("شماره کارت حضور و غياب")});
    model->setFormatter(QStringLiteral("Code"), [](const QVariant &v) { return QVariant(MemberCodeText(v)); });
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setModel(model);
    model->attachView(grid);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Typing on a selected row starts editing. The flags above still let only the card cell accept
    // the edit.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);

    auto *filters = new QHBoxLayout;
    cbType = new QComboBox(this);
    cbType->addItems({QStringLiteral("دانش آموز"), QStringLiteral("پرسنل"), QStringLiteral("نمايش همه")});
    // Index 2 matches neither PersonType condition in Search, so both kinds of member are listed.
    cbType->setCurrentIndex(2);
    filters->addWidget(cbType);
    // Each box re-runs Search on every change to its text.
    auto box = [&](const QString &label) {
        auto *e = new TKvpEditBox(this);
        e->setPlaceholderText(label);
        filters->addWidget(e);
        connect(e, &QLineEdit::textChanged, this, [this] { Search(); });
        return e;
    };
    SrchCode = box(QStringLiteral("کد عضويت"));
    SrchFamily = box(QStringLiteral("نام خانوادگي"));
    SrchName = box(QStringLiteral("نام"));
    SrchFather = box(QStringLiteral("نام پدر"));
    SrchKart = box(QStringLiteral("شماره کارت"));
    cbAll = new QCheckBox(QStringLiteral("همه"), this);
    filters->addWidget(cbAll);

    auto *side = new QVBoxLayout;
    lbMin = new QLabel(this);
    lbMax = new QLabel(this);
    auto *minRow = new QFormLayout;
    minRow->addRow(QStringLiteral("کوچکترين شماره کارت :"), lbMin);
    minRow->addRow(QStringLiteral("بزرگترين شماره کارت :"), lbMax);
    edStart = new TKvpEditBox(this);
    // The first number btnAutoClick gives out unless the user types another.
    edStart->setText(QStringLiteral("1"));
    minRow->addRow(QStringLiteral("شروع با عدد :"), edStart);
    side->addLayout(minRow);
    btnAuto = new QPushButton(QStringLiteral("تخصيص اتوماتيک کد کارت"), this);
    btnRebuild = new QPushButton(QStringLiteral("باز سازي کد ها"), this);
    btnDelDischarged = new QPushButton(QStringLiteral("حذف کد دانش آموزان ترخيص شده"), this);
    btnRepair = new QPushButton(QStringLiteral("اصلاح کد هاي خراب"), this);
    side->addWidget(btnAuto);
    side->addWidget(btnRebuild);
    side->addWidget(new QLabel(QStringLiteral("کد اعضاي ترخيض شده آزاد مي شود"), this));
    side->addWidget(btnDelDischarged);
    side->addWidget(btnRepair);
    side->addStretch();

    auto *body = new QHBoxLayout;
    body->addWidget(grid, 1);
    body->addLayout(side);
    auto *main = new QVBoxLayout(this);
    main->addLayout(filters);
    main->addLayout(body, 1);
    resize(980, 600);

    connect(cbType, &QComboBox::currentIndexChanged, this, [this] { Search(); });
    connect(cbAll, &QCheckBox::clicked, this, [this](bool on) { on ? model->markAll() : model->clearMarks(); });
    connect(btnAuto, &QPushButton::clicked, this, &TFrmAnsIoaManageKart::btnAutoClick);
    connect(btnRebuild, &QPushButton::clicked, this, &TFrmAnsIoaManageKart::btnRebuildClick);
    connect(btnDelDischarged, &QPushButton::clicked, this, &TFrmAnsIoaManageKart::btnDelDischargedClick);
    connect(btnRepair, &QPushButton::clicked, this, &TFrmAnsIoaManageKart::btnDelDischargedClick);
}

void TFrmAnsIoaManageKart::FormShow()
{
    m_shown = true;
    m_closed = false;
    // Min and max are shown before the list is loaded.
    ShowMinMax();
    Search();
}

// Goes back to the base SQL, then joins every condition with AND. Names are matched through
// FoldedLikeCondition. Card numbers and codes use a plain LikeCondition.
bool TFrmAnsIoaManageKart::Search()
{
    qrList->close();
    qrList->setSql(m_designed);
    QStringList conds;
    if (cbType->currentIndex() == 0)
        conds << QStringLiteral("PersonType = 0");
    else if (cbType->currentIndex() == 1)
        conds << QStringLiteral("PersonType = 1");
    // Member codes are searched as the whole numbers users read.
    if (!SrchCode->text().trimmed().isEmpty())
        conds << LikeCondition(QStringLiteral("CAST(CAST(Code AS bigint) AS text)"), SrchCode->text().trimmed());
    if (!SrchFamily->text().trimmed().isEmpty())
        conds << FoldedLikeCondition(QStringLiteral("Family"), SrchFamily->text().trimmed());
    if (!SrchName->text().trimmed().isEmpty())
        conds << FoldedLikeCondition(QStringLiteral("Name"), SrchName->text().trimmed());
    if (!SrchFather->text().trimmed().isEmpty())
        conds << FoldedLikeCondition(QStringLiteral("FatherName"), SrchFather->text().trimmed());
    if (!SrchKart->text().trimmed().isEmpty())
        conds << LikeCondition(QStringLiteral("KartNumber"), SrchKart->text().trimmed());
    for (const QString &c : conds)
        AddWhereCondition(qrList, c, QStringLiteral("AND"));
    if (!qrList->open()) {
        MessageDlgPersian(QString(), qrList->lastError(), mbOK, mtError);
        return false;
    }
    return true;
}

void TFrmAnsIoaManageKart::ShowMinMax()
{
    QSqlQuery q;
    // Looks only at active members whose card is not null. Column 0 is true if any trimmed card
    // has a non-digit. Columns 1 and 2 are the min and max over the digit-only, non-empty cards.
    // Column 3 is true if any card is blank after trimming. For cards '12', '7' and '', the labels
    // show 0 and 12.
    const bool ok = q.exec(QStringLiteral(
        "SELECT bool_or(btrim(KartNumber) !~ '^[0-9]*$'), "
        "       min(NULLIF(btrim(KartNumber), '')::numeric) FILTER (WHERE btrim(KartNumber) ~ '^[0-9]*$'), "
        "       max(NULLIF(btrim(KartNumber), '')::numeric) FILTER (WHERE btrim(KartNumber) ~ '^[0-9]*$'), "
        "       bool_or(btrim(KartNumber) = '') "
        "FROM Ans_Student WHERE Ans_MemberActive(OutPutDate) AND KartNumber IS NOT NULL"));
    // An aggregate returns one row even with no matches, so this branch means a failed query or a
    // card with letters in it. Both labels then show the warning instead of numbers.
    if (!ok || !q.next() || q.value(0).toBool()) {
        lbMin->setText(QStringLiteral("وجود کاراکتر در کد کارت!"));
        lbMax->setText(QStringLiteral("وجود کاراکتر در کد کارت!"));
        return;
    }
    // An empty card number counts as 0, as it always has.
    const bool hasEmpty = q.value(3).toBool();
    const QString min = hasEmpty ? QStringLiteral("0") : q.value(1).toString();
    // Column 2 is null only when no non-empty numeric card exists. Max then shows 0 if blank cards
    // exist, and stays blank otherwise.
    const QString max = q.value(2).isNull() ? (hasEmpty ? QStringLiteral("0") : QString()) : q.value(2).toString();
    lbMin->setText(min);
    lbMax->setText(max);
}

bool TFrmAnsIoaManageKart::SetKartNumber(int studentId, const QString &typed)
{
    // Stored the way the trigger matches a swipe, or a swipe would never
    // find the member.
    const QString clean = CleanKartNumber(typed);
    // The limit applies to the cleaned text. A 9-character card is refused before any database
    // work.
    if (clean.size() > 8) {
        MessageDlgPersian(QString(), QStringLiteral("شماره کارت حداکثر 8 رقم مي باشد !"), mbOK, mtWarning);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery q(db);
    bool ok = db.transaction();
    // The lock is released at commit or rollback. btnAutoClick takes the same key, so their checks
    // and writes do not overlap.
    ok = ok && q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('Ans_Student.KartNumber'))"));
    // An empty card clears this member's number, so there is no holder to look for.
    if (ok && !clean.isEmpty()) {
        // Only active members other than this one count. Cards left on inactive members do not
        // block the number.
        ok = q.prepare(QStringLiteral("SELECT Code, Family, Name FROM Ans_Student WHERE KartNumber = :k "
                                      "AND Student_Id <> :id AND Ans_MemberActive(OutPutDate) LIMIT 1"));
        q.bindValue(QStringLiteral(":k"), clean);
        q.bindValue(QStringLiteral(":id"), studentId);
        ok = ok && q.exec();
        if (ok && q.next()) {
            const QString holder = q.value(2).toString().trimmed() + QLatin1Char(' ') + q.value(1).toString().trimmed()
                                   + QStringLiteral(" (") + MemberCodeText(q.value(0)) + QLatin1Char(')');
            db.rollback();
            MessageDlgPersian(QString(),
                              QStringLiteral("اين شماره کارت در اختيار عضو ديگري است :") + QLatin1Char('\n') + holder,
                              mbOK, mtWarning);
            return false;
        }
    }
    ok = ok && q.prepare(QStringLiteral("UPDATE Ans_Student SET KartNumber = :k WHERE Student_Id = :id"));
    if (ok) {
        // An empty card is stored as a NULL string, not ''.
        q.bindValue(QStringLiteral(":k"), clean.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(clean));
        q.bindValue(QStringLiteral(":id"), studentId);
        ok = q.exec();
    }
    // CommitSave gets the running ok flag and the last error. Its result is what lets the grid
    // cell take the value.
    return CommitSave(db, ok, q.lastError().text());
}

void TFrmAnsIoaManageKart::btnAutoClick()
{
    const QList<int> rows = model->markedRows();
    if (rows.isEmpty())
        return;
    if (MessageDlgPersian(QString(), QStringLiteral("از انتساب كد حضور و غياب به اعضاي انتخاب شده اطمينان داريد ؟"),
                          mbOK | mbCancel, mtConfirmation)
        != mrOk)
        return;
    // The start value is checked only after the user confirms. It must be a whole number of zero
    // or more.
    bool isNumber = false;
    const qlonglong start = edStart->text().trimmed().toLongLong(&isNumber);
    if (!isNumber || start < 0) {
        MessageDlgPersian(QString(), QStringLiteral("شماره شروع بايد عدد صحيح باشد !"), mbOK, mtError);
        return;
    }
    QStringList ids, numbers;
    // Numbers follow the order of markedRows. Start 100 with three ticked rows gives 100, 101 and
    // 102.
    for (int i = 0; i < rows.size(); ++i) {
        ids << qrList->value(rows[i], QStringLiteral("Student_Id")).toString();
        numbers << QString::number(start + i);
    }
    // The numbers only increase, so checking the last one is enough. Start 99999999 with two rows
    // gives 100000000, which is nine digits and is refused before any database work.
    if (numbers.last().size() > 8) {
        MessageDlgPersian(QString(), QStringLiteral("شماره کارت حداکثر 8 رقم مي باشد !"), mbOK, mtWarning);
        return;
    }
    const QString idArray = ArrayLiteral(ids);
    const QString numberArray = ArrayLiteral(numbers);
    QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery q(db);
    bool ok = db.transaction();
    ok = ok && q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('Ans_Student.KartNumber'))"));
    // A number held outside the selection would give one card two holders.
    const QString heldElsewhere =
        QStringLiteral("SELECT KartNumber, Family, Name FROM Ans_Student "
                       "WHERE Ans_MemberActive(OutPutDate) AND KartNumber = ANY(CAST(:n AS text[])) "
                       "AND NOT Student_Id = ANY(CAST(:ids AS int[])) ORDER BY KartNumber LIMIT 1");
    // Selected ids are left out, so renumbering within the selection is allowed. Only active
    // holders count, and the lowest conflicting number is reported.
    ok = ok && RunBound(q, heldElsewhere, {{":n", numberArray}, {":ids", idArray}});
    if (ok && q.next()) {
        const QString text = QStringLiteral("شماره کارت %1 در اختيار %2 است؛ شماره شروع ديگري انتخاب کنيد.")
                                 .arg(q.value(0).toString(), q.value(2).toString().trimmed() + QLatin1Char(' ')
                                                                 + q.value(1).toString().trimmed());
        db.rollback();
        MessageDlgPersian(QString(), text, mbOK, mtWarning);
        return;
    }
    // unnest pairs ids and numbers by position, so one statement gives each ticked member its own
    // number.
    const QString give = QStringLiteral("UPDATE Ans_Student s SET KartNumber = u.n "
                                        "FROM unnest(CAST(:ids AS int[]), CAST(:n AS text[])) AS u(id, n) "
                                        "WHERE s.Student_Id = u.id");
    ok = ok && RunBound(q, give, {{":ids", idArray}, {":n", numberArray}});
    // On failure the ticks remain for a retry. On success the list and the min/max labels are
    // refreshed.
    if (!CommitSave(db, ok, q.lastError().text()))
        return;
    model->clearMarks();
    cbAll->setChecked(false);
    Search();
    ShowMinMax();
}

void TFrmAnsIoaManageKart::btnRebuildClick()
{
    // The list and labels are reloaded only when the release was confirmed and succeeded.
    if (FreeDischarged(QString(),
                       QStringLiteral("با انجام اين کار کد کارت کليه اعضاي ترخيص شده آزاد و قابل تخصي به کاربران جديد مي گردد"),
                       mtConfirmation, QStringLiteral("خطاي نامشخص رخ داده است"), QStringLiteral("عمليات با موفقيت انجام شد."))) {
        Search();
        ShowMinMax();
    }
}

void TFrmAnsIoaManageKart::btnDelDischargedClick()
{
    FreeDischarged(QStringLiteral("هشدار"),
                   QStringLiteral("با تاييد اين پيام کليه کد هاي حضوروغياب دانش آموزان ترخيص شده حذف مي گردد. تاييد مي کنيد ؟"),
                   mtWarning, QStringLiteral("خطا در انجام عمليات ..."), QStringLiteral("عمليات با موفقيت انجام شد"));
}

// Sets KartNumber to NULL for every member that Ans_MemberActive rejects, and leaves active
// members untouched. Returns false on cancel or failure, and true after showing the done message.
bool TFrmAnsIoaManageKart::FreeDischarged(const QString &title, const QString &question, int questionType,
                                          const QString &failed, const QString &done)
{
    if (MessageDlgPersian(title, question, mbOK | mbCancel, TMsgDlgType(questionType)) != mrOk)
        return false;
    QSqlQuery q;
    if (!q.exec(QStringLiteral("UPDATE Ans_Student SET KartNumber = NULL "
                               "WHERE NOT Ans_MemberActive(OutPutDate) AND KartNumber IS NOT NULL"))) {
        MessageDlgPersian(QString(), failed, mbOK, mtError);
        return false;
    }
    MessageDlgPersian(QString(), done, mbOK, mtInformation);
    return true;
}
