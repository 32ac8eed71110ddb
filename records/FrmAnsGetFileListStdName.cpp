/*
 * Imports members from a sheet. The constructor builds twelve field ticks, each with its column
 * number, the member-kind buttons, the class and job lists and two options, and places them in the
 * sheet window's settings boxes. The first show fills the lists for the login center and selects
 * student. BitBtn1Click checks that there is a sheet with rows and a member kind. It then hands
 * the column map and the choices to TMemberImport and runs it with the window's progress. It
 * passes the import log to finishRun and reports the outcome, turning to the debug page for the
 * failures explained there.
 */
#include "FrmAnsGetFileListStdName.h"

#include "DataSet.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MemberImport.h"
#include "MessageDlgPersian.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {
// All Persian text is held as UTF-8 literals; G turns each one into a QString.
QString G(const char *text) { return QString::fromUtf8(text); }

QString noClassText()
{
    return G("كلاس دانش آموزان انتخاب نشده است و اطلاعاتي منتقل نشد.\n"
             "ابتدا كلاس را تعريف كنيد (اطلاعات پايه) و در «كلاس :» انتخاب نماييد.");
}
}

TFrmAnsGetFileListStdName::TFrmAnsGetFileListStdName(QWidget *parent)
    : TSheetWindow(G("دريافت اطلاعات اعضا از فايل"),
                   G("راهنمايي :\n\n1. اولين ركورد فايل ورودي بايد عناوين ستون ها  باشد.\n"
                     "2. تاريخ تولد به شمسي و فرمت آن به صورت \"1350/01/01\" باشد."),
                   parent)
{
    setObjectName(G("FrmAnsGetFileListStdName"));
    setHelpPage(G("Paye_StudentDef.html"));

    qrClassList = new TDataSet(this);
    qrClassList->setObjectName(G("qrClassList"));
    qrClassList->setSql({G("Select *,"), G("(ShakheName||' - '||ReshteName||' - '||PayeName) As DescClass"),
                         G("From vwClass"), G("Where Center_ID = :Ar_Center_Ref"), G("Order By ClassName")});
    tJob = new TDataSet(this);
    tJob->setObjectName(G("tJob"));
    tJob->setSql({G("SELECT JobName FROM vwJobList")});

    auto *map = new QGroupBox(G("ستون هاي فايل"), this);
    auto *mapGrid = new QGridLayout(map);
    const char *const captions[] = {"كد عضويت ", "نام ", "نام خانوادگي ", "نام پدر", "شناسنامه", "كد ملي", "تاريخ تولد",
                                    "تلفن همراه 1", "تلفن همراه 2", "تلفن همراه 3", "آدرس", "کارت حضور و غياب"};
    const char *const names[] = {"cbCode", "cbName", "cbFamily", "cbFatherName", "cbID", "cbCodeMelli", "cbBirthDate",
                                 "cbMobile1", "cbMobile2", "cbMobile3", "cbAddress", "cbCart"};
    // Only the three mobile fields have an owner label, saying whose phone the column holds.
    const char *const owners[] = {"", "", "", "", "", "", "", "خودش", "پدر", "مادر", "", ""};
    // Index f is passed to the import as TMemberImport::Field(f), so the position in these arrays
    // is the field the column is read for.
    for (int f = 0; f < 12; ++f) {
        fieldTick[f] = new QCheckBox(G(captions[f]), map);
        fieldTick[f]->setObjectName(G(names[f]));
        // Code, name and family start ticked and cannot be unticked; the other nine start
        // unticked.
        fieldTick[f]->setChecked(f < 3);
        fieldTick[f]->setEnabled(f >= 3);   // code, name and family are always read
        fieldColumn[f] = new QSpinBox(map);
        fieldColumn[f]->setObjectName(G("SpinEdit%1").arg(f + 1));
        fieldColumn[f]->setRange(1, 16384);
        // By default field f is read from column f + 1, so code is column 1 and address column 11.
        fieldColumn[f]->setValue(f + 1);
        // Fields 0 to 5 fill the first band of grid columns 0 to 2, and fields 6 to 11 the second
        // band of columns 3 to 5. For example, f = 7 gives row 1: tick in column 3, spin box in 4
        // and owner label in 5.
        const int row = f % 6, col = (f / 6) * 3;
        mapGrid->addWidget(fieldTick[f], row, col);
        mapGrid->addWidget(fieldColumn[f], row, col + 1);
        if (*owners[f])
            mapGrid->addWidget(new QLabel(G(owners[f]), map), row, col + 2);
    }
    addSettingsBox(map, 3);

    auto *kind = new QGroupBox(G("نوع عضويت"), this);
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
    addSettingsBox(kind, 2);

    // The two buttons share a parent and exclude each other, so any change of kind toggles
    // rbStudent; this one handler covers both directions.
    connect(rbStudent, &QRadioButton::toggled, this, [this] { rgPersonTypeClick(); });
    // The class's place in the school (branch - major - grade) as its hint.
    connect(cbClass, &QComboBox::currentIndexChanged, this, [this] {
        // The text shown is the DescClass that fillLookups stores in the role UserRole + 1.
        cbClass->setToolTip(cbClass->currentData(Qt::UserRole + 1).toString().trimmed());
    });
}

