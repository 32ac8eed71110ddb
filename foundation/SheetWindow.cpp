/*
 * Builds the shared window for importing rows from a workbook: a file panel, a grid fed by
 * TSheetGridModel, a tab widget holding the settings page and the log, and a busy box. Choosing a
 * file goes through OpenWorkbook, which empties the combo box, the grid and the log, then fills in
 * the sheet names and shows the first sheet with numbered titles. Picking another sheet in the
 * combo box shows it without numbers. A descendant wraps its transfer in startRun and finishRun:
 * the first empties the log, shows the progress bar and returns the progress callback; the second
 * closes the busy box and appends the run's log lines.
 */
#include "SheetWindow.h"

#include "HelpViewer.h"
#include "KvpBusy.h"
#include "MessageDlgPersian.h"
#include "SysUtil.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Reads a literal as UTF-8, so the Persian labels in this source become the right QString
// characters.
QString G(const char *text) { return QString::fromUtf8(text); }
}

// The open sheet in the grid: titles upper-cased with their column numbers
// right after a file is chosen (so the settings can be filled in), or the
// first record's text.
class TSheetGridModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;
    // The sheet is not owned; it points into the window's workbook, and null empties the grid. The
    // reset bracket makes the views ask for the row and column counts again.
    void setSheet(const SheetTable *sheet, bool numberTitles, bool firstRecordTitles)
    {
        beginResetModel();
        m_sheet = sheet;
        m_numbers = numberTitles;
        m_firstRecord = firstRecordTitles;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The table is flat, so any valid parent has no children.
        return parent.isValid() || !m_sheet ? 0 : m_sheet->rowCount();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_sheet ? 0 : m_sheet->columnCount();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_sheet || role != Qt::DisplayRole)
            return {};
        // Date cells read as the Jalali dates the office knows them by.
        const QVariant v = m_sheet->value(index.row(), index.column());
        // Any RightToLeftMark characters are stripped from the converted date, so the cell holds
        // only the date text.
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
            return DateToJalaliStr(v.toDateTime()).remove(RightToLeftMark);
        return m_sheet->text(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (!m_sheet || orientation != Qt::Horizontal)
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::DisplayRole) {
            // Numbered titles take precedence over first-record titles. Example: section 2 with
            // the title "code" and numbers on shows "CODE(3)". In first-record mode, row 0 is
            // still counted and shown as a data row.
            if (m_firstRecord && !m_numbers)
                return m_sheet->text(0, section);
            // value() gives an empty title for a section beyond the list of titles.
            const QString title = m_sheet->titles.value(section).toUpper();
            return m_numbers ? title + QStringLiteral("(%1)").arg(section + 1) : title;
        }
        // Only the horizontal header is coloured and centred; the vertical header keeps Qt's
        // defaults.
        if (role == Qt::BackgroundRole)
            return QColor(223, 240, 170);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }

private:
    const SheetTable *m_sheet = nullptr;
    bool m_numbers = false;
    bool m_firstRecord = false;
};

