/*
 * Lists the voice files of the pVip program folder in a grid with their date and whether any
 * member uses them, and lets the user play, delete, record over or create them. In pick mode Ok
 * accepts the dialog and SelectedFileName gives the chosen file. BareVoiceFileName reduces a path
 * to the stored form used here and by the message editor. m_selectedRow follows the grid row
 * through clicks and current-cell changes and is clamped after every relist. Each action that can
 * change the folder relists it.
 */
#include "FrmAnsVipMessage.h"

#include "FrmAnsGetVIPFileName.h"

#include "FrmAnsRecordSound.h"
#include "MessageDlgPersian.h"
#include "MyDataGrid.h"
#include "ProgramFolder.h"
#include "SoundDevice.h"
#include "SysUtil.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
const char *const VipSpecialText = "فايل ويژه";
}

// Cuts a trailing .wav in any case, then everything up to the last / or \, then trims:
// "C:\pVip\Hello.WAV" gives "Hello". A name with no folder or extension only gets trimmed.
QString BareVoiceFileName(const QString &chosen)
{
    QString name = chosen;
    if (name.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
        name.chop(4);
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
    if (slash >= 0)
        name = name.mid(slash + 1);
    return name.trimmed();
}

// --- The file manager ----------------------------------------------------------------

TFrmAnsVipMessage::TFrmAnsVipMessage(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAnsVipMessage"));
    setWindowTitle(QStringLiteral("فايل هاي ويژه - پيام خصوصي"));
    setLayoutDirection(Qt::RightToLeft);
    resize(560, 460);
    auto *column = new QVBoxLayout(this);
    Grid = new TMyDataGrid(1, 4, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    column->addWidget(Grid, 1);
    auto *buttons = new QHBoxLayout;
    BtnNewFile = new QPushButton(QStringLiteral("ايجاد فايل جديد"));
    BtnNewFile->setObjectName(QStringLiteral("BtnNewFile"));
    BtnOk = new QPushButton(QStringLiteral("تاييد انتخاب"));
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    for (QPushButton *b : {BtnNewFile, BtnOk}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);

    PopupMenu1 = new QMenu(this);
    NPlay = PopupMenu1->addAction(QStringLiteral("پخش فايل صوتي"));
    NDelete = PopupMenu1->addAction(QStringLiteral("حذف فايل از ليست"));
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(Grid->viewport()->mapToGlobal(at)); });
    connect(NPlay, &QAction::triggered, this, &TFrmAnsVipMessage::NPlayClick);
    connect(NDelete, &QAction::triggered, this, &TFrmAnsVipMessage::NDeleteClick);
    connect(BtnNewFile, &QPushButton::clicked, this, &TFrmAnsVipMessage::BtnNewFileClick);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(Grid, &QTableWidget::cellClicked, this, [this](int row, int) { m_selectedRow = row; });
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row, int) { m_selectedRow = row; });
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        m_selectedRow = row;
        GridDblClick();
    });
}

QString TFrmAnsVipMessage::vipFolder()
{
    return ProgramFolder::file(QStringLiteral("pVip"));
}

void TFrmAnsVipMessage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show fills the grid and sets Ok, which is enabled just in pick mode, so
    // PickMode must be set before exec().
    if (m_shown)
        return;
    m_shown = true;
    BtnOk->setEnabled(PickMode);
    ListVipVoiceFiles(vipFolder());
}

QSet<QString> TFrmAnsVipMessage::UsedVoiceNames(bool *ok)
{
    QSet<QString> used;
    QSqlQuery q;
    // A failed query yields an empty set and reports false through ok. A caller that passes no ok
    // sees every file as unused.
    const bool done = q.exec(QStringLiteral("SELECT FileName FROM vwVipVoiceUse"));
    while (done && q.next())
        used.insert(q.value(0).toString());
    if (ok)
        *ok = done;
    return used;
}

