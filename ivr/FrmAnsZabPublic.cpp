/*
 * Edits the dated rows of Ans_PublicSoundFile and records their sound files and the welcome file
 * in pMenu. On first show a server function is called for the fallback row, then refresh lists
 * pMenu once and reopens qrPublic. The model colours rows from that listing: red when the row's
 * file is absent, green for the row named Public. Three flags steer the form. m_loading silences
 * the edit-start signals while boxes are filled in code, m_editing locks the grid and switches the
 * buttons, and m_new makes Save send a null id. Save and delete run SQL statements and then call
 * refresh, which resets m_editing and m_new.
 */
#include "FrmAnsZabPublic.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmAnsRecordSound.h"
#include "HelpViewer.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "SysUtil.h"
#include "TimeEdit.h"
#include "TimeTools.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const char *const FallbackText = "در صورت عدم پخش فايل هاي موجود اين فايل پخش مي شود.";
const char *const SpecialFileText = "فايل ويژه";

// Rows drawn black on lime (the fallback) or on red (no sound file).
class TPublicSoundModel : public TDataSetModel
{
public:
    TPublicSoundModel(TDataSet *ds, TFrmAnsZabPublic *window)
        : TDataSetModel(ds, window), m_window(window) {}

    // Background comes from the window's rowColour; text is forced black only on coloured rows so
    // it stays readable; every other role goes to the base model.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::BackgroundRole) {
            // Recomputed for every cell and role, using only the current query rows and the cached
            // set of files.
            const QColor c = m_window->rowColour(index.row());
            return c.isValid() ? QVariant(c) : QVariant();
        }
        if (role == Qt::ForegroundRole && m_window->rowColour(index.row()).isValid())
            return QColor(Qt::black);
        return TDataSetModel::data(index, role);
    }

private:
    TFrmAnsZabPublic *m_window;
};

// A zero date gives the caller's default, so showRow shows "00:01" for an empty start and "23:59"
// for an empty end.
QString hhmm(const QDateTime &value, const QString &empty)
{
    return IsZeroDate(value) ? empty : value.time().toString(QStringLiteral("HH:mm"));
}

// A legend label under the grid. It has no parent until the layout adds it, and the layout then
// gives it to the page.
QLabel *legend(const QColor &colour, const QString &text)
{
    auto *l = new QLabel(text);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    l->setMargin(3);
    return l;
}
}