TSheetWindow::TSheetWindow(const QString &caption, const QString &note, QWidget *parent)
    : QDialog(parent)
    , m_caption(caption)
{
    setWindowTitle(caption);
    setLayoutDirection(Qt::RightToLeft);
    resize(980, 640);
    // The lambda reads m_helpPage when F1 is pressed, so a page set with setHelpPage after
    // construction still applies.
    auto *help = new QAction(this);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    addAction(help);
    connect(help, &QAction::triggered, this, [this] { ShowHelpPage(this, m_helpPage); });
    auto *layout = new QVBoxLayout(this);

    auto *filePanel = new QGroupBox(G("اطلاعات فايل"), this);
    auto *fileRow = new QHBoxLayout(filePanel);
    BitBtn2 = new QPushButton(G("انتخاب فايل ..."), filePanel);
    BitBtn2->setObjectName(G("BitBtn2"));
    ComboBox1 = new QComboBox(filePanel);
    ComboBox1->setObjectName(G("ComboBox1"));
    ComboBox1->setToolTip(G("انتخاب شيت جهت نمايش اطلاعات"));
    ComboBox1->setMinimumWidth(160);
    Label88 = new QLabel(G("0"), filePanel);
    Label13 = new QLabel(G("0"), filePanel);
    Label17 = new QLabel(G("0"), filePanel);
    fileRow->addWidget(BitBtn2);
    fileRow->addWidget(new QLabel(G("انتخاب شيت"), filePanel));
    fileRow->addWidget(ComboBox1);
    fileRow->addSpacing(12);
    fileRow->addWidget(new QLabel(G("تعداد شيت :"), filePanel));
    fileRow->addWidget(Label88);
    fileRow->addSpacing(12);
    fileRow->addWidget(new QLabel(G("تعداد رکورد :"), filePanel));
    fileRow->addWidget(Label13);
    fileRow->addSpacing(12);
    fileRow->addWidget(new QLabel(G("تعداد فيلد :"), filePanel));
    fileRow->addWidget(Label17);
    fileRow->addStretch();
    layout->addWidget(filePanel);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(G("DBGrid1"));
    m_model = new TSheetGridModel(this);
    DBGrid1->setModel(m_model);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(100);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    // The grid takes 3 parts of the spare height against the tabs' 2.
    layout->addWidget(DBGrid1, 3);

    PageControl1 = new QTabWidget(this);
    auto *settings = new QWidget(PageControl1);
    // Kept so that addSettingsBox can insert boxes into this row ahead of the note column.
    m_settingsRow = new QHBoxLayout(settings);
    auto *side = new QVBoxLayout;
    Memo2 = new QPlainTextEdit(settings);
    Memo2->setObjectName(G("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->setPlainText(note);
    BitBtn1 = new QPushButton(G("انتقال اطلاعات"), settings);
    BitBtn1->setObjectName(G("BitBtn1"));
    side->addWidget(Memo2);
    side->addWidget(BitBtn1);
    m_settingsRow->addLayout(side, 2);
    PageControl1->addTab(settings, G("تنظيمات انتقال"));

    Memo1 = new QPlainTextEdit(PageControl1);
    Memo1->setObjectName(G("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setStyleSheet(G("QPlainTextEdit { background: black; color: white; }"));
    Memo1->setPlainText(G("وضعيت :"));
    PageControl1->addTab(Memo1, G("ديباگ"));
    layout->addWidget(PageControl1, 2);

    KvpBusy1 = new TKvpBusy(this);
    KvpBusy1->setAnimationFile(G("DataLR.avi"));
    KvpBusy1->setMessage1(G("لطفا كمي صبر كنيد ..."));
    KvpBusy1->setMinDuration(300);

    connect(BitBtn2, &QPushButton::clicked, this, &TSheetWindow::BitBtn2Click);
    // BitBtn1Click is pure virtual, so the lambda dispatches to the descendant's override. The
    // activated signal fires only on user picks, not on setCurrentIndex.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
}

TSheetWindow::~TSheetWindow() = default;

void TSheetWindow::addSettingsBox(QWidget *box, int stretch)
{
    // The box is placed at count() - 1, which keeps the note and transfer column last. The first
    // box lands at index 0, the second at index 1, after the first.
    box->setParent(m_settingsRow->parentWidget());
    m_settingsRow->insertWidget(m_settingsRow->count() - 1, box, stretch);
}

const SheetTable *TSheetWindow::currentSheet() const
{
    // This relies on the combo entries being in the same order as the workbook's sheets, as
    // OpenWorkbook adds them.
    if (m_book.sheetCount() == 0)
        return nullptr;
    return &m_book.sheet(ComboBox1->currentIndex());
}

void TSheetWindow::BitBtn2Click()
{
    const QString path = QFileDialog::getOpenFileName(this, G("انتخاب فايل"), QString(),
                                                      G("فايل اکسل (*.xls *.xlsx)"));
    // A cancelled dialog returns an empty path and changes nothing.
    if (!path.isEmpty())
        OpenWorkbook(path);
}

bool TSheetWindow::OpenWorkbook(const QString &path)
{
    Memo1->setPlainText(G("وضعيت :"));
    ComboBox1->clear();
    // The model is detached before m_book.open, so it never reads a sheet of the workbook being
    // replaced.
    m_model->setSheet(nullptr, false, false);
    if (!m_book.open(path)) {
        // Nothing of a file that cannot be read stays on the window.
        Label88->setText(G("0"));
        Label13->setText(G("0"));
        Label17->setText(G("0"));
        setWindowTitle(m_caption);
        MessageDlgPersian(QString(), m_book.problemMessage(), mbOK, mtWarning);
        return false;
    }
    ComboBox1->addItems(m_book.sheetNames());
    // A programmatic change emits no activated signal, so the first sheet is shown directly below.
    ComboBox1->setCurrentIndex(0);
    Label88->setText(QString::number(m_book.sheetCount()));
    setWindowTitle(G("(") + path + G(")"));
    showSheet(true);
    return true;
}

void TSheetWindow::ComboBox1Change()
{
    showSheet(false);
}

void TSheetWindow::showSheet(bool numberTitles)
{
    const SheetTable *sheet = currentSheet();
    if (!sheet)
        return;
    // firstRecordTitles is read at each show, so changing it takes effect at the next sheet shown.
    m_model->setSheet(sheet, numberTitles, firstRecordTitles);
    Label13->setText(QString::number(sheet->rowCount()));
    Label17->setText(QString::number(sheet->columnCount()));
}

std::function<void(int, int)> TSheetWindow::startRun(int rows)
{
    Memo1->setPlainText(G("وضعيت :"));
    KvpBusy1->setProgressMin(0);
    KvpBusy1->setProgressMax(rows);
    KvpBusy1->setProgressPosition(0);
    KvpBusy1->show();
    // The callback captures this, so it must not be called after the window is gone. The total
    // argument is ignored. Events are processed on every 100th row, so done = 200 repaints and
    // done = 250 does not.
    return [this](int done, int) {
        KvpBusy1->setProgressPosition(done);
        if (done % 100 == 0)
            QCoreApplication::processEvents();
    };
}

void TSheetWindow::finishRun(const QStringList &log)
{
    KvpBusy1->close();
    // An empty log leaves the log page as startRun left it.
    if (!log.isEmpty())
        Memo1->appendPlainText(log.join(QLatin1Char('\n')));
}
