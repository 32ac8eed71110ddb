/*
 * Drives the list of members of one class with their private message and seven weekday messages,
 * built on TFrmList over the central module's shared member query qrStudentDef. The constructor
 * adds the level combos, three search boxes, a photo label and four extra popup actions. FormShow
 * saves the query's SQL, calls OpenSchoolList, binds the class parameter and opens the list;
 * FormClose restores the SQL and calls CloseStructure only if it was opened. Every search rebuilds
 * the SQL from the saved text. Delete empties one message cell, while the copy and clear commands
 * go through setForAll, which either applies the updates for all rows or cancels them.
 */
#include "FrmAnsVipMsgList.h"

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmAnsVIPMsgDef.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "QueryText.h"
#include "RecordsTools.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const char *const SaveFailedText = "اشکال در ذخيره اطلاعات !";
const char *const ConfirmText = "آيا عمل خود را تاييد مي کنيد ؟";
}

// Built once on first call and shared by delete, copy and clear, so the order of the day names
// matches, index by index, the order of the values passed to setForAll.
const QStringList &TFrmAnsVipMsgList::DailyFields()
{
    static const QStringList fields{QStringLiteral("Sat"), QStringLiteral("Sun"), QStringLiteral("Mon"),
                                    QStringLiteral("Tue"), QStringLiteral("Wed"), QStringLiteral("Thu"),
                                    QStringLiteral("Fri")};
    return fields;
}

