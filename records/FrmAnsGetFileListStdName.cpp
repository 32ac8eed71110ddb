#include "FrmAnsGetFileListStdName.h"

#include "DataSet.h"
#include "KvpBusy.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MemberImport.h"
#include "MessageDlgPersian.h"
#include "SysUtil.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString G(const char *text) { return QString::fromUtf8(text); }
}

// The open sheet in the grid; the titles upper-cased, with their column
// numbers right after a file is chosen (so the map below can be filled in).
class TSheetTableModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setSheet(const SheetTable *sheet, bool numberTitles)
    {
        beginResetModel();
        m_sheet = sheet;
        m_numbers = numberTitles;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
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
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
            return DateToJalaliStr(v.toDateTime()).remove(RightToLeftMark);
        return m_sheet->text(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (!m_sheet || orientation != Qt::Horizontal)
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::DisplayRole) {
            const QString title = m_sheet->titles.value(section).toUpper();
            return m_numbers ? title + QStringLiteral("(%1)").arg(section + 1) : title;
        }
        if (role == Qt::BackgroundRole)
            return QColor(0xDF, 0xF0, 0xAA);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }

private:
    const SheetTable *m_sheet = nullptr;
    bool m_numbers = false;
};

TFrmAnsGetFileListStdName::TFrmAnsGetFileListStdName(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(G("FrmAnsGetFileListStdName"));
    setWindowTitle(G("دريافت اطلاعات اعضا از فايل"));
    setLayoutDirection(Qt::RightToLeft);
    resize(980, 640);

    qrClassList = new TDataSet(this);
    qrClassList->setObjectName(G("qrClassList"));
    qrClassList->setSql({G("Select *,"), G("(ShakheName||' - '||ReshteName||' - '||PayeName) As DescClass"),
                         G("From vwClass"), G("Where Center_ID = :Ar_Center_Ref"), G("Order By ClassName")});
    tJob = new TDataSet(this);
    tJob->setObjectName(G("tJob"));
    tJob->setSql({G("SELECT JobName FROM vwJobList")});

    auto *layout = new QVBoxLayout(this);

    // The file panel.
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
    m_model = new TSheetTableModel(this);
    DBGrid1->setModel(m_model);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(100);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    layout->addWidget(DBGrid1, 3);

    // The settings and the log.
    PageControl1 = new QTabWidget(this);
    auto *settings = new QWidget(PageControl1);
    auto *settingsRow = new QHBoxLayout(settings);

    auto *map = new QGroupBox(G("ستون هاي فايل"), settings);
    auto *mapGrid = new QGridLayout(map);
    const char *const captions[] = {"كد عضويت ", "نام ", "نام خانوادگي ", "نام پدر", "شناسنامه", "كد ملي", "تاريخ تولد",
                                    "تلفن همراه 1", "تلفن همراه 2", "تلفن همراه 3", "آدرس", "کارت حضور و غياب"};
    const char *const names[] = {"cbCode", "cbName", "cbFamily", "cbFatherName", "cbID", "cbCodeMelli", "cbBirthDate",
                                 "cbMobile1", "cbMobile2", "cbMobile3", "cbAddress", "cbCart"};
    const char *const owners[] = {"", "", "", "", "", "", "", "خودش", "پدر", "مادر", "", ""};
    for (int f = 0; f < 12; ++f) {
        fieldTick[f] = new QCheckBox(G(captions[f]), map);
        fieldTick[f]->setObjectName(G(names[f]));
        fieldTick[f]->setChecked(f < 3);
        fieldTick[f]->setEnabled(f >= 3);   // code, name and family are always read
        fieldColumn[f] = new QSpinBox(map);
        fieldColumn[f]->setObjectName(G("SpinEdit%1").arg(f + 1));
        fieldColumn[f]->setRange(1, 16384);
        fieldColumn[f]->setValue(f + 1);
        const int row = f % 6, col = (f / 6) * 3;
        mapGrid->addWidget(fieldTick[f], row, col);
        mapGrid->addWidget(fieldColumn[f], row, col + 1);
        if (*owners[f])
            mapGrid->addWidget(new QLabel(G(owners[f]), map), row, col + 2);
    }
    settingsRow->addWidget(map, 3);

    auto *kind = new QGroupBox(G("نوع عضويت"), settings);
    auto *kindGrid = new QGridLayout(kind);
    rbStudent = new QRadioButton(G("دانش آموز"), kind);
    rbStudent->setObjectName(G("rbStudent"));
    rbStaff = new QRadioButton(G("پرسنل"), kind);
    rbStaff->setObjectName(G("rbStaff"));
    cbClass = new QComboBox(kind);
    cbClass->setObjectName(G("KvpDBLookupComboBox1"));
    cbJob = new QComboBox(kind);
    cbJob->setObjectName(G("KvpDBLookupComboBox2"));
    cbUpdate = new QCheckBox(G("در صورت وجود کد آپديت شود ؟"), kind);
    cbUpdate->setObjectName(G("cbUpdate"));
    cbPayamResan = new QCheckBox(G("مختص پيام رسان"), kind);
    cbPayamResan->setObjectName(G("cbPayamResan"));
    kindGrid->addWidget(rbStudent, 0, 0);
    kindGrid->addWidget(rbStaff, 0, 1);
    kindGrid->addWidget(new QLabel(G("كلاس :"), kind), 1, 0);
    kindGrid->addWidget(cbClass, 1, 1);
    kindGrid->addWidget(new QLabel(G("شغل :"), kind), 2, 0);
    kindGrid->addWidget(cbJob, 2, 1);
    kindGrid->addWidget(cbUpdate, 3, 0, 1, 2);
    kindGrid->addWidget(cbPayamResan, 4, 0, 1, 2);
    settingsRow->addWidget(kind, 2);

    auto *side = new QVBoxLayout;
    Memo2 = new QPlainTextEdit(settings);
    Memo2->setObjectName(G("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->setPlainText(G("راهنمايي :\n\n1. اولين ركورد فايل ورودي بايد عناوين ستون ها  باشد.\n"
                          "2. تاريخ تولد به شمسي و فرمت آن به صورت \"1350/01/01\" باشد."));
    BitBtn1 = new QPushButton(G("انتقال اطلاعات"), settings);
    BitBtn1->setObjectName(G("BitBtn1"));
    side->addWidget(Memo2);
    side->addWidget(BitBtn1);
    settingsRow->addLayout(side, 2);
    PageControl1->addTab(settings, G("تنظيمات انتقال"));

    Memo1 = new QPlainTextEdit(PageControl1);
    Memo1->setObjectName(G("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setStyleSheet(G("QPlainTextEdit { background: black; color: white; }"));
    Memo1->setPlainText(G("وضعيت :"));
    PageControl1->addTab(Memo1, G("ديباگ"));
    layout->addWidget(PageControl1, 2);

    KvpBusy1 = new TKvpBusy(this);
    KvpBusy1->setMessage1(G("لطفا كمي صبر كنيد ..."));
    KvpBusy1->setMinDuration(300);

    connect(BitBtn2, &QPushButton::clicked, this, &TFrmAnsGetFileListStdName::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmAnsGetFileListStdName::BitBtn1Click);
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(rbStudent, &QRadioButton::toggled, this, [this] { rgPersonTypeClick(); });
    // The class's place in the school (branch - major - grade) as its hint.
    connect(cbClass, &QComboBox::currentIndexChanged, this, [this] {
        cbClass->setToolTip(cbClass->currentData(Qt::UserRole + 1).toString().trimmed());
    });
}

TFrmAnsGetFileListStdName::~TFrmAnsGetFileListStdName() = default;

void TFrmAnsGetFileListStdName::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    KvpBusy1->setAnimationFile(G("DataLR.avi"));
    fillLookups();
    rbStudent->setChecked(true);
    rgPersonTypeClick();
}

void TFrmAnsGetFileListStdName::closeEvent(QCloseEvent *event)
{
    qrClassList->close();
    tJob->close();
    QDialog::closeEvent(event);
}

void TFrmAnsGetFileListStdName::fillLookups()
{
    qrClassList->setParam(G("Ar_Center_Ref"), LoginContext().CenterId);
    cbClass->clear();
    if (qrClassList->open()) {
        for (int r = 0; r < qrClassList->rowCount(); ++r) {
            cbClass->addItem(qrClassList->value(r, G("ClassName")).toString(), qrClassList->value(r, G("Class_Id")));
            cbClass->setItemData(r, qrClassList->value(r, G("DescClass")), Qt::UserRole + 1);
        }
    }
    cbJob->clear();
    if (tJob->open())
        for (int r = 0; r < tJob->rowCount(); ++r)
            cbJob->addItem(tJob->value(r, G("JobName")).toString());
}

void TFrmAnsGetFileListStdName::rgPersonTypeClick()
{
    const bool staff = rbStaff->isChecked();
    cbJob->setEnabled(staff);
    cbClass->setEnabled(!staff);
    cbPayamResan->setVisible(staff);
}

void TFrmAnsGetFileListStdName::BitBtn2Click()
{
    const QString path = QFileDialog::getOpenFileName(this, G("انتخاب فايل"), QString(),
                                                      G("فايل اکسل (*.xls *.xlsx)"));
    if (!path.isEmpty())
        OpenWorkbook(path);
}

bool TFrmAnsGetFileListStdName::OpenWorkbook(const QString &path)
{
    Memo1->setPlainText(G("وضعيت :"));
    ComboBox1->clear();
    m_model->setSheet(nullptr, false);
    if (!m_book.open(path)) {
        // Nothing of a file that cannot be read stays on the window.
        Label88->setText(G("0"));
        Label13->setText(G("0"));
        Label17->setText(G("0"));
        setWindowTitle(G("دريافت اطلاعات اعضا از فايل"));
        MessageDlgPersian(QString(), m_book.problemMessage(), mbOK, mtWarning);
        return false;
    }
    ComboBox1->addItems(m_book.sheetNames());
    ComboBox1->setCurrentIndex(0);
    Label88->setText(QString::number(m_book.sheetCount()));
    setWindowTitle(G("(") + path + G(")"));
    showSheet(true);
    return true;
}

void TFrmAnsGetFileListStdName::ComboBox1Change()
{
    showSheet(false);
}

void TFrmAnsGetFileListStdName::showSheet(bool numberTitles)
{
    const SheetTable &sheet = m_book.sheet(ComboBox1->currentIndex());
    m_model->setSheet(&sheet, numberTitles);
    Label13->setText(QString::number(sheet.rowCount()));
    Label17->setText(QString::number(sheet.columnCount()));
}

void TFrmAnsGetFileListStdName::BitBtn1Click()
{
    const SheetTable &sheet = m_book.sheet(ComboBox1->currentIndex());
    if (sheet.rowCount() == 0) {
        MessageDlgPersian(QString(), G("اطلاعاتي در ليست موجود نيست !"), mbOK, mtWarning);
        return;
    }
    if (!rbStudent->isChecked() && !rbStaff->isChecked()) {
        MessageDlgPersian(QString(), G("نوع عضويت را مشخص نماييد !"), mbOK, mtWarning);
        return;
    }

    TMemberImport run(TDMMain::HisDB());
    for (int f = 0; f < TMemberImport::FieldCount; ++f)
        run.setColumn(TMemberImport::Field(f), fieldColumn[f]->value(), fieldTick[f]->isChecked());
    run.personType = rbStaff->isChecked() ? 1 : 0;
    run.classId = cbClass->currentData().toInt();
    run.jobName = cbJob->currentText();
    run.centerId = LoginContext().CenterId;
    run.updateExisting = cbUpdate->isChecked();
    run.smsOnly = rbStaff->isChecked() && cbPayamResan->isChecked();

    Memo1->setPlainText(G("وضعيت :"));
    KvpBusy1->setProgressMin(0);
    KvpBusy1->setProgressMax(sheet.rowCount());
    KvpBusy1->setProgressPosition(0);
    KvpBusy1->show();
    run.progress = [this](int done, int) {
        KvpBusy1->setProgressPosition(done);
        if (done % 200 == 0)
            QCoreApplication::processEvents();
    };
    const TMemberImport::Outcome outcome = run.execute(sheet);
    KvpBusy1->close();
    Memo1->appendPlainText(run.log().join(QLatin1Char('\n')));

    switch (outcome) {
    case TMemberImport::Done:
        MessageDlgPersian(QString(), G("عمليات با موفقيت خاتمه يافت."), mbOK, mtInformation);
        return;
    case TMemberImport::NothingToRead:
        MessageDlgPersian(QString(), G("اطلاعاتي در ليست موجود نيست !"), mbOK, mtWarning);
        return;
    case TMemberImport::BadColumns:
        PageControl1->setCurrentWidget(Memo1);
        MessageDlgPersian(QString(), G("شماره ستون ها با ستون هاي شيت نمي خواند و اطلاعاتي منتقل نشد.\n"
                                       "شرح آن در صفحه ديباگ آمده است."), mbOK, mtWarning);
        return;
    case TMemberImport::BadRows:
        PageControl1->setCurrentWidget(Memo1);
        MessageDlgPersian(QString(), G("%1 رديف از فايل اشکال دارد و اطلاعاتي منتقل نشد.\n"
                                       "رديف ها در صفحه ديباگ آمده اند.").arg(run.badRowCount()),
                          mbOK, mtWarning);
        return;
    case TMemberImport::DatabaseError:
        PageControl1->setCurrentWidget(Memo1);
        MessageDlgPersian(QString(), (run.failedRow() ? G("اشکال در ذخيره اطلاعات رديف %1 ؛ هيچ اطلاعاتي منتقل نشد.\n")
                                                            .arg(run.failedRow())
                                                      : G("اشکال در ذخيره اطلاعات ؛ هيچ اطلاعاتي منتقل نشد.\n"))
                              + run.databaseError(),
                          mbOK, mtError);
        return;
    }
}