TFrmAnsZabPublic::TFrmAnsZabPublic(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAnsZabPublic"));
    setWindowTitle(QStringLiteral("پيام عمومي"));
    setLayoutDirection(Qt::RightToLeft);
    resize(760, 520);

    // Owned by the dialog and listed in Public_ID order; the same query drives both the grid and
    // the edit panel.
    qrPublic = new TDataSet(this);
    qrPublic->setObjectName(QStringLiteral("qrPublic"));
    qrPublic->setSql({QStringLiteral("SELECT Public_ID, Center_Ref, PublicDateAz, PublicDateTa, PublicFileName, xDesc, Disable"),
                      QStringLiteral("  FROM Ans_PublicSoundFile"), QStringLiteral(" ORDER BY Public_ID")});

    auto *outer = new QVBoxLayout(this);
    auto *tabs = new QTabWidget;
    outer->addWidget(tabs);
    auto *page = new QWidget;
    tabs->addTab(page, QStringLiteral("پيام عمومي / خوش آمد گويي"));
    auto *column = new QVBoxLayout(page);

    DBGrid1 = new QTableView;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    // The custom model supplies the row colours. Read-only together with NoEditTriggers, so rows
    // change only through the panel and the SQL calls.
    m_model = new TPublicSoundModel(qrPublic, this);
    m_model->setReadOnly(true);
    m_model->setColumns({QStringLiteral("Public_ID"), QStringLiteral("PublicDateAz"), QStringLiteral("PublicDateTa"),
                         QStringLiteral("PublicFileName"), QStringLiteral("Disable")},
                        {QStringLiteral("شناسه"), QStringLiteral("از تاريخ"), QStringLiteral("تا تاريخ"),
                         QStringLiteral("نام فايل"), QStringLiteral("غيرفعال")});
    // A null or zero date shows as empty; any other date shows as the Jalali date plus HH:mm.
    const auto dateTime = [](const QVariant &v) -> QVariant {
        const QDateTime d = v.toDateTime();
        if (v.isNull() || IsZeroDate(d))
            return QString();
        return QString(DateToJalaliStr(d) + u' ' + d.time().toString(QStringLiteral("HH:mm")));
    };
    m_model->setFormatter(QStringLiteral("PublicDateAz"), dateTime);
    m_model->setFormatter(QStringLiteral("PublicDateTa"), dateTime);
    // Only the value 1 shows the word; every other value shows blank.
    m_model->setFormatter(QStringLiteral("Disable"),
                          [](const QVariant &v) -> QVariant { return v.toInt() == 1 ? QStringLiteral("بلي") : QString(); });
    DBGrid1->setModel(m_model);
    m_model->attachView(DBGrid1);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    column->addWidget(DBGrid1, 1);

    auto *legends = new QHBoxLayout;
    legends->addWidget(legend(QColor(Qt::green), QString::fromUtf8(FallbackText)));
    legends->addWidget(legend(QColor(Qt::red), QStringLiteral("فاقد فايل صوتي")));
    legends->addStretch(1);
    column->addLayout(legends);

    pnlEdit = new QWidget;
    pnlEdit->setObjectName(QStringLiteral("pnlEdit"));
    auto *form = new QFormLayout(pnlEdit);
    // Fills the three pointers passed by reference and names the widgets by suffix, for example
    // edDateAz, btnPickAz and edTimeAz.
    const auto dateRow = [&](TDateEdit *&date, TTimeEdit *&time, QPushButton *&pick, const QString &caption,
                             const QString &name) {
        auto *row = new QHBoxLayout;
        date = new TDateEdit;
        date->setObjectName(QStringLiteral("edDate") + name);
        pick = new QPushButton(QStringLiteral("..."));
        pick->setObjectName(QStringLiteral("btnPick") + name);
        pick->setMaximumWidth(28);
        pick->setAutoDefault(false);
        time = new TTimeEdit;
        time->setObjectName(QStringLiteral("edTime") + name);
        time->setMaximumWidth(70);
        row->addWidget(date);
        row->addWidget(pick);
        row->addWidget(new QLabel(QStringLiteral("ساعت :")));
        row->addWidget(time);
        row->addStretch(1);
        form->addRow(caption, row);
    };
    dateRow(edDateAz, edTimeAz, btnPickAz, QStringLiteral("از تاريخ :"), QStringLiteral("Az"));
    dateRow(edDateTa, edTimeTa, btnPickTa, QStringLiteral("تا تاريخ :"), QStringLiteral("Ta"));
    edDesc = new QLineEdit;
    edDesc->setObjectName(QStringLiteral("edDesc"));
    edDesc->setMaxLength(300);
    form->addRow(QStringLiteral("توضيحات :"), edDesc);
    chkDisable = new QCheckBox(QStringLiteral("غير فعال"));
    chkDisable->setObjectName(QStringLiteral("chkDisable"));
    form->addRow(QString(), chkDisable);
    column->addWidget(pnlEdit);

    auto *buttons = new QHBoxLayout;
    // autoDefault is off so Enter in a box does not press a button.
    const auto button = [&](QPushButton *&b, const QString &text, const QString &name) {
        b = new QPushButton(text);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(BtnNew, QStringLiteral("جديد"), QStringLiteral("BtnNew"));
    button(BtnSave, QStringLiteral("ذخيره"), QStringLiteral("BtnSave"));
    button(BtnCancel, QStringLiteral("انصراف"), QStringLiteral("BtnCancel"));
    button(BtnDelete, QStringLiteral("حذف"), QStringLiteral("BtnDelete"));
    buttons->addStretch(1);
    button(BtnRecord, QStringLiteral("ضبط پيام عمومي"), QStringLiteral("BtnRecord"));
    button(BtnRecordWelcome, QStringLiteral("ضبط پيام خوش آمد گويي"), QStringLiteral("BtnRecordWelcome"));
    column->addLayout(buttons);

    connect(BtnNew, &QPushButton::clicked, this, &TFrmAnsZabPublic::BtnNewClick);
    connect(BtnSave, &QPushButton::clicked, this, &TFrmAnsZabPublic::BtnSaveClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmAnsZabPublic::BtnCancelClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmAnsZabPublic::BtnDeleteClick);
    connect(BtnRecord, &QPushButton::clicked, this, &TFrmAnsZabPublic::BtnRecordClick);
    connect(BtnRecordWelcome, &QPushButton::clicked, this, &TFrmAnsZabPublic::BtnRecordWelcomeClick);
    connect(btnPickAz, &QPushButton::clicked, this, [this] { PickDateForEdit(edDateAz); });
    connect(btnPickTa, &QPushButton::clicked, this, [this] { PickDateForEdit(edDateTa); });
    // Typing in a date or time box starts editing the row.
    for (QLineEdit *box : std::initializer_list<QLineEdit *>{edDateAz, edTimeAz, edDateTa, edTimeTa, edDesc})
        connect(box, &QLineEdit::textChanged, this, [this] {
            // Only a user change starts editing: m_loading is set while showRow and BtnNewClick
            // fill the boxes, and a change during an edit has no further effect.
            if (!m_loading && !m_editing)
                setEditing(true);
        });
    connect(chkDisable, &QCheckBox::toggled, this, [this] {
        if (!m_loading && !m_editing)
            setEditing(true);
    });
    // Moving through rows refills the panel only when not editing; while editing the grid is
    // disabled anyway.
    connect(qrPublic, &TDataSet::afterScroll, this, [this] {
        if (!m_editing)
            showRow();
    });
}

TFrmAnsZabPublic::~TFrmAnsZabPublic() = default;

QString TFrmAnsZabPublic::welcomeFilePath()
{
    return ProgramFolder::file(QStringLiteral("pMenu/WellCome.wav"));
}

// PublicFileName is trimmed and ".wav" is added inside pMenu; the result is "" when there is no
// current row.
QString TFrmAnsZabPublic::currentFilePath() const
{
    if (qrPublic->currentRow() < 0)
        return {};
    return ProgramFolder::file(QStringLiteral("pMenu/") + qrPublic->value(QStringLiteral("PublicFileName")).toString().trimmed()
                               + QStringLiteral(".wav"));
}

// An index out of range gives an invalid colour, which means no background. Presence is checked in
// lower case against the listing, so "Msg7" finds "MSG7.WAV". Red is tested first, so a fallback
// row without its file shows red, not green. The "Public" test is exact in case after trimming.
QColor TFrmAnsZabPublic::rowColour(int row) const
{
    if (row < 0 || row >= qrPublic->rowCount())
        return {};
    const QString name = qrPublic->value(row, QStringLiteral("PublicFileName")).toString().trimmed();
    if (!m_menuFiles.contains((name + QStringLiteral(".wav")).toLower()))
        return QColor(Qt::red);
    if (name == QLatin1String("Public"))
        return QColor(Qt::green);
    return {};
}

bool TFrmAnsZabPublic::isFallbackRow() const
{
    return qrPublic->currentRow() >= 0
        && qrPublic->value(QStringLiteral("PublicFileName")).toString().trimmed() == QLatin1String("Public");
}

void TFrmAnsZabPublic::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_shown makes the time format, the server call and the first refresh run once per dialog,
    // not on each re-show.
    if (m_shown)
        return;
    m_shown = true;
    SetProgramTimeFormat(QStringLiteral("HH:MM"));
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT Ans_PublicSoundEnsureFallback(:center)"));
    // The center id is bound only when it is positive; otherwise null is sent.
    q.bindValue(QStringLiteral(":center"), LoginContext().CenterId > 0 ? QVariant(LoginContext().CenterId) : QVariant());
    // A failure is reported, but the list still opens.
    if (!q.exec())
        MessageDlgPersian(QString(), QStringLiteral("اشکال در ذخيره اطلاعات !") + u'\n' + q.lastError().text(), mbOK, mtError);
    refresh();
}