TFrmAnsGetFileListStdName::~TFrmAnsGetFileListStdName() = default;

void TFrmAnsGetFileListStdName::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show fills the lists and resets the kind; later shows keep what the office
    // chose.
    if (m_shown)
        return;
    m_shown = true;
    fillLookups();
    rbStudent->setChecked(true);
    rgPersonTypeClick();
}

void TFrmAnsGetFileListStdName::closeEvent(QCloseEvent *event)
{
    // The combos keep their copied items, so closing the lookup datasets leaves the lists usable.
    qrClassList->close();
    tJob->close();
    QDialog::closeEvent(event);
}

void TFrmAnsGetFileListStdName::fillLookups()
{
    // The center parameter is bound before every open, so it follows the current login.
    qrClassList->setParam(G("Ar_Center_Ref"), LoginContext().CenterId);
    cbClass->clear();
    if (qrClassList->open()) {
        for (int r = 0; r < qrClassList->rowCount(); ++r) {
            // The class id is the item's data, which BitBtn1Click reads as classId. Item r lines
            // up with row r because the list was cleared and one item is added per row.
            cbClass->addItem(qrClassList->value(r, G("ClassName")).toString(), qrClassList->value(r, G("Class_Id")));
            cbClass->setItemData(r, qrClassList->value(r, G("DescClass")), Qt::UserRole + 1);
        }
    }
    cbJob->clear();
    // Jobs are listed by name only, and the import receives that name text.
    if (tJob->open())
        for (int r = 0; r < tJob->rowCount(); ++r)
            cbJob->addItem(tJob->value(r, G("JobName")).toString());
}

void TFrmAnsGetFileListStdName::rgPersonTypeClick()
{
    const bool staff = rbStaff->isChecked();
    // Staff get a job and students a class. The SMS-only option is shown for staff only, but it
    // keeps its tick while hidden.
    cbJob->setEnabled(staff);
    cbClass->setEnabled(!staff);
    cbPayamResan->setVisible(staff);
}

void TFrmAnsGetFileListStdName::BitBtn1Click()
{
    const SheetTable *sheet = currentSheet();
    // A missing or empty sheet stops the import before anything is run.
    if (!sheet || sheet->rowCount() == 0) {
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
    // With an empty class list, currentData is invalid and toInt gives 0.
    run.classId = cbClass->currentData().toInt();
    run.jobName = cbJob->currentText();
    run.centerId = LoginContext().CenterId;
    run.updateExisting = cbUpdate->isChecked();
    // The hidden SMS-only tick counts only for staff, so a tick left over from a staff choice does
    // not reach a student import.
    run.smsOnly = rbStaff->isChecked() && cbPayamResan->isChecked();

    // The progress is sized to the sheet's row count. The log is handed on whatever the outcome.
    run.progress = startRun(sheet->rowCount());
    const TMemberImport::Outcome outcome = run.execute(*sheet);
    finishRun(run.log());

    switch (outcome) {
    case TMemberImport::Done:
        MessageDlgPersian(QString(), G("عمليات با موفقيت خاتمه يافت."), mbOK, mtInformation);
        return;
    case TMemberImport::NothingToRead:
        MessageDlgPersian(QString(), G("اطلاعاتي در ليست موجود نيست !"), mbOK, mtWarning);
        return;
    case TMemberImport::BadColumns:
        // Failures with detail in the log turn to the debug page first, so the office sees the
        // reasons beside the message.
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
    case TMemberImport::NoClass:
        // Students need a class: without one they would be written into no
        // list at all. A school without classes is told what to do first.
        MessageDlgPersian(QString(), noClassText(), mbOK, mtWarning);
        return;
    case TMemberImport::DatabaseError:
        PageControl1->setCurrentWidget(Memo1);
        // A failed row of 0 means no row number is known, and the message leaves the number out.
        // The database's error text is added either way.
        MessageDlgPersian(QString(), (run.failedRow() ? G("اشکال در ذخيره اطلاعات رديف %1 ؛ هيچ اطلاعاتي منتقل نشد.\n")
                                                            .arg(run.failedRow())
                                                      : G("اشکال در ذخيره اطلاعات ؛ هيچ اطلاعاتي منتقل نشد.\n"))
                              + run.databaseError(),
                          mbOK, mtError);
        return;
    }
}