void TFrmAnsVipMessage::ListVipVoiceFiles(const QString &folder, const QString &mask)
{
    Grid->setRowCount(0);
    Grid->SetTitle(0, QStringLiteral("رديف"));
    Grid->SetTitle(1, QStringLiteral("نام فايل"));
    Grid->SetTitle(2, QStringLiteral("تاريخ ايجاد"));
    Grid->SetTitle(3, QStringLiteral("استفاده شده"));
    // Name filters ignore case unless asked not to: ".Wav" and ".WAV" are prompts too.
    const QFileInfoList files = QDir(folder).entryInfoList({mask}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // The set holds the view's FileName values as they are. Each file is looked up by its bare
    // name in lower case.
    const QSet<QString> used = UsedVoiceNames();
    // Repaints are held off while the rows are filled, so the grid paints once.
    Grid->setUpdatesEnabled(false);
    Grid->setRowCount(int(files.size()));
    int row = 0;
    for (const QFileInfo &fi : files) {
        Grid->SetCell(row, 0, QString::number(row + 1));
        Grid->SetCell(row, 1, fi.fileName());
        Grid->SetCell(row, 2, DateToJalaliStr(fi.lastModified().date()));
        Grid->SetCell(row, 3, used.contains(BareVoiceFileName(fi.fileName()).toLower()) ? QStringLiteral("بله")
                                                                                          : QStringLiteral("خير"));
        ++row;
    }
    Grid->setUpdatesEnabled(true);
    // Keeps the previous selection where it still fits: row 5 in a list that shrank to 3 rows
    // becomes row 2, and an empty list gives -1.
    m_selectedRow = Grid->rowCount() > 0 ? std::clamp(m_selectedRow, 0, Grid->rowCount() - 1) : -1;
    if (m_selectedRow >= 0)
        Grid->setCurrentCell(m_selectedRow, 1);
}

QString TFrmAnsVipMessage::SelectedFileName() const
{
    if (m_selectedRow < 0 || m_selectedRow >= Grid->rowCount())
        return {};
    // The result is the full file name from column 1, extension included.
    return Grid->Cell(m_selectedRow, 1).trimmed();
}

void TFrmAnsVipMessage::BtnNewFileClick()
{
    TFrmAnsGetVIPFileName dialog(this);
    dialog.exec();
    ListVipVoiceFiles(vipFolder());
}

void TFrmAnsVipMessage::GridDblClick()
{
    const QString name = SelectedFileName();
    if (name.isEmpty())
        return;
    TFrmAnsRecordSound::Open(this, vipFolder() + u'/' + name, QString::fromUtf8(VipSpecialText));
    // The list is rebuilt after the recorder closes, because the file may have been created or
    // rewritten.
    ListVipVoiceFiles(vipFolder());
}

void TFrmAnsVipMessage::NPlayClick()
{
    const QString name = SelectedFileName();
    if (name.isEmpty())
        return;
    QString error;
    // The file is found in the folder whatever its case. The no-device message is shown as it is;
    // any other error gets an "Error: " prefix.
    if (!PlayWaveAndWait(ProgramFolder::resolveNoCase(vipFolder(), name), &error))
        MessageDlgPersian(QString(), error == TSoundDevice::noDeviceText() ? error : QStringLiteral("Error: ") + error,
                          mbOK, mtWarning);
}

void TFrmAnsVipMessage::NDeleteClick()
{
    const QString name = SelectedFileName();
    if (name.isEmpty())
        return;
    if (MessageDlgPersian(QString(), QStringLiteral("فايل صوتي حذف شود ؟"), mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    // Asked again rather than read from the grid: a member may have been
    // given the file since the list was made.
    bool ok = false;
    const QSet<QString> used = UsedVoiceNames(&ok);
    // A failed lookup also refuses the delete, since the file may still be in use.
    if (!ok || used.contains(BareVoiceFileName(name).toLower())) {
        MessageDlgPersian(QString(), QStringLiteral("به علت تخصيص پيام امكان حذف آنرانداريد."), mbOK, mtWarning);
        return;
    }
    QFile file(ProgramFolder::resolveNoCase(vipFolder(), name));
    if (!file.remove()) {
        MessageDlgPersian(QString(), QStringLiteral("اشكال در حذف فايل صوتي !"), mbOK, mtError);
        return;
    }
    // The grid is rebuilt only after a successful delete.
    ListVipVoiceFiles(vipFolder());
}