void TFrmAnsZabPublic::refresh(int locateId)
{
    // One listing of pMenu per refresh colours every row.
    m_menuFiles.clear();
    // Re-read on each refresh, so files recorded in the meantime change the colours.
    const QStringList files = QDir(ProgramFolder::file(QStringLiteral("pMenu"))).entryList(QDir::Files);
    for (const QString &f : files)
        m_menuFiles.insert(f.toLower());
    qrPublic->close();
    if (!qrPublic->open())
        MessageDlgPersian(QString(), qrPublic->lastError(), mbOK, mtError);
    // Keeps the saved or recorded row selected; the default -1 leaves the position where open put
    // it.
    if (locateId >= 0)
        qrPublic->locate(QStringLiteral("Public_ID"), locateId);
    DBGrid1->resizeColumnsToContents();
    // Turning stretch off and on again makes the last column take the remaining width after the
    // contents resize.
    DBGrid1->horizontalHeader()->setStretchLastSection(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Refresh ends any edit or new row, so after a save the panel shows the stored values.
    m_editing = false;
    m_new = false;
    showRow();
}

void TFrmAnsZabPublic::showRow()
{
    m_loading = true;
    // While m_new is set, the boxes show the defaults instead of the current row's values.
    const bool any = qrPublic->currentRow() >= 0 && !m_new;
    const QDateTime az = any ? qrPublic->value(QStringLiteral("PublicDateAz")).toDateTime() : QDateTime();
    const QDateTime ta = any ? qrPublic->value(QStringLiteral("PublicDateTa")).toDateTime() : QDateTime();
    edDateAz->setDateValue(IsZeroDate(az) ? QDateTime() : az);
    edDateTa->setDateValue(IsZeroDate(ta) ? QDateTime() : ta);
    edTimeAz->setText(hhmm(az, QStringLiteral("00:01")));
    edTimeTa->setText(hhmm(ta, QStringLiteral("23:59")));
    edDesc->setText(any ? qrPublic->value(QStringLiteral("xDesc")).toString() : QString());
    chkDisable->setChecked(any && qrPublic->value(QStringLiteral("Disable")).toInt() == 1);
    m_loading = false;
    // Re-applies the widget states for the current mode, since row and fallback state may have
    // changed.
    setEditing(m_editing);
}

// While editing, Save and Cancel are on, New, Delete and Record are off, and the grid is locked.
// The panel is enabled for a new row or for any row that is not the fallback row. For example,
// with the fallback row selected and no edit in progress, the panel and Delete are off but Record
// is on.
void TFrmAnsZabPublic::setEditing(bool editing)
{
    m_editing = editing;
    const bool fallback = !m_new && isFallbackRow();
    const bool any = qrPublic->currentRow() >= 0;
    pnlEdit->setEnabled(m_new || (any && !fallback));
    BtnSave->setEnabled(editing);
    BtnCancel->setEnabled(editing);
    BtnNew->setEnabled(!editing);
    BtnDelete->setEnabled(!editing && any && !fallback);
    BtnRecord->setEnabled(!editing && any);
    DBGrid1->setEnabled(!editing);
}

void TFrmAnsZabPublic::BtnNewClick()
{
    if (m_editing)
        return;
    // With m_new set, setEditing enables the panel even when the list has no rows.
    m_new = true;
    m_loading = true;
    edDateAz->setDateValue(QDateTime());
    edDateTa->setDateValue(QDateTime());
    edTimeAz->setText(QStringLiteral("00:01"));
    edTimeTa->setText(QStringLiteral("23:59"));
    edDesc->clear();
    chkDisable->setChecked(false);
    m_loading = false;
    setEditing(true);
    edDateAz->setFocus();
}

bool TFrmAnsZabPublic::BtnSaveClick()
{
    if (!m_editing)
        return false;
    // A Jalali date that does not parse, or that is zero, warns, focuses the box and returns an
    // invalid QDateTime, which the caller takes as the signal to stop. A time that does not parse,
    // such as an empty box, becomes 00:00.
    const auto when = [](TDateEdit *date, TTimeEdit *time, const QString &missing) -> QDateTime {
        bool ok = false;
        const QDateTime day = JalaliStrToDate(date->text(), &ok);
        if (!ok || IsZeroDate(day)) {
            MessageDlgPersian(QString(), missing, mbOK, mtWarning);
            date->setFocus();
            return {};
        }
        const QTime t = QTime::fromString(time->text(), QStringLiteral("HH:mm"));
        return QDateTime(day.date(), t.isValid() ? t : QTime(0, 0));
    };
    const QDateTime az = when(edDateAz, edTimeAz, QStringLiteral("تاريخ شروع پيام را كامل وارد نماييد."));
    if (!az.isValid())
        return false;
    const QDateTime ta = when(edDateTa, edTimeTa, QStringLiteral("تاريخ پايان پيام را كامل وارد نماييد."));
    if (!ta.isValid())
        return false;
    // Equal start and end are accepted; only an end before the start is refused.
    if (ta < az) {
        MessageDlgPersian(QString(), QStringLiteral("تاريخ پايان پيام نبايد پيش از تاريخ شروع آن باشد."), mbOK, mtWarning);
        edDateTa->setFocus();
        return false;
    }
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT Ans_PublicSoundSave(:id, :az, :ta, :descr, :disable)"));
    // A new row is sent a typed null int id, an existing row its Public_ID; the id the function
    // returns is used to reselect the row.
    q.bindValue(QStringLiteral(":id"), m_new ? QVariant(QMetaType(QMetaType::Int)) : qrPublic->value(QStringLiteral("Public_ID")));
    q.bindValue(QStringLiteral(":az"), az);
    q.bindValue(QStringLiteral(":ta"), ta);
    q.bindValue(QStringLiteral(":descr"), edDesc->text().trimmed());
    q.bindValue(QStringLiteral(":disable"), chkDisable->isChecked() ? 1 : 0);
    if (!q.exec() || !q.next()) {
        MessageDlgPersian(QString(), QStringLiteral("اشکال در ذخيره اطلاعات !"), mbOK, mtError);
        return false;
    }
    const int id = q.value(0).toInt();
    // Refresh reselects the row and ends editing before the success message is shown.
    refresh(id);
    MessageDlgPersian(QString(), QStringLiteral("اطلاعات با موفقيت ذخيره شد."), mbOK, mtInformation);
    return true;
}

void TFrmAnsZabPublic::BtnCancelClick()
{
    m_new = false;
    m_editing = false;
    showRow();
}

void TFrmAnsZabPublic::BtnDeleteClick()
{
    // The fallback row is refused here, and the DELETE also excludes it as a second check.
    if (m_editing || qrPublic->currentRow() < 0 || isFallbackRow())
        return;
    if (MessageDlgPersian(QString(), QStringLiteral("آيا حذف رکورد را تاييد مي کنيد ؟"), mbOK | mbCancel, mtConfirmation)
        != mrOk)
        return;
    // The row's sound file stays in pMenu.
    QSqlQuery q;
    // rtrim and COALESCE make a name with trailing spaces still count as 'Public', and a null name
    // count as not 'Public'.
    q.prepare(QStringLiteral("DELETE FROM Ans_PublicSoundFile WHERE Public_ID = :id AND rtrim(COALESCE(PublicFileName, '')) <> 'Public'"));
    q.bindValue(QStringLiteral(":id"), qrPublic->value(QStringLiteral("Public_ID")));
    if (!q.exec()) {
        MessageDlgPersian(QString(), QStringLiteral("اشكال در حذف اطلاعات "), mbOK, mtError);
        return;
    }
    refresh();
}

void TFrmAnsZabPublic::openRecorder(const QString &path)
{
    TFrmAnsRecordSound::Open(this, path, QString::fromUtf8(SpecialFileText));
    // Re-lists pMenu so the row's colour reflects the new recording, and keeps the current row
    // selected.
    refresh(qrPublic->currentRow() >= 0 ? qrPublic->value(QStringLiteral("Public_ID")).toInt() : -1);
}

void TFrmAnsZabPublic::BtnRecordClick()
{
    if (m_editing || qrPublic->currentRow() < 0)
        return;
    openRecorder(currentFilePath());
}

void TFrmAnsZabPublic::BtnRecordWelcomeClick()
{
    openRecorder(welcomeFilePath());
}

void TFrmAnsZabPublic::keyPressEvent(QKeyEvent *event)
{
    // F2 saves and F7 starts a new row, and each returns early when its action does not apply. F1
    // opens help. Escape cancels only while editing; otherwise it goes on to QDialog, which
    // rejects the dialog. All other keys go to the base class.
    switch (event->key()) {
    case Qt::Key_F2:
        BtnSaveClick();
        return;
    case Qt::Key_F7:
        BtnNewClick();
        return;
    case Qt::Key_F1:
        ShowHelpPage(this, QStringLiteral("Tools_PublicSoundRec.html"));
        return;
    case Qt::Key_Escape:
        if (m_editing) {
            BtnCancelClick();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}
