/*
 * Shows the login-time choice of school and school year on two read-only grids bound to the shared
 * data sets DMAnsMain->qrCenterList and DMAnsMain->qrYear. On the first show the school list is
 * reopened, narrowed to the user's own school unless he is the built-in administrator, and its SQL
 * is saved first. Every ending goes through done(), which closes both data sets and puts that SQL
 * back. OK stores the current rows' ids in ChosenCenterId and ChosenYearId, writes the station's
 * login row through RegisterStationSession and accepts. The plus buttons open the school and year
 * list windows modally and reopen the data sets on return.
 */
#include "FrmAnsCenterYear.h"

#include "AnsMainDM.h"
#include "AnsSdiDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "SqlCommand.h"
#include "SysUtil.h"
#include "WindowRegistry.h"

#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlError>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {
QString frmAnsCenterYearText(const char *text) { return QString::fromUtf8(text); }

// Builds the read-only, one-row-at-a-time grid used for both lists; with Tab navigation off, Tab
// leaves the grid instead of walking its cells.
QTableView *grid(QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setTabKeyNavigation(false);
    // The selection stays painted in its colour when the grid loses the focus.
    QPalette p = view->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    view->setPalette(p);
    return view;
}
}

TFrmAnsCenterYear::TFrmAnsCenterYear(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmAnsCenterYear"));
    setWindowTitle(frmAnsCenterYearText("مركز و سال تحصيلي"));
    setLayoutDirection(Qt::RightToLeft);

    dbgCenter = grid(this);
    dbgCenter->setObjectName(QStringLiteral("dbgCenter"));
    dbgYear = grid(this);
    dbgYear->setObjectName(QStringLiteral("dbgYear"));
    // Only CenterName is shown. The data set belongs to the data module and other windows use it
    // too, which is why showEvent and done() save and restore its SQL.
    m_centerModel = new TDataSetModel(DMAnsMain->qrCenterList, this);
    m_centerModel->setColumns({QStringLiteral("CenterName")}, {frmAnsCenterYearText("نام مركز")});
    m_centerModel->setReadOnly(true);
    dbgCenter->setModel(m_centerModel);
    m_centerModel->attachView(dbgCenter);
    m_yearModel = new TDataSetModel(DMAnsMain->qrYear, this);
    m_yearModel->setColumns({QStringLiteral("xYear"), QStringLiteral("Term_Ref")}, {frmAnsCenterYearText("سال تحصيلي"), frmAnsCenterYearText("نيم سال")});
    m_yearModel->setReadOnly(true);
    dbgYear->setModel(m_yearModel);
    m_yearModel->attachView(dbgYear);

    BtnOk = new QPushButton(frmAnsCenterYearText("تاييد F2"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BitBtn8 = new QPushButton(frmAnsCenterYearText("انصراف"), this);
    BitBtn8->setObjectName(QStringLiteral("BitBtn8"));
    // Neither button is auto-default, so no button claims Enter as the dialog's default; Enter in
    // the grids is handled by eventFilter instead.
    BtnOk->setAutoDefault(false);
    BitBtn8->setAutoDefault(false);
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setAutoRaise(true);
    SpeedButton2->setText(QStringLiteral("+"));
    SpeedButton2->setToolTip(frmAnsCenterYearText("تعريف مرکز جديد"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setText(QStringLiteral("+"));
    SpeedButton1->setToolTip(frmAnsCenterYearText("تعريف سال تحصيلي"));

    // Looks up a user's staff record; showEvent fills :Ar_User_Ref with the logged-in user's id
    // and reads employment_ID from the row, if there is one.
    qrUserPrs = new TDataSet(this);
    qrUserPrs->setObjectName(QStringLiteral("qrUserPrs"));
    qrUserPrs->setSql({frmAnsCenterYearText("SELECT e.employment_ID, u.User_ID"), frmAnsCenterYearText("  FROM Prs_Employment e"),
                       frmAnsCenterYearText("  JOIN Lev_User u ON e.Employment_ID = u.Employment_Ref"),
                       frmAnsCenterYearText(" WHERE u.User_ID = :Ar_User_Ref")});

    auto *centerRow = new QHBoxLayout;
    centerRow->addWidget(dbgCenter, 1);
    centerRow->addWidget(SpeedButton2, 0, Qt::AlignTop);
    auto *yearRow = new QHBoxLayout;
    yearRow->addWidget(dbgYear, 1);
    yearRow->addWidget(SpeedButton1, 0, Qt::AlignTop);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BitBtn8);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(centerRow, 1);
    layout->addLayout(yearRow, 2);
    layout->addLayout(buttons);
    resize(420, 380);

    connect(BtnOk, &QPushButton::clicked, this, &TFrmAnsCenterYear::BtnOkClick);
    connect(BitBtn8, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmAnsCenterYear::SpeedButton2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmAnsCenterYear::SpeedButton1Click);
    dbgCenter->installEventFilter(this);
    dbgYear->installEventFilter(this);
}

TFrmAnsCenterYear::~TFrmAnsCenterYear() = default;

// The setup runs only on the first show. The SQL is saved before the user's condition is added, so
// done() can hand the shared data set back unfiltered. Both choices are reset to -1, so closeEvent
// treats the window as undecided until OK.
void TFrmAnsCenterYear::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    TDataSet *centers = DMAnsMain->qrCenterList;
    m_savedCenterSql = centers->sql();
    ChosenCenterId = -1;
    ChosenYearId = -1;
    centers->close();
    // Only users other than the built-in administrator get the school filter.
    if (LoginContext().UserId != BuiltInAdminId) {
        qrUserPrs->close();
        qrUserPrs->setParam(QStringLiteral("Ar_User_Ref"), LoginContext().UserId);
        qrUserPrs->open();
        // A user without a staff record sees no school rather than every school.
        const int employment = qrUserPrs->isEmpty() ? -1 : qrUserPrs->value(QStringLiteral("employment_ID")).toInt();
        qrUserPrs->close();
        // For employment 7 the added condition reads Center_ID=(select Center_Ref From
        // Prs_Employment Where(Employment_ID=7)), joined to any existing condition with AND; with
        // -1 the subquery finds no row and the list stays empty.
        AddWhereCondition(centers,
                          frmAnsCenterYearText("( Center_ID=(select Center_Ref From Prs_Employment Where(Employment_ID=")
                              + QString::number(employment) + frmAnsCenterYearText(")) )"),
                          QStringLiteral("AND"));
    }
    // A failed open is shown with the data set's error and leaves the grid empty; OK then refuses
    // for want of a school.
    if (!centers->open())
        MessageDlgPersian(QString(), centers->lastError(), mbOK, mtError);
    dbgCenter->setFocus();
}

void TFrmAnsCenterYear::keyPressEvent(QKeyEvent *event)
{
    // F2 without modifiers presses OK through click(), so it takes exactly the button's path,
    // checks included.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        BtnOk->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Enter moves the focus from the school grid to the year grid to the OK button. Returning true
// keeps the key away from the grid and from the dialog's own Enter handling; other keys and
// objects go on to QDialog.
bool TFrmAnsCenterYear::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == dbgCenter) {
                dbgYear->setFocus();
                return true;
            }
            if (watched == dbgYear) {
                BtnOk->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Both data sets must be open and hold a row, or a reminder is shown and the window stays. The ids
// come from the rows current in each grid, and the station row is written before the window
// closes.
void TFrmAnsCenterYear::BtnOkClick()
{
    TDataSet *centers = DMAnsMain->qrCenterList;
    TDataSet *years = DMAnsMain->qrYear;
    if (!centers->isActive() || centers->isEmpty()) {
        MessageDlgPersian(frmAnsCenterYearText("تذكر"), frmAnsCenterYearText("لطفا اطلاعات مركز را وارد نماييد !"), mbOK, mtConfirmation);
        return;
    }
    if (!years->isActive() || years->isEmpty()) {
        MessageDlgPersian(frmAnsCenterYearText("تذكر"), frmAnsCenterYearText("ابتدا سال تحصيلي جديد تعريف نماييد"), mbOK, mtConfirmation);
        return;
    }
    ChosenCenterId = centers->value(QStringLiteral("Center_Id")).toInt();
    ChosenYearId = years->value(QStringLiteral("XYear_Id")).toInt();
    RegisterStationSession(ChosenYearId);
    done(QDialog::Accepted);
}

// Remembers the current school's id and lets the user edit schools in the list window. It then
// reopens the data set so new or changed schools appear, with the user filter still in force, and
// returns to the remembered school. When the list was empty before, nothing is located.
void TFrmAnsCenterYear::SpeedButton2Click()
{
    TDataSet *centers = DMAnsMain->qrCenterList;
    const QVariant current = centers->isEmpty() ? QVariant() : centers->value(QStringLiteral("Center_Id"));
    ShowFormModalByClass(QStringLiteral("TFrmAnsCenterList"));
    centers->close();
    centers->open();
    if (current.isValid())
        centers->locate(QStringLiteral("Center_Id"), current);
}

// The same as for schools, but the year is found again by its xYear value rather than by its id.
void TFrmAnsCenterYear::SpeedButton1Click()
{
    TDataSet *years = DMAnsMain->qrYear;
    const QVariant current = years->isEmpty() ? QVariant() : years->value(QStringLiteral("xYear"));
    ShowFormModalByClass(QStringLiteral("TFrmAnsYearList"));
    years->close();
    years->open();
    if (current.isValid())
        years->locate(QStringLiteral("xYear"), current);
}

// reject() ends in done(), which raises m_cancelling while the dialog closes, so any close event
// raised during done() passes here instead of calling reject() again. Once both ids are set by OK,
// the close is let through.
void TFrmAnsCenterYear::closeEvent(QCloseEvent *event)
{
    // The close box and Alt+F4 are the window's Cancel, as Esc and the
    // cancel button are: without a school and year the station ends.
    if (!m_cancelling && (ChosenCenterId == -1 || ChosenYearId == -1)) {
        event->ignore();
        reject();
        return;
    }
    QDialog::closeEvent(event);
}

// Every ending, accepted or rejected, passes here. The shared school data set is closed and gets
// its saved SQL back; that step is skipped when the window was never shown and nothing was saved.
// The year data set is closed as well.
void TFrmAnsCenterYear::done(int result)
{
    m_cancelling = true;
    TDataSet *centers = DMAnsMain->qrCenterList;
    centers->close();
    if (!m_savedCenterSql.isEmpty())
        centers->setSql(m_savedCenterSql);
    DMAnsMain->qrYear->close();
    QDialog::done(result);
    m_cancelling = false;
}

// The code comes first from the login context, and only when that is empty from the first line of
// IpSt.txt in the temp folder. If the file cannot be read, a warning is shown and the row is still
// written, with an empty code.
bool TFrmAnsCenterYear::RegisterStationSession(int yearId)
{
    // The code the station holds (the address, or the address with a suffix
    // when another station on this machine has it); the file when the
    // start-up has none.
    QString code = LoginContext().StationCode;
    if (code.isEmpty()) {
        QFile file(GetTempDir() + QStringLiteral("IpSt.txt"));
        if (!GetTempDir().isEmpty() && file.open(QIODevice::ReadOnly | QIODevice::Text))
            code = QString::fromUtf8(file.readLine()).trimmed();
        else
            MessageDlgPersian(QString(),
                              frmAnsCenterYearText("کاربر گرامي : ") + QLatin1Char('\r')
                                  + frmAnsCenterYearText("کد دستگاه شما مشخص نيست. لطفا با مدير سيستم تماس بگيريد."),
                              mbOK, mtWarning);
    }

    // The existing station data module is used when there is one; otherwise a temporary one is
    // made and destroyed when this method returns.
    std::unique_ptr<TDMAnsSdi> own;
    TDMAnsSdi *sdi = DMAnsSdi;
    if (!sdi) {
        own = std::make_unique<TDMAnsSdi>();
        sdi = own.get();
    }
    QSqlDatabase db = TDMMain::HisDB();
    // When no transaction could be started, the statements still run, but this method neither
    // commits nor rolls them back.
    const bool ownTransaction = db.transaction();
    QString error;
    // The old row for this code is looked up and deleted only when found, and then the new one is
    // inserted. Each step runs only if the steps before it left no error, so the first error is
    // the one reported.
    sdi->QrFindDupStCode->close();
    sdi->QrFindDupStCode->setParam(QStringLiteral("Ar_StationCode"), code);
    if (!sdi->QrFindDupStCode->open())
        error = sdi->QrFindDupStCode->lastError();
    if (error.isEmpty() && !sdi->QrFindDupStCode->isEmpty()) {
        sdi->QrDelInfo->setParam(QStringLiteral("Ar_StationCode"), code);
        if (!sdi->QrDelInfo->execute())
            error = sdi->QrDelInfo->lastError();
    }
    sdi->QrFindDupStCode->close();
    if (error.isEmpty()) {
        sdi->QRSetInfo->setParam(QStringLiteral("Ar_StationCode"), code);
        sdi->QRSetInfo->setParam(QStringLiteral("Ar_User_Ref"), LoginContext().UserId);
        sdi->QRSetInfo->setParam(QStringLiteral("Ar_xYear_Ref"), yearId);
        sdi->QRSetInfo->setParam(QStringLiteral("Ar_StationName"), GetComputerNameStr().left(50));
        if (!sdi->QRSetInfo->execute())
            error = sdi->QRSetInfo->lastError();
    }
    if (ownTransaction) {
        // A commit the server refuses (a check deferred to it, a lost
        // connection) wrote nothing: it is said like any other failure.
        if (error.isEmpty() && !db.commit())
            error = db.lastError().text();
        // Rolls back after a failed statement as well as after a refused commit.
        if (!error.isEmpty())
            db.rollback();
    }
    if (!error.isEmpty()) {
        MessageDlgPersian(QString(), error, mbOK, mtError);
        return false;
    }
    return true;
}
