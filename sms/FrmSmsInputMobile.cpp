/*
 * Quick entry of students' mobile numbers and birth dates. The center's students from
 * vwStudentList fill a grid that seven starts-with search boxes filter, and only the father,
 * mother and student numbers and the birth date can be typed there. The model checks each typed
 * value and writes it into the data set. Posting a row runs saveRow, which updates those five
 * Ans_Student fields with ActiveYet. Unless that update failed, afterSave then reloads the list
 * and goes back to the same student. Double-click or Ctrl+Enter on the active-parent column
 * switches it, and Enter walks a fixed typing order.
 */
#include "FrmSmsInputMobile.h"

#include "DMSmsMain.h"
#include "KvpEditBox.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DorvDBRecordCount.h"
#include "GridExport.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "ShellOpen.h"
#include "SqlCommand.h"
#include "SysUtil.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// M reads a narrow literal as UTF-8, which the Persian texts in this file need.
QString M(const char *text) { return QString::fromUtf8(text); }

// The grid's field order. GridColumn indexes into it, so the two must stay in step, and setData
// picks the field to write by column from this list.
const QStringList GridFields = {M("Family"), M("Name"), M("FatherMobile"), M("ModerMobile"), M("ActiveYetDesc"),
                                M("Mobile"), M("PayeName"), M("ClassName"), M("BirthDate")};
enum GridColumn { gcFamily, gcName, gcFather, gcModer, gcActive, gcMobile, gcPaye, gcClass, gcBirth };

// The grid's model: only the three numbers and the birth date are typed; the
// numbers are checked and made plain digits, the birth date is a Jalali text
// of a real date from year 1300 on (or nothing).
class TInputMobileModel : public TDataSetModel
{
public:
    using TDataSetModel::TDataSetModel;

    // Only the father, mother, student and birth-date columns are editable. Every other column has
    // the editable flag cleared even if the base model sets it.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = TDataSetModel::flags(index);
        const int c = index.column();
        if (c == gcFather || c == gcModer || c == gcMobile || c == gcBirth)
            return f | Qt::ItemIsEditable;
        return f & ~Qt::ItemIsEditable;
    }

    // The birth date is typed as the Jalali text it shows.
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The editor gets the shown Jalali text rather than the stored date-time, so the text
        // typed back is what setData parses.
        if (role == Qt::EditRole && index.column() == gcBirth)
            return TDataSetModel::data(index, Qt::DisplayRole).toString();
        return TDataSetModel::data(index, role);
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Only edits are checked here, and every other role goes to the base model.
        if (role != Qt::EditRole)
            return TDataSetModel::setData(index, value, role);
        const QString typed = value.toString().trimmed();
        TDataSet *ds = dataSet();
        if (index.column() == gcBirth) {
            QString text = typed;
            // Persian digits U+06F0..U+06F9 and Arabic-Indic digits U+0660..U+0669 become ASCII,
            // so "۱۴۰۲/۰۵/۰۹" turns into "1402/05/09" before the mask and the parser see it.
            for (QChar &ch : text) {   // Persian and Arabic-Indic digits
                if (ch.unicode() >= 0x06F0 && ch.unicode() <= 0x06F9)
                    ch = QChar('0' + ch.unicode() - 0x06F0);
                else if (ch.unicode() >= 0x0660 && ch.unicode() <= 0x0669)
                    ch = QChar('0' + ch.unicode() - 0x0660);
            }
            // Right-to-left marks (U+200F) are dropped, the same mark the display formatter strips
            // from the shown date.
            text.remove(QChar(0x200F));
            QVariant date;
            // Empty text and the two blank mask patterns clear the date to null, and anything else
            // must parse.
            if (!text.isEmpty() && text != M("/  /") && text != M("    /  /")) {
                bool ok = false;
                const QDateTime d = JalaliStrToDate(text, &ok);
                static const QRegularExpression mask(M("^1[0-9]{3}/[0-9]{2}/[0-9]{2}$"));
                // The text needs four digits starting with 1, then two and two, joined by slashes,
                // and the parser must report a valid date. For example "1402/5/9" fails the mask.
                // Returning false writes nothing, so the stored value stays.
                if (!mask.match(text).hasMatch() || !ok || !d.isValid()) {
                    MessageDlgPersian(QString(), M("تاريخ تولد صحيح نمي باشد !"), mbOK, mtWarning);
                    return false;
                }
                date = d;
            }
            // setValue takes no row, so the data set's current row is moved to the edited row
            // first.
            ds->setCurrentRow(index.row());
            return ds->setValue(M("BirthDate"), date);
        }
        // In a number column, empty text stores null. Otherwise TDMSmsMain::NormalizePhone must
        // give a non-empty result, and that result is what gets stored.
        QVariant number;
        if (!typed.isEmpty()) {
            const QString phone = TDMSmsMain::NormalizePhone(typed);
            if (phone.isEmpty()) {
                MessageDlgPersian(QString(), M("شماره تلفن همراه را به درستي وارد نماييد!"), mbOK, mtWarning);
                return false;
            }
            number = phone;
        }
        ds->setCurrentRow(index.row());
        // The field name comes from GridFields by column, and given flags only the three number
        // columns reach this line.
        return ds->setValue(GridFields.at(index.column()), number);
    }
};
}