TFrmAnsVipMsgList::TFrmAnsVipMsgList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmAnsVipMsgList"));
    setWindowTitle(QStringLiteral("ليست پيامهاي ويژه"));
    HelpPage = QStringLiteral("TelGooya_PrivateMsg.html");
    KeyFieldName = QStringLiteral("Student_Id");
    resize(980, 600);
    TDMAnsMain *dm = DMAnsMain;
    // The list works on the module's own qrStudentDef, so the SQL and the parameter this window
    // changes must be saved in FormShow and put back in FormClose.
    setListQuery(dm->qrStudentDef);
    // Field names, captions and widths are three parallel lists of twelve entries each; they must
    // keep the same length and order.
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("Family"), QStringLiteral("Name"), QStringLiteral("Code"),
                    QStringLiteral("VIP1"), QStringLiteral("Sat"), QStringLiteral("Sun"), QStringLiteral("Mon"),
                    QStringLiteral("Tue"), QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri")},
                   {QStringLiteral("عمليات"), QStringLiteral("نام خانوادگي"), QStringLiteral("نام"),
                    QStringLiteral("کد عضويت"), QStringLiteral("پيام خصوصي"), QStringLiteral("شنبه"),
                    QStringLiteral("يکشنبه"), QStringLiteral("دوشنبه"), QStringLiteral("سه شنبه"),
                    QStringLiteral("چهارشنبه"), QStringLiteral("پنجشنبه"), QStringLiteral("جمعه")},
                   {6, 18, 14, 10, 10, 8, 8, 8, 8, 8, 8, 8});
    cbShakhe = TAnsLevelCombo::addToPanel(pnlTopSrch, QStringLiteral("شاخه :"), dm->qrShakheList,
                                          QStringLiteral("Shakhe_Id"), QStringLiteral("ShakheName"));
    cbReshte = TAnsLevelCombo::addToPanel(pnlTopSrch, QStringLiteral("رشته :"), dm->qrReshteList,
                                          QStringLiteral("Reshte_Id"), QStringLiteral("ReshteName"));
    cbPaye = TAnsLevelCombo::addToPanel(pnlTopSrch, QStringLiteral("پايه :"), dm->qrPayeList,
                                        QStringLiteral("Paye_Id"), QStringLiteral("PayeName"));
    cbClass = TAnsLevelCombo::addToPanel(pnlTopSrch, QStringLiteral("كلاس :"), dm->qrClassList,
                                         QStringLiteral("Class_Id"), QStringLiteral("ClassName"));

    // Search boxes and the photo beside the grid.
    auto *searchRow = new QWidget(this);
    auto *bar = new QHBoxLayout(searchRow);
    bar->setContentsMargins(8, 0, 8, 0);
    // Each box re-runs the search on every change, but only after FormShow has set m_shown, so
    // text set earlier does not open the query before its SQL is saved.
    const auto search = [&](TKvpEditBox *&box, const QString &name, const QString &hint) {
        box = new TKvpEditBox(searchRow);
        box->setObjectName(name);
        box->setPlaceholderText(hint);
        box->setClearButtonEnabled(true);
        bar->addWidget(box, 1);
        connect(box, &QLineEdit::textChanged, this, [this] {
            if (m_shown)
                applySearch();
        });
    };
    search(SrchCode, QStringLiteral("SrchCode"), QStringLiteral("کد عضويت"));
    search(SrchFamily, QStringLiteral("SrchFamily"), QStringLiteral("نام خانوادگي"));
    search(SrchName, QStringLiteral("SrchName"), QStringLiteral("نام"));
    imgPhoto = new QLabel(searchRow);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setFixedSize(72, 90);
    imgPhoto->setFrameShape(QFrame::Box);
    imgPhoto->setAlignment(Qt::AlignCenter);
    bar->addWidget(imgPhoto);
    // The search row goes right after the first item of the window's layout, and only when that
    // layout is a QVBoxLayout.
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->insertWidget(1, searchRow);

    NDelete->setText(QStringLiteral("حذف پيام جاري"));
    // NInsertClick is overridden empty and its action is hidden, so members are never added from
    // this window.
    NInsert->setVisible(false);
    PopupMenu1->addSeparator();
    NCopyPrivate = PopupMenu1->addAction(QStringLiteral("اختصاص  پيام هاي خصوصي رديف جاري به تمام افراد ليست"));
    NCopyDaily = PopupMenu1->addAction(QStringLiteral("اختصاص  پيام هاي روزانه رديف جاري به تمام افراد ليست"));
    NClearPrivate = PopupMenu1->addAction(QStringLiteral("حذف كليه پيامهاي ويژه  ليست"));
    NClearDaily = PopupMenu1->addAction(QStringLiteral("حذف كليه پيامهاي روزانه  ليست"));
    connect(NCopyPrivate, &QAction::triggered, this, &TFrmAnsVipMsgList::NCopyPrivateClick);
    connect(NCopyDaily, &QAction::triggered, this, &TFrmAnsVipMsgList::NCopyDailyClick);
    connect(NClearPrivate, &QAction::triggered, this, &TFrmAnsVipMsgList::NClearPrivateClick);
    connect(NClearDaily, &QAction::triggered, this, &TFrmAnsVipMsgList::NClearDailyClick);
    // After a close, photoFile returns "" because the query is inactive, so the label is cleared.
    connect(dm->qrStudentDef, &TDataSet::afterScroll, this, &TFrmAnsVipMsgList::showPhoto);
    connect(dm->qrStudentDef, &TDataSet::afterClose, this, &TFrmAnsVipMsgList::showPhoto);
}

TFrmAnsVipMsgList::~TFrmAnsVipMsgList()
{
    // Restores the shared query's SQL if the window is destroyed while still shown.
    if (m_shown)
        FormClose();
}

void TFrmAnsVipMsgList::FormShow()
{
    // A second FormShow would overwrite m_savedSql with SQL that may already carry a search
    // condition.
    if (m_shown)
        return;
    TDMAnsMain *dm = DMAnsMain;
    m_savedSql = dm->qrStudentDef->sql();
    m_openedCenters = OpenSchoolList();
    dm->qrStudentDef->close();
    // Falls back to a class id of 0 when the class list is closed or empty.
    const bool anyClass = dm->qrClassList->isActive() && !dm->qrClassList->isEmpty();
    dm->qrStudentDef->setParam(QStringLiteral("Ar_Class_Ref"),
                               anyClass ? dm->qrClassList->value(QStringLiteral("Class_Id")) : QVariant(0));
    TFrmList::FormShow();
    dm->VipListFormOpen = true;
    m_shown = true;
    // Text already typed in the search boxes is applied at once, since the change signals were
    // ignored before m_shown was set.
    if (!searchCondition().isEmpty())
        applySearch();
    showPhoto();
}

