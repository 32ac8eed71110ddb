/*
 * Drives the tuition and canteen windows against a real test database, the way office staff would
 * use them. initTestCase builds one chain of records (center, year, branch, field, grade, class,
 * three students, one group with two items) and keeps the ids in fields that every test reads.
 * cleanup runs after each test and empties billed items, cash, cheques, tokens and canteen
 * receipts, so each test starts with nobody billed. Catalogue rows that a test adds itself are
 * deleted by that test. Message boxes are caught by MessageDlgScript::Scope, which records their
 * texts and gives scripted answers. Modal pickers are answered from a zero-delay timer.
 */
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "AnsMainDM.h"
#include "DMSal.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmAnsBoofeJeton.h"
#include "FrmAnsBoofeSetting.h"
#include "FrmAnsJetonReport.h"
#include "FrmSalEntesab.h"
#include "FrmSalPayRollGroup.h"
#include "FrmSalPayRollGroupList.h"
#include "FrmSalRecive.h"
#include "FrmSalSection.h"
#include "FrmSalShahriye.h"
#include "FrmSalTakhsisShahriye.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "Report.h"
#include "ReportSupport.h"
#include "SalGrid.h"
#include "SalInvoice.h"
#include "SalPaymentTab.h"
#include "SalTools.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "SysUtil.h"
#include "TuitionWindows.h"
#include "WindowRegistry.h"

using TestSupport::exec;
using TestSupport::scalar;

namespace {
// All Persian literals in the file go through this one explicit UTF-8 conversion, so they compare
// exactly with the texts the windows show.
QString S(const char *text) { return QString::fromUtf8(text); }

// These are the exact texts that Scope records, and the tests compare them whole. WrongDate is the
// exception: it is only matched as a prefix. If a window's wording changes, these must change with
// it.
const QString Saved = S("اطلاعات با موفقيت ذخيره شد.");
const QString AskDelete = S("آيا حذف رکورد را تاييد مي کنيد ؟");
const QString WrongDate = S("تاريخ وارد شده صحيح نيست.");
const QString NoNumber = S("مبلغ وارد شده عدد نيست.");
const QString NoStudent = S("دانش اموزي انتخاب نشده است !");
const QString Done = S("عمليات با موفقيت انجام شد");

// Reads the first column of a one-value query as an int. The tests use it for row counts.
int count(const QString &sql) { return scalar(sql).toInt(); }

// Ticks every row whose field equals value, so duplicates are all ticked. A value that matches no
// row ticks nothing. The windows' delete and billing buttons act on these ticks.
void markRow(TDataSetModel *model, const QString &field, const QVariant &value)
{
    TDataSet *ds = model->dataSet();
    for (int r = 0; r < ds->rowCount(); ++r)
        if (ds->value(r, field) == value)
            model->setMarked(r, true);
}
}

// The tuition and canteen windows driven as the office uses them, on a real
// database: one school and year, a class with three students ("الف", "ب",
// "پ" by family name), a group "شهريه" with two items.
class TstTuitionWindows : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Becomes TMPDIR for the whole run and also holds the exported statements PDF.
    QTemporaryDir tmp;
    // Keys returned by the inserts in initTestCase. They stay zero if setup fails.
    int center = 0, year = 0, group = 0, item = 0;
    // Kept in insert order: index 0 has family "الف", 1 has "ب", 2 has "پ". Their codes are 1, 2
    // and 3.
    QList<int> students;

    // Runs an INSERT ... RETURNING and reads back the new key.
    int id(const QString &sql) { return scalar(sql).toInt(); }
    // Moves the shared student dataset to a student, so windows that follow the current student
    // show that one. It returns false when the id is not found. The dataset must already be open.
    bool toStudent(int student) { return DMAnsMain->qrStudent->locate(QStringLiteral("Student_Id"), student); }