TFrmSmsInputMobile::TFrmSmsInputMobile(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(M("FrmSmsInputMobile"));
    setWindowTitle(M("ورود سريع تلفن همراه"));
    setLayoutDirection(Qt::RightToLeft);
    qrStudentList = new TDataSet(this);
    qrStudentList->setObjectName(M("qrStudentList"));
    // An ActiveYet of 0 shows as mother, 1 as father and anything else as empty. The cast gives
    // that computed column a fixed text type, and the rows are limited to the :Ar_Center_Ref
    // center.
    m_sql = {M("SELECT v.*, (CASE v.ActiveYet WHEN 0 THEN 'مادر' WHEN 1 THEN 'پدر' ELSE '' END)::varchar(10) AS ActiveYetDesc"),
             M("  FROM vwStudentList v"), M(" WHERE v.Center_Id = :Ar_Center_Ref"), M(" ORDER BY v.Family, v.Name")};
    qrStudentList->setSql(m_sql);
    // Student_Id is the key field, and afterSave also finds the row again by it.
    qrStudentList->setKeyField(M("Student_Id"));

    auto *layout = new QVBoxLayout(this);
    auto *search = new QGridLayout;
    const char *const titles[] = {"نام خانوادگي", "نام", "همراه پدر", "همراه مادر", "همراه دانش آموز", "پايه", "كلاس"};
    // The three arrays go in step by index, giving each of the seven boxes its title, member
    // pointer and object name. Any change of a box's text rebuilds the list.
    QLineEdit **boxes[] = {&SrchFamily, &SrchName, &SrchFather, &SrchModer, &SrchMobile, &SrchPaye, &SrchClass};
    const char *const names[] = {"SrchFamily", "SrchName", "SrchFather", "SrchModer", "SrchMobile", "SrchPaye", "SrchClass"};
    for (int i = 0; i < 7; ++i) {
        *boxes[i] = new TKvpEditBox(this);
        (*boxes[i])->setObjectName(QString::fromLatin1(names[i]));
        search->addWidget(new QLabel(M(titles[i]), this), 0, i);
        search->addWidget(*boxes[i], 1, i);
        connect(*boxes[i], &QLineEdit::textChanged, this, &TFrmSmsInputMobile::RebuildList);
    }
    layout->addLayout(search);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(M("DBGrid1"));
    DBGrid1->setAlternatingRowColors(true);
    // The light colour of every other row.
    DBGrid1->setStyleSheet(M("QTableView { alternate-background-color: #FFFFBF; }"));
    // AnyKeyPressed lets typing start editing a cell directly, with no double-click or edit key
    // first.
    DBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                             | QAbstractItemView::EditKeyPressed);
    auto *model = new TInputMobileModel(qrStudentList, this);
    m_model = model;
    m_model->setColumns(GridFields, {M("نام خانوادگي"), M("نام"), M("همراه پدر"), M("همراه مادر"), M("ولي فعال"),
                                     M("همراه دانش آموز"), M("پايه"), M("كلاس"), M("تاريخ تولد")});
    // A birth date shows as Jalali text without right-to-left marks, and a null one as empty text.
    m_model->setFormatter(M("BirthDate"), [](const QVariant &v) {
        if (v.isNull())
            return QVariant(QString());
        return QVariant(DateToJalaliStr(v.toDateTime()).remove(QChar(0x200F)));
    });
    // Numbers read left to right, a leading "+" included.
    for (const char *field : {"FatherMobile", "ModerMobile", "Mobile"})
        m_model->setFormatter(QString::fromLatin1(field), [](const QVariant &v) {
            // A null number stays null, so its cell stays empty.
            return v.isNull() ? v : QVariant(QChar(0x200E) + v.toString());
        });
    DBGrid1->setModel(m_model);
    m_model->attachView(DBGrid1);
    // The filter is installed on both the grid (for keys) and its viewport (for mouse
    // double-clicks), and eventFilter tells them apart by watched.
    DBGrid1->installEventFilter(this);
    DBGrid1->viewport()->installEventFilter(this);
    layout->addWidget(DBGrid1, 1);

    auto *foot = new QHBoxLayout;
    RecordCount = new TDorvDBRecordCount(this);
    RecordCount->setDataSet(qrStudentList);
    RecordCount->setMask(M("ركورد #R از #N"));
    BtnHtml = new QPushButton(M("خروجي Html"), this);
    BtnHtml->setObjectName(M("BtnHtml"));
    BtnHtml->setAutoDefault(false);
    foot->addWidget(RecordCount);
    foot->addStretch();
    foot->addWidget(BtnHtml);
    layout->addLayout(foot);
    connect(BtnHtml, &QPushButton::clicked, this, &TFrmSmsInputMobile::ExportHtml);

    // saveRow is connected to beforePost, so the database update runs whenever the data set posts
    // an edited row, and afterSave follows the post.
    connect(qrStudentList, &TDataSet::beforePost, this, &TFrmSmsInputMobile::saveRow);
    connect(qrStudentList, &TDataSet::afterPost, this, &TFrmSmsInputMobile::afterSave);
    resize(1000, 600);
}