void TFrmAnsVipMsgList::FormClose()
{
    // A window that was never shown has nothing to restore, so only the base close runs.
    if (!m_shown)
        return TFrmList::FormClose();
    // Cleared first, so a later call from the destructor does nothing more.
    m_shown = false;
    TDMAnsMain *dm = DMAnsMain;
    dm->VipListFormOpen = false;
    dm->qrStudentDef->close();
    dm->qrStudentDef->setSql(m_savedSql);
    if (m_openedCenters)
        CloseStructure();
    TFrmList::FormClose();
}

// Joins the trimmed, non-empty boxes with " AND " inside parentheses, each matching from the start
// of the value. For example, code "12" and name "Ali" with an empty family box give two terms;
// three empty boxes give "", which means no filter.
QString TFrmAnsVipMsgList::searchCondition() const
{
    QStringList terms;
    const auto add = [&terms](const TKvpEditBox *box, const QString &expression, bool names) {
        const QString typed = box->text().trimmed();
        if (typed.isEmpty())
            return;
        terms << (names ? FoldedLikeCondition(expression, typed, lmStartsWith)
                        : LikeCondition(expression, typed, lmStartsWith));
    };
    // The code is truncated to a whole number and turned into text, so it is matched as digits
    // rather than as a decimal value.
    add(SrchCode, QStringLiteral("trunc(Code)::numeric::text"), false);
    add(SrchFamily, QStringLiteral("Family"), true);
    add(SrchName, QStringLiteral("Name"), true);
    if (terms.isEmpty())
        return {};
    return u'(' + terms.join(QStringLiteral(" AND ")) + u')';
}

// Always starts from m_savedSql, so each keystroke replaces the previous condition instead of
// adding to it.
void TFrmAnsVipMsgList::applySearch()
{
    TDataSet *qr = DMAnsMain->qrStudentDef;
    qr->close();
    qr->setSql(m_savedSql);
    const QString condition = searchCondition();
    if (!condition.isEmpty())
        AddWhereCondition(qr, condition, QStringLiteral("AND"));
    if (!qr->open())
        MessageDlgPersian(QString(), QStringLiteral("خطا در عمليات جستجو رخ داده است"), mbOK, mtError);
}

QString TFrmAnsVipMsgList::photoFile() const
{
    TDataSet *qr = DMAnsMain->qrStudentDef;
    if (!qr->isActive() || qr->currentRow() < 0)
        return {};
    // Photos are named by member code; older ones by the record's id.
    const QString code = QString::number(qr->value(QStringLiteral("Code")).toLongLong());
    const QString id = qr->value(QStringLiteral("Student_Id")).toString();
    // Tries the code name first and then the id name; the first file that exists is returned.
    for (const QString &name : {code, id}) {
        const QString file = ProgramFolder::file(QStringLiteral("pImage/") + name + QStringLiteral(".jpg"));
        if (QFileInfo::exists(file))
            return file;
    }
    return {};
}