private Q_SLOTS:
    // The order matters here. TMPDIR is set before the data modules and report hooks are created.
    // The data modules, parented to the test object, are reached afterwards through DMAnsMain and
    // DMSal.
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(tmp.isValid());
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        new TDMMain(this);
        new TDMAnsMain(this);
        new TDMSal(this);
        // Registers the windows by class name so that CreateFormByClass in pictures() can build
        // them.
        registerTuitionWindows();
        InstallReportHooks();
        TReport::setProgramDir(TestSupport::programDir());
        // Each RETURNING key feeds the next parent reference: center, then year, branch, field,
        // grade, class and finally the students.
        center = id(S("INSERT INTO Ans_Center (CenterName) VALUES ('مدرسه نمونه') RETURNING Center_Id"));
        year = id(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, xYearTa, ActiveYear) VALUES (%1, '1403', '1404', 1) "
                                 "RETURNING XYear_Id").arg(center));
        const int shakhe = id(S("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (%1, 'نظري') RETURNING Shakhe_Id").arg(center));
        const int reshte = id(S("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (%1, 'رياضي') RETURNING Reshte_Id").arg(shakhe));
        const int paye = id(S("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (%1, 'اول') RETURNING Paye_Id").arg(reshte));
        const int cls = id(S("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (%1, '101') RETURNING Class_Id").arg(paye));
        // The code is students.size() + 1, taken before the append, which gives 1, 2 and 3.
        for (const char *family : {"الف", "ب", "پ"})
            students << id(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_ref, Center_Ref) "
                             "VALUES (0, %1, 'علي', '%2', %3, %4) RETURNING Student_Id")
                               .arg(students.size() + 1).arg(S(family)).arg(cls).arg(center));
        group = id(S("INSERT INTO Sal_PayRollGroup (PayRollGroupName, xYear_Ref) VALUES ('شهريه', %1) "
                     "RETURNING PayRollGroup_Id").arg(year));
        // The item "شهريه ثابت" has code '10', count 1 and amount 5,000,000. The second item has
        // code '20', count 2 and amount 750,000, so billing the group costs 5,000,000×1 +
        // 750,000×2 = 6,500,000 per student.
        item = id(S("INSERT INTO Sal_PayRoll (PayRollName, xCode, xNo, xAmount, PayRollGroup_Ref) VALUES "
                    "('شهريه ثابت', '10', 1, 5000000, %1) RETURNING PayRoll_Id").arg(group));
        QVERIFY(exec(S("INSERT INTO Sal_PayRoll (PayRollName, xCode, xNo, xAmount, PayRollGroup_Ref) VALUES "
                       "('سرويس', '20', 2, 750000, %1)").arg(group)));
        // Set last, after the data exists. The windows filter by this center and year, which is
        // why the group list holds only this year's groups.
        LoginContext().CenterId = center;
        LoginContext().YearId = year;
        LoginContext().UserId = BuiltInAdminId;
    }

    // Catalogue tables and Ans_BoofeIO are left alone, so their rows carry over between tests.
    // Tests that add groups or items remove them themselves.
    void cleanup()
    {
        QVERIFY(exec(QStringLiteral("DELETE FROM Sal_StdPayRoll; DELETE FROM Sal_Liquid; DELETE FROM Sal_Check; "
                                    "DELETE FROM Ans_Jeton; DELETE FROM Ans_BoofeFishes")));
    }

    // --- the one-item dialog ----------------------------------------------------------------------

    void totalText_data()
    {
        // Each row gives the typed count, the typed amount and the exact text expected in the
        // total box.
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("total");
        QTest::newRow("whole numbers") << "2" << "1500000" << "3,000,000";
        QTest::newRow("a count of 1.5") << "1.5" << "1000" << "1,500";
        // Persian digits and the Persian decimal sign are read as numbers: 1.5 × 2000 = 3,000.
        QTest::newRow("Persian digits and decimal sign") << S("۱٫۵") << S("۲۰۰۰") << "3,000";
        QTest::newRow("thousands separators") << "3" << "1,250,000" << "3,750,000";
        // 0.5 × 3 = 1.5 is shown with two decimals as "1.50", while whole totals carry none.
        QTest::newRow("fractional total") << "0.5" << "3" << "1.50";
        QTest::newRow("no number") << S("دو") << "1000" << "Error";
        QTest::newRow("an empty box") << "" << "1000" << "Error";
    }

    void totalText()
    {
        QFETCH(QString, count);
        QFETCH(QString, amount);
        QFETCH(QString, total);
        // TotalText is static, so the arithmetic is checked without building a window.
        QCOMPARE(TFrmSalEntesab::TotalText(count, amount), total);
    }

    // Billing mode: 1.5 units are billed as typed (a second time too); a
    // count that is no number is refused and nothing is written.
    void oneItemDialogBills()
    {
        // The dialog bills the current student of qrStudent, so that dataset is opened and
        // positioned first.
        QVERIFY(DMAnsMain->qrStudent->open());
        QVERIFY(toStudent(students[0]));
        // Three runs: a valid count, a non-number, then the same valid count again. The final
        // counts show that an identical second bill is written rather than merged.
        for (const QString &typed : {QStringLiteral("1.5"), QStringLiteral("x"), QStringLiteral("1.5")}) {
            TFrmSalEntesab dialog;
            dialog.setMode(1);
            dialog.show();
            QVERIFY(dialog.cbGroup->findText(S("شهريه")) >= 0);
            dialog.cbGroup->setCurrentIndex(dialog.cbGroup->findText(S("شهريه")));
            dialog.cbItem->setCurrentIndex(dialog.cbItem->findText(S("شهريه ثابت")));
            // Choosing the item fills the amount and code from its catalogue row.
            QCOMPARE(dialog.edtxAmount->text(), QStringLiteral("5000000"));
            QCOMPARE(dialog.edtRollCode->text(), QStringLiteral("10"));
            dialog.edtxNo->setText(typed);
            // Declared inside the loop, so texts() holds only the messages from this click.
            MessageDlgScript::Scope answers;
            QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
            // A refused count keeps the dialog open, and the total box shows the same "Error" that
            // TotalText gives.
            if (typed == QLatin1String("x")) {
                QCOMPARE(answers.texts(), QStringList{S("تعداد وارد شده عدد نيست.")});
                QVERIFY(dialog.isVisible());
                QCOMPARE(dialog.edtTotal->text(), QStringLiteral("Error"));
            } else {
                QVERIFY(answers.texts().isEmpty());
                QVERIFY(!dialog.isVisible());
                QCOMPARE(dialog.PayRoll_Id, item);
            }
        }
        // Both valid runs wrote a row with xNo stored as 1.5, not rounded. Together with the total
        // count of 2, this shows the refused run wrote nothing.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sal_StdPayRoll WHERE Student_Ref = %1 AND xNo = 1.5 "
                                      "AND xAmount = 5000000 AND PayRoll_Ref = %2").arg(students[0]).arg(item)), 2);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sal_StdPayRoll")), 2);
        DMAnsMain->qrStudent->close();
    }

    // Typing a code selects the group's item with exactly that code.
    void oneItemDialogLocatesByCode()
    {
        TFrmSalEntesab dialog;
        // Mode 2 is used here. This test checks only how code and item follow each other, and that
        // cancelling returns no item.
        dialog.setMode(2);
        dialog.show();
        dialog.cbGroup->setCurrentIndex(dialog.cbGroup->findText(S("شهريه")));
        dialog.edtRollCode->clear();
        QTest::keyClicks(dialog.edtRollCode, QStringLiteral("20"));
        // Typing "20" moves the item box to the item with that code.
        QCOMPARE(dialog.cbItem->currentText(), S("سرويس"));
        dialog.edtRollCode->clear();
        QTest::keyClicks(dialog.edtRollCode, QStringLiteral("99"));
        // keyClicks does not move focus away, so editingFinished is emitted by hand. With no item
        // coded "99", the box falls back to the current item's code, "20".
        dialog.edtRollCode->editingFinished();
        QCOMPARE(dialog.edtRollCode->text(), QStringLiteral("20"));
        QTest::mouseClick(dialog.BitBtn2, Qt::LeftButton);
        // BitBtn2 closes the dialog and leaves PayRoll_Id at 0.
        QCOMPARE(dialog.PayRoll_Id, 0);
    }

    // --- groups, items, regions, picker ---------------------------------------------------------------

    // A name the year already has, and an item without a title, are refused
    // with a message and the row stays in edit as typed.
    void catalogueRefusals()
    {
        TFrmSalPayRollGroup window;
        window.show();
        // qrPayRollGroup holds this year's groups. Only the fixture group exists at the start.
        TDataSet *groups = DMSal->qrPayRollGroup;
        QCOMPARE(groups->rowCount(), 1);
        {
            MessageDlgScript::Scope answers;
            QVERIFY(groups->append());
            groups->setValue(QStringLiteral("PayRollGroupName"), S("شهريه"));
            // The duplicate name is refused. Save returns false and the row stays pending with the
            // typed name, so renaming it and saving again succeeds.
            QVERIFY(!window.GroupGrid->Save());
            QCOMPARE(answers.texts(), QStringList{S("نام اين گروه شهريه در سال جاري تکراري است.")});
            QCOMPARE(groups->state(), TDataSet::Edit);
            QCOMPARE(groups->value(QStringLiteral("PayRollGroupName")).toString(), S("شهريه"));
            groups->setValue(QStringLiteral("PayRollGroupName"), S("اردو"));
            QVERIFY(window.GroupGrid->Save());
        }
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sal_PayRollGroup WHERE xYear_Ref = %1").arg(year)), 2);
        // The new group is current: an item without a title is refused.
        TDataSet *items = DMSal->qrPayRoll;
        // The group just saved is current, and it has no items yet.
        QVERIFY(items->isEmpty());
        {
            MessageDlgScript::Scope answers;
            QVERIFY(items->append());
            // Column 2 of the item grid is the count: the Persian digit "۲" is stored as xNo 2.0,
            // as the check below shows.
            QVERIFY(window.ItemGrid->model()->setData(window.ItemGrid->model()->index(0, 2), QStringLiteral("۲")));
            QVERIFY(!window.ItemGrid->Save());
            QCOMPARE(answers.texts(), QStringList{S("عنوان شهريه را وارد کنيد.")});
            QCOMPARE(items->state(), TDataSet::Edit);
            items->setValue(QStringLiteral("PayRollName"), S("اتوبوس"));
            QVERIFY(window.ItemGrid->Save());
        }
        QCOMPARE(scalar(S("SELECT xNo FROM Sal_PayRoll WHERE PayRollName = 'اتوبوس'")).toDouble(), 2.0);
        window.close();
        // cleanup does not touch the catalogue, so the group and item made here are removed by
        // hand.
        QVERIFY(exec(S("DELETE FROM Sal_PayRoll WHERE PayRollName = 'اتوبوس'; "
                       "DELETE FROM Sal_PayRollGroup WHERE PayRollGroupName = 'اردو'")));

        TFrmSalSection regions;
        regions.show();
        MessageDlgScript::Scope answers;
        // The same region name twice. The first save goes through, and the second is refused with
        // a single message, leaving one row in the table.
        for (const char *name : {"شمال", "شمال"}) {
            QVERIFY(DMSal->qrSection->append());
            DMSal->qrSection->setValue(QStringLiteral("SectionName"), S(name));
            regions.Grid->Save();
        }
        QCOMPARE(answers.texts(), QStringList{S("اين منطقه سکونت قبلا تعريف شده است.")});
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sal_Section")), 1);
        // Both calls are made so the refused pending row does not stay in the shared DMSal dataset
        // for later tests.
        DMSal->qrSection->cancel();
        DMSal->qrSection->cancelUpdates();
        regions.close();
    }

    // The picker lists the year's groups holding the typed text (the yeh and
    // keh forms alike, a quote harmless) and returns 0 when left.
    void groupPicker()
    {
        // Together with the fixture group, the year now has three groups.
        QVERIFY(exec(S("INSERT INTO Sal_PayRollGroup (PayRollGroupName, xYear_Ref) VALUES ('کتاب', %1), ('اياب', %1)").arg(year)));
        TFrmSalPayRollGroupList picker;
        picker.show();
        // Sorted, so the comparisons do not depend on the order the query returns.
        auto names = [&] {
            QStringList out;
            for (int r = 0; r < DMSal->qrPayRollGroupList->rowCount(); ++r)
                out << DMSal->qrPayRollGroupList->value(r, QStringLiteral("PayRollGroupName")).toString();
            out.sort();
            return out;
        };
        QCOMPARE(names().size(), 3);
        // "ب" occurs in both added names, so both are listed, but "شهريه" is not.
        picker.edtGroupName->setText(S("ب"));
        QCOMPARE(names(), (QStringList{S("اياب"), S("کتاب")}));
        // Typed with the Arabic keh, yet it finds the name stored with the Persian keh.
        picker.edtGroupName->setText(S("كتاب"));   // Arabic keh
        QCOMPARE(names(), QStringList{S("کتاب")});
        // Quote-laden text is matched as plain text. It finds nothing and raises no error.
        picker.edtGroupName->setText(QStringLiteral("a' OR '1'='1"));
        QCOMPARE(names(), QStringList());
        picker.edtGroupName->clear();
        QCOMPARE(names().size(), 3);
        QTest::mouseClick(picker.BitBtn2, Qt::LeftButton);
        // Leaving with BitBtn2 returns group id 0.
        QCOMPARE(picker.PayRollGroup_Id, 0);
        QVERIFY(exec(S("DELETE FROM Sal_PayRollGroup WHERE PayRollGroupName IN ('کتاب', 'اياب')")));
    }

    // --- the receipt window ----------------------------------------------------------------------------

    // A receipt with an impossible date or an amount that is no number is
    // refused and stays in edit; mended, it is saved with the year's number
    // and the totals follow.
    void receiptRefusesWrongInput()
    {
        // One bill of 2 × 5,000,000 gives the 10,000,000 shown as the billed total, so the total
        // is count times amount.
        QVERIFY(exec(QStringLiteral("INSERT INTO Sal_StdPayRoll (xYear_Ref, Student_Ref, xNo, xAmount) VALUES (%1, %2, 2, 5000000)")
                         .arg(year).arg(students[1])));
        TFrmSalRecive window;
        window.show();
        QVERIFY(toStudent(students[1]));
        QCOMPARE(window.lbPayRollAmount->text(), QStringLiteral("10,000,000"));
        TSalPaymentTab *cash = window.TabLiquid;
        // BtnNew puts the cash tab into Insert and flips the buttons: Save is enabled and New is
        // disabled.
        QTest::mouseClick(cash->BtnNew, Qt::LeftButton);
        QCOMPARE(cash->query()->state(), TDataSet::Insert);
        QVERIFY(cash->BtnSave->isEnabled());
        QVERIFY(!cash->BtnNew->isEnabled());
        // Persian digits with thousands separators are accepted as an amount.
        cash->edAmount->setText(S("۳,۰۰۰,۰۰۰"));
        cash->dateA->setText(QStringLiteral("1402/07/31"));   // the seventh month has 30 days
        {
            MessageDlgScript::Scope answers;
            QTest::mouseClick(cash->BtnSave, Qt::LeftButton);
            QCOMPARE(answers.texts().size(), 1);
            // Compared by prefix because the date message may carry more text after WrongDate.
            QVERIFY(answers.texts().first().startsWith(WrongDate));
        }
        QCOMPARE(cash->query()->state(), TDataSet::Insert);
        // The date is now valid and only the trailing letter is wrong, so the only message is
        // NoNumber.
        cash->edAmount->setText(QStringLiteral("3000000x"));
        cash->dateA->setText(QStringLiteral("1402/07/30"));
        {
            MessageDlgScript::Scope answers;
            QTest::mouseClick(cash->BtnSave, Qt::LeftButton);
            QCOMPARE(answers.texts(), QStringList{NoNumber});
        }
        // Neither refused save wrote a row.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sal_Liquid")), 0);
        cash->edAmount->setText(S("۳,۰۰۰,۰۰۰"));
        {
            MessageDlgScript::Scope answers;
            QTest::mouseClick(cash->BtnSave, Qt::LeftButton);
            QCOMPARE(answers.texts(), QStringList{Saved});
        }
        QCOMPARE(cash->query()->state(), TDataSet::Browse);
        // The first receipt of the year gets number 1.
        QCOMPARE(cash->edRow->text(), QStringLiteral("1"));
        QCOMPARE(scalar(QStringLiteral("SELECT Str_MiladiToShamsiStr(xDateRec) FROM Sal_Liquid")).toString(),
                 QStringLiteral("1402/07/30"));
        // Received 3,000,000, so the remainder is 10,000,000 − 3,000,000 = 7,000,000.
        QCOMPARE(window.lbRecAmount->text(), QStringLiteral("3,000,000"));
        QCOMPARE(window.lbRemainAmount->text(), QStringLiteral("7,000,000"));

        // A bounced cheque is no money received; an empty date is no date.
        window.PageControl1->setCurrentWidget(window.TabCheck);
        TSalPaymentTab *cheques = window.TabCheck;
        QTest::mouseClick(cheques->BtnNew, Qt::LeftButton);
        cheques->edAmount->setText(QStringLiteral("2000000"));
        cheques->cbStatus->setCurrentText(TDMSal::CheckBounced());
        // A blank masked date is saved as NULL, not refused.
        cheques->dateA->setText(BlankDateMask());
        {
            MessageDlgScript::Scope answers;
            QTest::mouseClick(cheques->BtnSave, Qt::LeftButton);
            QCOMPARE(answers.texts(), QStringList{Saved});
        }
        QVERIFY(scalar(QStringLiteral("SELECT xCheckDate IS NULL FROM Sal_Check")).toBool());
        QCOMPARE(cheques->edRow->text(), QStringLiteral("1"));
        // The bounced 2,000,000 cheque is saved but leaves the received total at 3,000,000.
        QCOMPARE(window.lbRecAmount->text(), QStringLiteral("3,000,000"));

        // Edited, the receipt keeps its number.
        window.PageControl1->setCurrentWidget(window.TabLiquid);
        QTest::mouseClick(cash->BtnEdit, Qt::LeftButton);
        // Raising the amount to 3,500,000 changes the remainder to 10,000,000 − 3,500,000 =
        // 6,500,000, while the receipt number stays 1.
        cash->edAmount->setText(QStringLiteral("3500000"));
        {
            MessageDlgScript::Scope answers;
            QTest::mouseClick(cash->BtnSave, Qt::LeftButton);
        }
        QCOMPARE(cash->edRow->text(), QStringLiteral("1"));
        QCOMPARE(window.lbRemainAmount->text(), QStringLiteral("6,500,000"));
        window.close();
    }

    // "حذف" deletes the ticked rows, all or none: a refused row keeps the
    // others; nothing ticked does nothing.
    void receiptDeletesTickedRows()
    {
        // Three cash rows of 100, 200 and 300 for the third student.
        for (int i = 0; i < 3; ++i)
            QVERIFY(exec(QStringLiteral("INSERT INTO Sal_Liquid (xYear_Ref, Student_Ref, xAmount, xIsLiquid) VALUES (%1, %2, %3, 1)")
                             .arg(year).arg(students[2]).arg(100 * (i + 1))));
        TFrmSalRecive window;
        window.show();
        QVERIFY(toStudent(students[2]));
        TSalPaymentTab *cash = window.TabLiquid;
        QCOMPARE(cash->query()->rowCount(), 3);
        {
            MessageDlgScript::Scope answers;
            // With nothing ticked, no question is asked and no message appears.
            QTest::mouseClick(cash->BtnDelete, Qt::LeftButton);
            QVERIFY(answers.texts().isEmpty());
        }
        markRow(cash->model(), QStringLiteral("xAmount"), 100.0);
        markRow(cash->model(), QStringLiteral("xAmount"), 300.0);
        // This temporary trigger refuses to delete the 300 row, so the delete of the ticked 100
        // and 300 fails partway.
        QVERIFY(exec(QStringLiteral(
            "CREATE FUNCTION pg_temp.keep() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF OLD.xAmount = 300 THEN RAISE EXCEPTION 'kept'; END IF; RETURN OLD; END $$; "
            "CREATE TRIGGER keep BEFORE DELETE ON Sal_Liquid FOR EACH ROW EXECUTE FUNCTION pg_temp.keep()")));
        {
            // mrYes answers the confirmation. Two texts are expected: the question, then the error
            // from the refused delete.
            MessageDlgScript::Scope answers({mrYes});
            QTest::mouseClick(cash->BtnDelete, Qt::LeftButton);
            QCOMPARE(answers.texts().size(), 2);
            QCOMPARE(answers.texts().first(), AskDelete);
        }
        // All three rows remain, so the 100 row's delete did not stand without the other. The
        // ticks are cleared anyway.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sal_Liquid")), 3);
        QCOMPARE(cash->model()->markedCount(), 0);
        // The trigger is dropped. The function lives in pg_temp, which is session-scoped.
        QVERIFY(exec(QStringLiteral("DROP TRIGGER keep ON Sal_Liquid")));
        markRow(cash->model(), QStringLiteral("xAmount"), 100.0);
        markRow(cash->model(), QStringLiteral("xAmount"), 300.0);
        {
            MessageDlgScript::Scope answers({mrYes});
            QTest::mouseClick(cash->BtnDelete, Qt::LeftButton);
        }
        // With the trigger gone, 100 and 300 are deleted, leaving the 200 row, which is now the
        // received total.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sal_Liquid")), 1);
        QCOMPARE(cash->query()->rowCount(), 1);
        QCOMPARE(window.lbRecAmount->text(), QStringLiteral("200"));
        window.close();
    }

    // --- allocation ------------------------------------------------------------------------------------

    // The allocation window: a group billed to the ticked students (and
    // again: nothing twice), then to everybody when nobody is ticked; a
    // group without items is refused; one item with the dialog's 1.5 units.
    void allocationWindow()
    {
        // A group with no items, used to trigger the refusal.
        const int empty = id(S("INSERT INTO Sal_PayRollGroup (PayRollGroupName, xYear_Ref) VALUES ('خالي', %1) "
                               "RETURNING PayRollGroup_Id").arg(year));
        TFrmSalTakhsisShahriye window;
        window.show();
        // Answers the picker (or the one-item dialog) once it is up.
        auto choose = [](std::function<void(QWidget *)> act) {
            QTimer::singleShot(0, [act] {
                QWidget *modal = QApplication::activeModalWidget();
                QVERIFY(modal);
                act(modal);
            });
        };
        // Positions the picker's list on the wanted group, then calls Choose, as a user's pick
        // would.
        auto pickGroup = [&](int wanted) {
            choose([wanted](QWidget *modal) {
                auto *picker = qobject_cast<TFrmSalPayRollGroupList *>(modal);
                QVERIFY(picker);
                QVERIFY(DMSal->qrPayRollGroupList->locate(QStringLiteral("PayRollGroup_Id"), wanted));
                picker->Choose();
            });
        };
        // Only the second student is ticked. After a run the ticks are cleared, so run 1 ticks
        // again before billing the same group.
        markRow(window.gridModel(), QStringLiteral("Student_Id"), students[1]);
        for (int run = 0; run < 2; ++run) {
            if (run == 1)
                markRow(window.gridModel(), QStringLiteral("Student_Id"), students[1]);
            MessageDlgScript::Scope answers;
            pickGroup(group);
            QTest::mouseClick(window.BtnGroup, Qt::LeftButton);
            QCOMPARE(answers.texts(), QStringList{S("عمليات با موفقيت به پايان رسيد")});
            QCOMPARE(window.gridModel()->markedCount(), 0);
        }
        // Two rows: one student times two items. The second run added nothing.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sal_StdPayRoll")), 2);
        {
            MessageDlgScript::Scope answers;
            pickGroup(group);
            QTest::mouseClick(window.BtnGroup, Qt::LeftButton);
        }
        // With nobody ticked, all three students are billed. That is 3 × 2 = 6 rows, and the
        // existing 2 are not doubled.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sal_StdPayRoll")), 6);
        {
            MessageDlgScript::Scope answers;
            pickGroup(empty);
            QTest::mouseClick(window.BtnGroup, Qt::LeftButton);
            QCOMPARE(answers.texts(), QStringList{S("گروه شهريه انتخابي فاقد عناوين شهريه مي باشد")});
        }
        // The table is emptied so the one-item case below can be counted on its own.
        QVERIFY(exec(QStringLiteral("DELETE FROM Sal_StdPayRoll")));
        markRow(window.gridModel(), QStringLiteral("Student_Id"), students[2]);
        {
            MessageDlgScript::Scope answers;
            // The one-item dialog is filled in and its OK handler is called directly, inside the
            // modal loop.
            choose([](QWidget *modal) {
                auto *dialog = qobject_cast<TFrmSalEntesab *>(modal);
                QVERIFY(dialog);
                dialog->cbGroup->setCurrentIndex(dialog->cbGroup->findText(S("شهريه")));
                dialog->cbItem->setCurrentIndex(dialog->cbItem->findText(S("سرويس")));
                dialog->edtxNo->setText(QStringLiteral("1.5"));
                dialog->BitBtn1Click();
            });
            QTest::mouseClick(window.BtnItem, Qt::LeftButton);
            QCOMPARE(answers.texts(), QStringList{Done});
        }
        // One row for the third student, with count 1.5 and the item's amount 750,000.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sal_StdPayRoll WHERE Student_Ref = %1 AND xNo = 1.5 "
                                      "AND xAmount = 750000").arg(students[2])), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sal_StdPayRoll")), 1);
        window.close();
        QVERIFY(exec(QStringLiteral("DELETE FROM Sal_PayRollGroup WHERE PayRollGroup_Id = %1").arg(empty)));
    }


    // The student's items window: an amount typed and left pending is saved
    // when moving to the next student; "قبلي" on the first stays there.
    void studentItemsWindow()
    {
        // The group is billed to every student, so each has both items. The student items window
        // then shows 2 rows.
        QVERIFY(exec(QStringLiteral("SELECT Sal_BillGroup(%1, %2, '{}', %3)").arg(year).arg(center).arg(group)));
        QVERIFY(DMAnsMain->qrStudent->open());
        // The first student in qrStudent's order is the one named "الف".
        QVERIFY(DMAnsMain->qrStudent->first());
        TFrmSalShahriye window;
        window.show();
        QCOMPARE(window.lbFamily->text(), S("الف"));
        QCOMPARE(DMSal->qrStdPayRoll->rowCount(), 2);
        QVERIFY(DMSal->qrStdPayRoll->locate(QStringLiteral("PayRollName"), S("سرويس")));
        // Column 2 here is the amount. The edit is left pending, and moving to the next student
        // saves it.
        QVERIFY(window.Grid->model()->setData(window.Grid->model()->index(DMSal->qrStdPayRoll->currentRow(), 2),
                                              QStringLiteral("800000")));
        QTest::mouseClick(window.BtnNext, Qt::LeftButton);
        QCOMPARE(window.lbFamily->text(), S("ب"));
        QCOMPARE(scalar(S("SELECT p.xAmount FROM Sal_StdPayRoll p JOIN Sal_PayRoll i ON i.PayRoll_Id = p.PayRoll_Ref "
                          "WHERE i.PayRollName = 'سرويس' AND p.Student_Ref = %1").arg(students[0])).toDouble(), 800000.0);
        // The first click goes back from "ب" to "الف". The second, already on the first student,
        // stays there.
        QTest::mouseClick(window.BtnPrior, Qt::LeftButton);
        QTest::mouseClick(window.BtnPrior, Qt::LeftButton);
        QCOMPARE(window.lbFamily->text(), S("الف"));
        QCOMPARE(DMSal->qrStdPayRoll->rowCount(), 2);
        window.close();
        DMAnsMain->qrStudent->close();
    }

    // The statement of the ticked students: one page per student; nobody
    // ticked: the whole school.
    void statements()
    {
        // Every student is billed with the group. PayRollTotal is 5,000,000×1 + 750,000×2 =
        // 6,500,000.
        QVERIFY(exec(QStringLiteral("SELECT Sal_BillGroup(%1, %2, '{}', %3)").arg(year).arg(center).arg(group)));
        TSalInvoice invoice;
        // Two student ids give two pages. The empty list below prints all three students.
        QVERIFY(invoice.Prepare(QStringLiteral("SalAllFactor.fr3"), {students[0], students[2]}));
        QCOMPARE(invoice.students()->rowCount(), 2);
        QCOMPARE(invoice.students()->value(0, QStringLiteral("PayRollTotal")).toDouble(), 6500000.0);
        QCOMPARE(invoice.report()->pageCount(), 2);
        QVERIFY(invoice.Prepare(QStringLiteral("SalAllFactor.fr3"), {}));
        QCOMPARE(invoice.report()->pageCount(), 3);
        const QString pdf = tmp.filePath(QStringLiteral("statements.pdf"));
        QVERIFY(invoice.report()->exportPdf(pdf));
        // The size check makes sure the exported file holds more than an empty PDF.
        QVERIFY(QFileInfo(pdf).size() > 1000);
        QVERIFY(invoice.Prepare(QStringLiteral("SalFactor.fr3"), {students[1]}));
        QCOMPARE(invoice.report()->pageCount(), 1);
    }

    // --- canteen ---------------------------------------------------------------------------------------

    // Nobody ticked: a message and no token; ticked students get the week's
    // tokens (Thursday and Friday off by default) and the grid shows them.
    void issuingTokens()
    {
        TFrmAnsBoofeJeton window;
        window.show();
        // DayOff[5] and DayOff[6] are ticked by default and DayOff[0] is not.
        QVERIFY(window.DayOff[5]->isChecked() && window.DayOff[6]->isChecked() && !window.DayOff[0]->isChecked());
        // The Shamsi dates come from the database's own conversion. 2024-03-23 is a Saturday and
        // 2024-03-29 the Friday after.
        const QString sat = scalar(QStringLiteral("SELECT Str_MiladiToShamsiStr('2024-03-23')")).toString();
        const QString fri = scalar(QStringLiteral("SELECT Str_MiladiToShamsiStr('2024-03-29')")).toString();
        window.DateAz->setText(sat);
        window.DateTa->setText(fri);
        {
            MessageDlgScript::Scope answers;
            QTest::mouseClick(window.BtnJeton, Qt::LeftButton);
            QCOMPARE(answers.texts(), QStringList{NoStudent});
        }
        QVERIFY(toStudent(students[0]));
        // Two students, each with 7 days minus 2 days off, gives 5 tokens each, so 10 rows.
        markRow(window.gridModel(), QStringLiteral("Student_Id"), students[0]);
        markRow(window.gridModel(), QStringLiteral("Student_Id"), students[1]);
        {
            MessageDlgScript::Scope answers;
            QTest::mouseClick(window.BtnJeton, Qt::LeftButton);
            QCOMPARE(answers.texts(), QStringList{Done});
        }
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Ans_Jeton")), 10);
        // The token grid then lists 5 rows, one student's week, starting on Saturday.
        QCOMPARE(window.qrJeton->rowCount(), 5);
        QCOMPARE(window.qrJeton->value(0, QStringLiteral("Rooz")).toString(), S("شنبه"));
        QCOMPARE(window.gridModel()->markedCount(), 0);
        window.close();
    }

    // The token list: the class box narrows it; the ticked tokens are
    // deleted together and a used token's receipt stays.
    void tokenList()
    {
        // The first student gets tokens for two days and the second for one day, 3 tokens in all.
        QVERIFY(exec(QStringLiteral("SELECT sp_CreateJeton(%1, '2024-03-23', '2024-03-24', %3, 0,0,0,0,0,0,0), "
                                    "sp_CreateJeton(%2, '2024-03-23', '2024-03-23', %3, 0,0,0,0,0,0,0)")
                         .arg(students[0]).arg(students[1]).arg(year)));
        // A canteen entry for the first student on the first day. The test expects it to leave one
        // row in Ans_BoofeFishes, which deleting the token does not remove.
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_BoofeIO (Student_Ref, xDate, xTime) VALUES (%1, Str_MiladiToShamsiStr('2024-03-23'), '12:00')")
                         .arg(students[0])));
        TFrmAnsJetonReport window;
        window.show();
        QCOMPARE(window.qrJeton->rowCount(), 3);
        window.SrchClass->setText(QStringLiteral("999"));
        QCOMPARE(window.qrJeton->rowCount(), 0);
        // "10" matches class "101", so the class box matches part of the name.
        window.SrchClass->setText(QStringLiteral("10"));
        QCOMPARE(window.qrJeton->rowCount(), 3);
        // The family filter narrows the list to the first student's 2 tokens.
        window.SrchFamily->setText(S("الف"));
        QCOMPARE(window.qrJeton->rowCount(), 2);
        window.model()->markAll();
        {
            // mrOk answers the delete confirmation.
            MessageDlgScript::Scope answers({mrOk});
            QTest::mouseClick(window.BtnDelete, Qt::LeftButton);
            QCOMPARE(answers.texts(), QStringList{AskDelete});
        }
        QCOMPARE(window.qrJeton->rowCount(), 0);
        // Only the second student's token remains. The used token's receipt is still there.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Ans_Jeton")), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Ans_BoofeFishes")), 1);
        window.close();
    }

    // The receipt template reads the sample receipt's columns.
    void canteenReceipt()
    {
        QVERIFY(exec(QStringLiteral("SELECT sp_CreateJeton(%1, '2024-03-23', '2024-03-23', %2, 0,0,0,0,0,0,0)")
                         .arg(students[2]).arg(year)));
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_BoofeIO (Student_Ref, xDate, xTime) VALUES (%1, Str_MiladiToShamsiStr('2024-03-23'), '12:00')")
                         .arg(students[2])));
        TDataSet sample;
        // SampleSql is expected to return the single receipt just made for the third student.
        sample.setSql(TFrmAnsBoofeSetting::SampleSql());
        QVERIFY2(sample.open(), qPrintable(sample.lastError()));
        QCOMPARE(sample.rowCount(), 1);
        QCOMPARE(sample.value(QStringLiteral("rooz")).toString(), S("شنبه"));
        TReport report;
        report.addDataset(QStringLiteral("FrxReport"), &sample);
        QVERIFY(report.loadTemplate(QStringLiteral("BoofeFish.fr3")));
        QCOMPARE(report.pageCount(), 1);
        const QString html = report.document()->toPlainText();
        // The rendered page must contain the student's family name and the receipt's Shamsi date.
        // On failure the whole text is printed.
        QVERIFY2(html.contains(S("پ")) && html.contains(sample.value(QStringLiteral("xDate_shamsi")).toString()),
                 qPrintable(html));
    }

    // Every window as a user sees it, when a folder for pictures is named.
    void pictures()
    {
        // Pictures are taken only when this variable names a folder. Otherwise the test is
        // skipped.
        const QString dir = qEnvironmentVariable("TELVARINO_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("TELVARINO_SHOT_DIR names no folder");
        QVERIFY(exec(QStringLiteral("SELECT Sal_BillGroup(%1, %2, '{}', %3)").arg(year).arg(center).arg(group)));
        // Sample data so the windows and reports have rows to show: bills, one cash receipt and a
        // week of tokens.
        QVERIFY(exec(QStringLiteral("INSERT INTO Sal_Liquid (xYear_Ref, Student_Ref, xAmount, xIsLiquid, xDateRec, xDocNo) "
                                    "VALUES (%1, %2, 3000000, 1, '2024-03-23', '12')").arg(year).arg(students[0])));
        QVERIFY(exec(QStringLiteral("SELECT sp_CreateJeton(%1, '2024-03-23', '2024-03-29', %2, 0,0,0,0,0,1,1)")
                         .arg(students[0]).arg(year)));
        const QStringList classes{"TFrmSalPayRollGroup", "TFrmSalSection", "TFrmSalPayRollGroupList", "TFrmSalRecive",
                                  "TFrmSalTakhsisShahriye", "TFrmSalEntesab", "TFrmAnsBoofeJeton", "TFrmAnsJetonReport",
                                  "TFrmAnsBoofeSetting"};
        for (const QString &name : classes) {
            // Windows are built through the registry filled in initTestCase. unique_ptr deletes
            // each one after its picture.
            std::unique_ptr<QWidget> w(CreateFormByClass(name, nullptr));
            QVERIFY(w);
            w->show();
            // The short wait lets layout and painting finish before grab().
            QTest::qWait(50);
            QVERIFY(w->grab().save(dir + u'/' + name + QStringLiteral(".png")));
            w->close();
        }
        // The student items window follows the current student, so qrStudent is opened before it
        // is shown.
        QVERIFY(DMAnsMain->qrStudent->open());
        TFrmSalShahriye items;
        items.show();
        QTest::qWait(50);
        QVERIFY(items.grab().save(dir + QStringLiteral("/TFrmSalShahriye.png")));
        items.close();
        TSalInvoice invoice;
        QVERIFY(invoice.Prepare(QStringLiteral("SalAllFactor.fr3"), {}));
        QVERIFY(invoice.report()->exportPdf(dir + QStringLiteral("/SalAllFactor.pdf")));
        TDataSet sample;
        sample.setSql(TFrmAnsBoofeSetting::SampleSql());
        // This canteen entry gives the sample query a receipt row to print.
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_BoofeIO (Student_Ref, xDate, xTime) VALUES (%1, Str_MiladiToShamsiStr('2024-03-23'), '12:00')")
                         .arg(students[0])));
        QVERIFY(sample.open());
        TReport fish;
        fish.addDataset(QStringLiteral("FrxReport"), &sample);
        QVERIFY(fish.loadTemplate(QStringLiteral("BoofeFish.fr3")));
        QVERIFY(fish.exportPdf(dir + QStringLiteral("/BoofeFish.pdf")));
    }
};

QTEST_MAIN(TstTuitionWindows)
#include "tst_tuitionwindows.moc"