TFrmSmsInputMobile::~TFrmSmsInputMobile() = default;

void TFrmSmsInputMobile::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show the program asks for loads the list, not one that comes from the window system.
    if (!event->spontaneous())
        RebuildList();
}

// Each rebuild closes the query and starts again from the base SQL, so conditions from earlier
// searches never pile up.
void TFrmSmsInputMobile::RebuildList()
{
    TDataSet *qr = qrStudentList;
    qr->close();
    qr->setSql(m_sql);
    QStringList conditions;
    // Each pair gives the column one box filters. The order differs from the boxes' layout order,
    // which changes only the order of the conditions.
    const QPair<const QLineEdit *, const char *> boxes[] = {
        {SrchFamily, "v.Family"},       {SrchName, "v.Name"},           {SrchFather, "v.FatherMobile"},
        {SrchClass, "v.ClassName"},     {SrchPaye, "v.PayeName"},       {SrchModer, "v.ModerMobile"},
        {SrchMobile, "v.Mobile"}};
    // Blank boxes are skipped, and each filled box adds one starts-with condition from
    // FoldedLikeCondition. These are joined with AND inside one pair of brackets, so a family of
    // "Ah" and a paye of "3" give two ANDed conditions.
    for (const auto &[box, expression] : boxes)
        if (!box->text().trimmed().isEmpty())
            conditions << FoldedLikeCondition(QString::fromLatin1(expression), box->text(), lmStartsWith);
    if (!conditions.isEmpty())
        AddWhereCondition(qr, QLatin1Char('(') + conditions.join(M(" AND ")) + QLatin1Char(')'), M("AND"));
    // The center is read from the login context on every rebuild.
    qr->setParam(M("Ar_Center_Ref"), LoginContext().CenterId);
    // open is tried only when the query isn't already active, and a failure is only logged.
    if (!qr->isActive() && !qr->open())
        qWarning() << qr->lastError();
    DBGrid1->resizeColumnsToContents();
}

void TFrmSmsInputMobile::saveRow()
{
    TDataSet *qr = qrStudentList;
    // The id is kept so afterSave can find the student again after the reload.
    m_savedMember = qr->value(M("Student_Id")).toInt();
    // A blank or all-space text is sent as null rather than as an empty string.
    auto text = [qr](const char *field) {
        const QString v = qr->value(QString::fromLatin1(field)).toString().trimmed();
        return v.isEmpty() ? QVariant() : QVariant(v);
    };
    TSqlCommand cmUpdate;
    // The casts give each parameter, null ones included, the column's type.
    cmUpdate.setSql({M("UPDATE Ans_Student SET Mobile = CAST(:Ar_Mobile AS varchar(20)),"),
                     M("       ModerMobile = CAST(:Ar_ModerMobile AS varchar(20)),"),
                     M("       FatherMobile = CAST(:Ar_FatherMobile AS varchar(20)),"),
                     M("       BirthDate = CAST(:Ar_BirthDate AS timestamp(3)), ActiveYet = CAST(:Ar_ActiveYet AS smallint)"),
                     M(" WHERE Student_ID = CAST(:Ar_Student_Id AS integer)")});
    cmUpdate.setParam(M("Ar_Mobile"), text("Mobile"));
    cmUpdate.setParam(M("Ar_ModerMobile"), text("ModerMobile"));
    cmUpdate.setParam(M("Ar_FatherMobile"), text("FatherMobile"));
    const QVariant birth = qr->value(M("BirthDate"));
    // A null birth date stays null, and any other is sent as a date-time.
    cmUpdate.setParam(M("Ar_BirthDate"), birth.isNull() ? QVariant() : QVariant(birth.toDateTime()));
    // ActiveYet is sent as the row holds it, null included.
    cmUpdate.setParam(M("Ar_ActiveYet"), qr->value(M("ActiveYet")));
    cmUpdate.setParam(M("Ar_Student_Id"), m_savedMember);
    // The result is kept for afterSave. On failure the database's message is shown under the
    // general one.
    m_saveFailed = !cmUpdate.execute();
    if (m_saveFailed)
        MessageDlgPersian(QString(), M("اشکال در ذخيره اطلاعات !") + QLatin1Char('\n') + cmUpdate.lastError(), mbOK,
                          mtError);
}