void TFrmAnsVipMsgList::showPhoto()
{
    const QString file = photoFile();
    QPixmap picture;
    // Scaled to the label's fixed 72×90 size with its aspect kept; a missing file or a failed load
    // clears the label.
    if (!file.isEmpty() && picture.load(file))
        imgPhoto->setPixmap(picture.scaled(imgPhoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        imgPhoto->clear();
}

void TFrmAnsVipMsgList::NEditClick()
{
    TDataSet *qr = listQuery();
    if (!qr || !qr->isActive() || qr->isEmpty())
        return;
    // Held by a QPointer, so if the dialog is already gone the delete acts on null and does
    // nothing.
    QPointer<TFrmAnsVIPMsgDef> def = new TFrmAnsVIPMsgDef(this);
    def->Tag = 1;
    def->exec();
    delete def.data();
}

void TFrmAnsVipMsgList::NDeleteClick()
{
    TDataSet *qr = listQuery();
    if (!qr || !qr->isActive() || qr->currentRow() < 0)
        return;
    if (MessageDlgPersian(QString(), QStringLiteral("آيا از حذف پيام روزانه جاري اين دانش آموز اطمينان داريد ؟"),
                          mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    // The focused grid column chooses the message. Only VIP1 and the seven day fields qualify,
    // compared without regard to case; after the question, any other column leaves the row
    // unchanged.
    const QString field = gridModel()->columnField(DBGrid1->currentIndex().column());
    const bool message = field.compare(QLatin1String("VIP1"), Qt::CaseInsensitive) == 0
        || DailyFields().contains(field, Qt::CaseInsensitive);
    if (!message)
        return;
    qr->setValue(field, QVariant());
    // A failed post or apply drops the pending change through cancelUpdates.
    if (!qr->post() || !qr->applyUpdates()) {
        qr->cancelUpdates();
        MessageDlgPersian(QString(), QString::fromUtf8(SaveFailedText), mbOK, mtError);
    }
}

// Visits every row with controls disabled and stops at the first failed setValue or post. It
// applies all rows at once only if every step succeeded, otherwise it cancels them all. In both
// cases it goes back to the original row. For example, 30 rows and 7 fields mean 210 setValue
// calls, 30 posts and one applyUpdates.
bool TFrmAnsVipMsgList::setForAll(const QStringList &fields, const QVariantList &values)
{
    TDataSet *qr = listQuery();
    if (!qr || !qr->isActive() || qr->isEmpty())
        return false;
    const int current = qr->currentRow();
    qr->disableControls();
    bool ok = true;
    for (int r = 0; r < qr->rowCount() && ok; ++r) {
        qr->setCurrentRow(r);
        for (int i = 0; i < fields.size() && ok; ++i)
            ok = qr->setValue(fields.at(i), values.at(i));
        ok = ok && qr->post();
    }
    ok = ok && qr->applyUpdates();
    if (!ok)
        qr->cancelUpdates();
    qr->setCurrentRow(current);
    qr->enableControls();
    if (!ok)
        MessageDlgPersian(QString(), QString::fromUtf8(SaveFailedText), mbOK, mtError);
    return ok;
}

namespace {
// Whitespace-only or empty text becomes null, so copying a blank cell stores null rather than
// spaces; any other value is trimmed.
QVariant trimmedOrNull(const QVariant &v)
{
    const QString text = v.toString().trimmed();
    return text.isEmpty() ? QVariant() : QVariant(text);
}
}

void TFrmAnsVipMsgList::NCopyPrivateClick()
{
    TDataSet *qr = listQuery();
    if (!qr || qr->currentRow() < 0
        || MessageDlgPersian(QString(), QString::fromUtf8(ConfirmText), mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    // The current row's VIP1 is written to every listed row, including the current one.
    setForAll({QStringLiteral("VIP1")}, {trimmedOrNull(qr->value(QStringLiteral("VIP1")))});
}

void TFrmAnsVipMsgList::NCopyDailyClick()
{
    TDataSet *qr = listQuery();
    if (!qr || qr->currentRow() < 0
        || MessageDlgPersian(QString(), QString::fromUtf8(ConfirmText), mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    QVariantList values;
    for (const QString &f : DailyFields())
        values << trimmedOrNull(qr->value(f));
    setForAll(DailyFields(), values);
}

void TFrmAnsVipMsgList::NClearPrivateClick()
{
    if (MessageDlgPersian(QString(), QStringLiteral("آيا از حذف پيامهاي ويژه دانش آموزان ليست اطمينان داريد؟"),
                          mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    setForAll({QStringLiteral("VIP1")}, {QVariant()});
}

void TFrmAnsVipMsgList::NClearDailyClick()
{
    if (MessageDlgPersian(QString(), QStringLiteral("آيا ازحذف كليه پيام هاي روزانه ليست جاري اطمينان داريد؟"),
                          mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    // QVariantList(7) holds seven null variants, one for each day field, which empties every day.
    setForAll(DailyFields(), QVariantList(DailyFields().size()));
}