void TFrmSmsInputMobile::afterSave()
{
    // A failed row keeps what was typed on the screen for another try.
    if (m_saveFailed)
        return;
    // Read again after the move that posted the row has finished: what was
    // not one of the five columns goes back to what the database holds.
    QTimer::singleShot(0, this, [this] {
        const int member = m_savedMember;
        // The id is copied out before the data set's pending changes are cancelled and the list
        // rebuilt. locate then looks that student up in the new rows.
        qrStudentList->cancelUpdates();
        RebuildList();
        qrStudentList->locate(M("Student_Id"), member);
    });
}

void TFrmSmsInputMobile::ToggleActiveParent()
{
    TDataSet *qr = qrStudentList;
    // There is nothing to toggle without an open query and a current row.
    if (!qr->isActive() || qr->currentRow() < 0)
        return;
    const QVariant v = qr->value(M("ActiveYet"));
    // 1 (father) becomes 0 (mother), and 0, null or any other value becomes 1. The shown
    // description is set with it, matching what the query's CASE gives.
    const int next = !v.isNull() && v.toInt() == 1 ? 0 : 1;
    qr->setValue(M("ActiveYet"), next);
    qr->setValue(M("ActiveYetDesc"), next == 1 ? M("پدر") : M("مادر"));
}

void TFrmSmsInputMobile::ExportHtml()
{
    // The export goes to the temporary folder as SmsBirthDay.html. On a write error the message is
    // shown and no file is opened.
    const QString path = GetTempDir() + M("SmsBirthDay.html");
    QString error;
    // collect takes the grid as it is shown, with the window title as its heading.
    if (!GridExport::writeFile(path, GridExport::toHtml(GridExport::collect(DBGrid1, windowTitle())), &error)) {
        MessageDlgPersian(QString(), error, mbOK, mtError);
        return;
    }
    ShellOpen::openFile(path);
}

bool TFrmSmsInputMobile::eventFilter(QObject *watched, QEvent *event)
{
    // current is read first for the key branch below.
    const QModelIndex current = DBGrid1->currentIndex();
    // A double-click on the active-parent column moves the data set to the clicked row and toggles
    // it instead of opening an editor. Anywhere else the default handling goes on.
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex at = DBGrid1->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (at.isValid() && at.column() == gcActive) {
            qrStudentList->setCurrentRow(at.row());
            ToggleActiveParent();
            return true;
        }
    }
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress && current.isValid()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const int row = current.row();
        // Ctrl+Enter on the active column toggles the parent in place without moving.
        if (enter && (key->modifiers() & Qt::ControlModifier) && current.column() == gcActive) {
            ToggleActiveParent();
            return true;
        }
        if (enter) {
            // The typing order of a row: father, mother, active parent, then
            // the member's own number and on to the next row's father.
            int toRow = row, toColumn = current.column();
            switch (current.column()) {
            case gcFather: toColumn = gcModer; break;
            case gcModer: toColumn = gcActive; break;
            case gcActive: toColumn = gcMobile; break;
            // Enter on row 3's student number goes to row 4's father, and Enter on a birth date
            // goes to the next row's class column. Any other column moves one to the right.
            case gcMobile: toRow = row + 1; toColumn = gcFather; break;
            case gcBirth: toRow = row + 1; toColumn = gcClass; break;
            default: toColumn = current.column() + 1; break;
            }
            // Past the last row or column the current cell stays put. Enter is taken in every
            // case, so it never reaches the grid's own handling.
            if (toRow < m_model->rowCount() && toColumn < m_model->columnCount())
                DBGrid1->setCurrentIndex(m_model->index(toRow, toColumn));
            return true;
        }
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier))
            return true;   // rows are never deleted here
        // Delete or Backspace on the birth date clears it to null at once, without opening an
        // editor.
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && current.column() == gcBirth) {
            qrStudentList->setCurrentRow(row);
            qrStudentList->setValue(M("BirthDate"), QVariant());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
