/*
 * Drives the card-printing, card-number and work-group windows against a throwaway database,
 * checking what each window writes to Ans_Student and Ans_Center and what its PDFs carry.
 * initTestCase must run first: it builds the school hierarchy and members, creates the main data
 * modules, sets the login center and points reports at a temporary program folder holding copied
 * card templates and one photo. Most slots first rewrite KartNumber or Group_Ref themselves, so
 * they do not depend on what an earlier slot left behind. Printed cards are checked by turning
 * PDFs into page pictures with pdftoppm and reading their barcodes with zbarimg, and windows can
 * be saved as pictures along the way.
 */
#include <QtTest>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>

#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmAnsIoaChnageGroupKari.h"
#include "FrmAnsIoaManageKart.h"
#include "FrmAnsIoaPersonPrintKart.h"
#include "FrmAnsIoaPrintKart.h"
#include "AnsMainDM.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "Report.h"
#include "ReportSupport.h"
#include "TestSupport.h"
#include <QProcess>
#include <QTemporaryDir>
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "TestDatabase.h"

namespace {
// Keeps a picture of a window when TELVARINO_SHOT_DIR names a folder.
void shoot(QWidget *w, const QString &name)
{
    // When the variable is unset, nothing is shown or saved, so ordinary runs open no extra
    // windows.
    const QString dir = qEnvironmentVariable("TELVARINO_SHOT_DIR");
    if (dir.isEmpty())
        return;
    // A window not yet on screen is shown first, and pending events are processed so its layout
    // and painting are current when grab() takes the picture.
    if (!w->isVisible())
        w->show();
    QCoreApplication::processEvents();
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
}

// The card-number and group-assignment windows. Fixture: one school with one
// class; students "الف" (code 1201, card 5), "ب" (1202), "پ" (1203) and
// the discharged "ت" (1204, card 7); staff "ج" (code 3001) and the work
// groups 1 "اداري" and 2 "خدمات".
class TstCardWindows : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Becomes the report program folder; it holds pRep templates, the pImage photo, and the page
    // pictures that barcodesOf writes and removes.
    QTemporaryDir programDir;
    // Center_Id of the one school, set in initTestCase and used for the login context, the group
    // window and the xDesc2 check.
    int center = 0;
    // The text lbMin and lbMax show instead of numbers when any active member's card number holds
    // a non-digit, as minMax checks.
    const QString notDigits = QStringLiteral("وجود کاراکتر در کد کارت!");

    // Runs one statement on the default connection; on failure the test is failed with the error
    // text followed by the SQL.
    static void exec(const QString &sql)
    {
        QSqlQuery q;
        if (!q.exec(sql))
            QFAIL(qPrintable(q.lastError().text() + QLatin1Char(' ') + sql));
    }
    // Yields the first column of the first row, or an invalid QVariant when the query fails or
    // returns nothing, so a caller's toInt() gives 0 then.
    static QVariant scalar(const QString &sql)
    {
        QSqlQuery q;
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    static QString kart(const QString &family)
    {
        // COALESCE turns a NULL card into the text NULL, so a cleared number compares as "NULL"
        // and not as an empty string; the family is spliced into the SQL, so only fixture names
        // are passed.
        const QVariant v = scalar(QStringLiteral("SELECT COALESCE(KartNumber, 'NULL') FROM Ans_Student WHERE Family = '%1'").arg(family));
        return v.toString();
    }
    static int rowOf(TDataSet *ds, const QString &family)
    {
        // Linear scan of the window's data set by trimmed Family; -1 when no row matches.
        for (int r = 0; r < ds->rowCount(); ++r)
            if (ds->value(r, QStringLiteral("Family")).toString().trimmed() == family)
                return r;
        return -1;
    }
    static int idOf(const QString &family)
    {
        // Student_Id of the member with this family, or 0 when there is none.
        return scalar(QStringLiteral("SELECT Student_Id FROM Ans_Student WHERE Family = '%1'").arg(family)).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        // Each insert hands its new key back through RETURNING, chaining center, shakhe, reshte,
        // paye and class so every row refers to its parent.
        center = scalar(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('مدرسه') RETURNING Center_Id")).toInt();
        const int shakhe = scalar(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (%1, 'ش') RETURNING Shakhe_Id").arg(center)).toInt();
        const int reshte = scalar(QStringLiteral("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (%1, 'ر') RETURNING Reshte_Id").arg(shakhe)).toInt();
        const int paye = scalar(QStringLiteral("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (%1, 'دهم') RETURNING Paye_Id").arg(reshte)).toInt();
        const int cls = scalar(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (%1, 'الف') RETURNING Class_Id").arg(paye)).toInt();
        // Staff member ج has PersonType 1 and no class; ت is discharged by its OutPutDate. Cards 5
        // and 7 are the ones typedNumbers later collides with.
        exec(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_ref, Center_Ref, KartNumber, OutPutDate) VALUES "
                            "(0, 1201, 'n', 'الف', %1, %2, '5', NULL), (0, 1202, 'n', 'ب', %1, %2, NULL, NULL), "
                            "(0, 1203, 'n', 'پ', %1, %2, NULL, NULL), (0, 1204, 'n', 'ت', %1, %2, '7', '2024-01-01'), "
                            "(1, 3001, 'n', 'ج', NULL, %2, NULL, NULL)").arg(cls).arg(center));
        exec(QStringLiteral("INSERT INTO tbl_GroupKari VALUES (1, 'اداري'), (2, 'خدمات')"));
        // Both data modules get the test object as parent, so they live until the test object goes
        // away.
        new TDMMain(this);
        new TDMAnsMain(this);
        // Sets the center on the login context before any window is opened.
        LoginContext().CenterId = center;
        InstallReportHooks();
        // The card templates in a program folder of the test's own, with one
        // student's photo.
        QVERIFY(programDir.isValid());
        QDir(programDir.path()).mkpath(QStringLiteral("pRep"));
        QDir(programDir.path()).mkpath(QStringLiteral("pImage"));
        // The four card templates come from the real program folder; a failed copy reports the
        // template's name.
        for (const char *t : {"IOKart", "IOKartBack", "IOPrsKart", "IOPrsKartBack"}) {
            const QString name = QStringLiteral("pRep/%1.html").arg(QLatin1String(t));
            QVERIFY2(QFile::copy(TestSupport::programDir() + QLatin1Char('/') + name, programDir.filePath(name)),
                     qPrintable(name));
        }
        // A 60 by 80 picture saved under the code 1201, the code of student الف.
        QImage photo(60, 80, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        QVERIFY(photo.save(programDir.filePath(QStringLiteral("pImage/1201.jpg"))));
        // From here on, reports read templates and photos from the temporary folder.
        TReport::setProgramDir(programDir.path());
    }

    // The barcodes a PDF's pages hold, as zbarimg reads them.
    QStringList barcodesOf(const QString &pdf)
    {
        // pdftoppm renders each page at 300 dpi as a PNG whose name starts with page; a timeout or
        // non-zero exit returns a single marker line, so the caller's comparison fails and shows
        // why.
        QProcess ppm;
        ppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf,
                                                programDir.filePath(QStringLiteral("page"))});
        if (!ppm.waitForFinished(60000) || ppm.exitCode() != 0)
            return {QStringLiteral("pdftoppm failed")};
        QStringList found;
        // Sorted by name; for fewer than ten pages this is page order.
        const QStringList pages = QDir(programDir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
        for (const QString &page : pages) {
            QProcess zbar;
            zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), programDir.filePath(page)});
            zbar.waitForFinished(60000);
            const QString out = QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
            // A page with no readable barcode counts as "-", so the list keeps one entry per page,
            // e.g. "CODE-39:123".
            found << (out.isEmpty() ? QStringLiteral("-") : out);
            // Each page picture is removed, or moved into the temp folder under the PDF's base
            // name when TELVARINO_KEEP_PICTURES is set; either way the next call's page*.png
            // listing sees only its own pages.
            if (qEnvironmentVariableIsEmpty("TELVARINO_KEEP_PICTURES"))
                QFile::remove(programDir.filePath(page));
            else
                QFile::rename(programDir.filePath(page), QDir::temp().filePath(QFileInfo(pdf).baseName() + page));
        }
        return found;
    }

    // Cards of the ticked students: one page each, in family order; the
    // barcode reads back as the card number and is left out for a student
    // without one or when the tick is off.
    void printedCards()
    {
        // الف gets 123, ب none, پ 4567. The list holds three students, so the discharged ت, who
        // keeps card 7, is not among them.
        exec(QStringLiteral("UPDATE Ans_Student SET KartNumber = CASE Family WHEN 'الف' THEN '123' WHEN 'ب' THEN NULL "
                            "WHEN 'پ' THEN '4567' ELSE KartNumber END"));
        // Pick lists free themselves on closing; these live on the stack.
        TFrmAnsIoaPrintKart frm;
        // Without this, close() would delete an object that lives on the stack.
        frm.setAttribute(Qt::WA_DeleteOnClose, false);
        frm.FormShow();
        // Ticks every listed row.
        for (int r = 0; r < frm.listQuery()->rowCount(); ++r)
            frm.gridModel()->setMarked(r, true);
        shoot(&frm, QStringLiteral("TFrmAnsIoaPrintKart"));
        const QString pdf = programDir.filePath(QStringLiteral("front.pdf"));
        QVERIFY(frm.PrintCards(QStringLiteral("IOKart"), 2, pdf));
        // One page per student in family order: الف reads 123, ب has no barcode, پ reads 4567.
        QCOMPARE(barcodesOf(pdf), (QStringList{"CODE-39:123", "-", "CODE-39:4567"}));
        // Nothing ticked now: the same students print again, here without barcodes.
        frm.cbBarcode->setChecked(false);
        const QString back = programDir.filePath(QStringLiteral("back.pdf"));
        QVERIFY(frm.PrintCards(QStringLiteral("IOKartBack"), 2, back));
        QCOMPARE(barcodesOf(back), (QStringList{"-", "-", "-"}));
        // The cards laid out on one thread and on four read the same.
        QStringList byThreads;
        // The same front cards laid out on one and on four threads; the count is set back to 0
        // after the loop.
        for (int threads : {1, 4}) {
            TReport::setLayoutThreads(threads);
            byThreads << programDir.filePath(QStringLiteral("front-%1.pdf").arg(threads));
            QVERIFY(frm.PrintCards(QStringLiteral("IOKart"), 2, byThreads.last()));
        }
        TReport::setLayoutThreads(0);
        // pdfPagesDiffer gives an empty string when the pages match, else a description that
        // QVERIFY2 prints.
        const QString differ = TestSupport::pdfPagesDiffer(byThreads.at(0), byThreads.at(1));
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
        QCOMPARE(TestSupport::pdfPages(byThreads.at(0)), 3);
        // The back text is the school's, kept as it is typed.
        QTest::keyClicks(frm.edBackText, QStringLiteral("ab"));
        QCOMPARE(scalar(QStringLiteral("SELECT xDesc2 FROM Ans_Center WHERE Center_Id = %1").arg(center)).toString(),
                 QStringLiteral("ab"));
        frm.close();

        // The staff member's card becomes 3001, the same as his code.
        exec(QStringLiteral("UPDATE Ans_Student SET KartNumber = '3001' WHERE Family = 'ج'"));
        TFrmAnsIoaPersonPrintKart staffFrm;
        staffFrm.setAttribute(Qt::WA_DeleteOnClose, false);
        staffFrm.show();   // the busy box stands over the shown window
        QVERIFY(QTest::qWaitForWindowExposed(&staffFrm));
        // Only the one staff member is listed.
        QCOMPARE(staffFrm.listQuery()->rowCount(), 1);
        staffFrm.gridModel()->setMarked(0, true);
        const QString staffPdf = programDir.filePath(QStringLiteral("staff.pdf"));
        {
            // No answers are scripted; the empty texts() shows printing raised no message.
            MessageDlgScript::Scope answers;
            QVERIFY(staffFrm.PrintCards(QStringLiteral("IOPrsKart"), 2, staffPdf));
            QCOMPARE(answers.texts(), QStringList());
        }
        QCOMPARE(barcodesOf(staffPdf), QStringList{"CODE-39:3001"});
        shoot(&staffFrm, QStringLiteral("TFrmAnsIoaPersonPrintKart"));
        staffFrm.close();
    }

    // A typed number is stored as the clock matches it, or refused with a
    // message and nothing stored.
    void typedNumbers_data()
    {
        // Each row types into ب's card cell while الف holds 5, ب 9 and the discharged ت 7.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");   // "refused": the old value stays
        QTest::newRow("leading zeros dropped") << "000123" << "123";
        QTest::newRow("blanks trimmed") << " 42 " << "42";
        QTest::newRow("eight digits") << "12345678" << "12345678";
        QTest::newRow("nine digits") << "123456789" << "refused";
        // Stripped of zeros this is 5, which the active member الف holds, so it is refused.
        QTest::newRow("held by an active member") << "0005" << "refused";
        // A number held only by a discharged member may be given again.
        QTest::newRow("held by a discharged member") << "7" << "7";
        // Emptying the cell stores NULL, which kart() reads as "NULL".
        QTest::newRow("emptied") << "" << "NULL";
    }
    void typedNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // The CASE has no ELSE, so پ and ج are set to NULL; every data row starts from the same
        // cards.
        exec(QStringLiteral("UPDATE Ans_Student SET KartNumber = CASE Family WHEN 'الف' THEN '5' WHEN 'ب' THEN '9' "
                            "WHEN 'ت' THEN '7' END"));
        TFrmAnsIoaManageKart frm;
        frm.FormShow();
        const int row = rowOf(frm.qrList, QStringLiteral("ب"));
        QVERIFY(row >= 0);
        // Only the KartNumber column is editable; Family is checked as read-only.
        const QModelIndex cell = frm.model->index(row, frm.model->columnOfField(QStringLiteral("KartNumber")));
        QVERIFY(frm.model->flags(cell) & Qt::ItemIsEditable);
        QVERIFY(!(frm.model->flags(frm.model->index(row, frm.model->columnOfField(QStringLiteral("Family"))))
                  & Qt::ItemIsEditable));
        MessageDlgScript::Scope answers;
        // setData runs the window's checks: a refused value returns false after exactly one
        // message and leaves ب's 9 in place.
        const bool ok = frm.model->setData(cell, typed, Qt::EditRole);
        if (stored == QLatin1String("refused")) {
            QVERIFY(!ok);
            QCOMPARE(answers.texts().size(), 1);
            QCOMPARE(kart(QStringLiteral("ب")), QStringLiteral("9"));
        } else {
            QVERIFY(ok);
            QVERIFY(answers.texts().isEmpty());
            QCOMPARE(kart(QStringLiteral("ب")), stored);
            // The model shows a cleared number as an empty string, not as "NULL".
            QCOMPARE(frm.model->data(cell).toString(), stored == QLatin1String("NULL") ? QString() : stored);
        }
    }

    void minMax()
    {
        // Cards become الف 5, ب 40, پ NULL, the discharged ت X1, and ج 12 by the ELSE. The minimum
        // 5 and maximum 40 show that the numbers compare as numbers (as text, 12 would be
        // smallest) and that NULL and ت's letters are ignored.
        exec(QStringLiteral("UPDATE Ans_Student SET KartNumber = CASE Family WHEN 'الف' THEN '5' WHEN 'ب' THEN '40' "
                            "WHEN 'پ' THEN NULL WHEN 'ت' THEN 'X1' ELSE '12' END"));
        TFrmAnsIoaManageKart frm;
        frm.FormShow();
        // The discharged member's letter does not count.
        QCOMPARE(frm.lbMin->text(), QStringLiteral("5"));
        QCOMPARE(frm.lbMax->text(), QStringLiteral("40"));
        // An empty card counts as 0 for the minimum.
        exec(QStringLiteral("UPDATE Ans_Student SET KartNumber = '' WHERE Family = 'پ'"));
        // The change was made straight in the database, so the labels are refreshed by hand.
        frm.ShowMinMax();
        QCOMPARE(frm.lbMin->text(), QStringLiteral("0"));
        // A letter in an active member's card replaces both labels with the non-digit message.
        exec(QStringLiteral("UPDATE Ans_Student SET KartNumber = '4B' WHERE Family = 'پ'"));
        frm.ShowMinMax();
        QCOMPARE(frm.lbMin->text(), notDigits);
        QCOMPARE(frm.lbMax->text(), notDigits);
    }

    // Numbers follow the order of ticking; a number held outside the
    // selection refuses the whole run before anything is written.
    void automaticNumbering()
    {
        // All cards cleared except ت's 7, then staff ج gets 101, a number outside the selection.
        exec(QStringLiteral("UPDATE Ans_Student SET KartNumber = NULL WHERE Family <> 'ت'"));
        exec(QStringLiteral("UPDATE Ans_Student SET KartNumber = '101' WHERE Family = 'ج'"));
        TFrmAnsIoaManageKart frm;
        frm.FormShow();
        // The tick order پ, الف, ب is not family order; numbers are handed out in this order.
        auto tick = [&] {
            for (const char *f : {"پ", "الف", "ب"})
                frm.model->setMarked(rowOf(frm.qrList, QString::fromUtf8(f)), true);
        };
        tick();
        // Start 100 would give 100, 101 and 102, but 101 is held by the unticked ج.
        frm.edStart->setText(QStringLiteral("100"));
        {
            // Both messages are answered Ok; the second one names the held number 101.
            MessageDlgScript::Scope answers({mrOk, mrOk});
            frm.btnAutoClick();
            QCOMPARE(answers.texts().size(), 2);
            QVERIFY(answers.texts().at(1).contains(QStringLiteral("101")));
        }
        // Nothing was written, and all three ticks remain.
        QCOMPARE(kart(QStringLiteral("پ")), QStringLiteral("NULL"));
        QCOMPARE(frm.model->markedCount(), 3);

        // 200 to 202 are free, so only one message is answered.
        frm.edStart->setText(QStringLiteral("200"));
        {
            MessageDlgScript::Scope answers({mrOk});
            frm.btnAutoClick();
            QCOMPARE(answers.texts().size(), 1);
        }
        QCOMPARE(kart(QStringLiteral("پ")), QStringLiteral("200"));
        QCOMPARE(kart(QStringLiteral("الف")), QStringLiteral("201"));
        QCOMPARE(kart(QStringLiteral("ب")), QStringLiteral("202"));
        // After a successful run the ticks are cleared and lbMax shows the new highest number.
        QCOMPARE(frm.model->markedCount(), 0);
        QCOMPARE(frm.lbMax->text(), QStringLiteral("202"));
    }

    void freeDischarged()
    {
        // The discharged ت again holds 7.
        exec(QStringLiteral("UPDATE Ans_Student SET KartNumber = '7' WHERE Family = 'ت'"));
        TFrmAnsIoaManageKart frm;
        frm.FormShow();
        // Both messages are answered Ok; the second is the success text.
        MessageDlgScript::Scope answers({mrOk, mrOk});
        frm.btnRebuildClick();
        QCOMPARE(answers.texts().value(1), QStringLiteral("عمليات با موفقيت انجام شد."));
        QCOMPARE(kart(QStringLiteral("ت")), QStringLiteral("NULL"));
    }

    // Search boxes: codes as whole numbers, quotes harmless, type filter.
    void search()
    {
        TFrmAnsIoaManageKart frm;
        frm.FormShow();
        // Three students and staff ج.
        QCOMPARE(frm.qrList->rowCount(), 4);   // the discharged member is not listed
        // "120" lists the three students 1201 to 1203; "1e" is no whole number and lists nobody.
        frm.SrchCode->setText(QStringLiteral("120"));
        QCOMPARE(frm.qrList->rowCount(), 3);
        frm.SrchCode->setText(QStringLiteral("1e"));
        QCOMPARE(frm.qrList->rowCount(), 0);
        frm.SrchCode->clear();
        // The quotes are taken as part of the family text, so this always-true condition matches
        // nobody.
        frm.SrchFamily->setText(QStringLiteral("x' OR '1'='1"));
        QCOMPARE(frm.qrList->rowCount(), 0);
        frm.SrchFamily->clear();
        // Type filter index 1 leaves a single member; index 2 is chosen only for the picture.
        frm.cbType->setCurrentIndex(1);
        QCOMPARE(frm.qrList->rowCount(), 1);
        frm.cbType->setCurrentIndex(2);
        shoot(&frm, QStringLiteral("TFrmAnsIoaManageKart"));
        frm.close();
    }

    // Assigning and clearing act on the ticked members of the page shown,
    // all at once; a failure changes none of them.
    void groupAssignment()
    {
        exec(QStringLiteral("UPDATE Ans_Student SET Group_Ref = NULL"));
        TFrmAnsIoaChnageGroupKari frm;
        frm.CenterId = center;
        frm.FormShow();
        // The student page lists the three active students; ت is discharged and ج is staff.
        QCOMPARE(frm.students.query->rowCount(), 3);
        shoot(&frm, QStringLiteral("TFrmAnsIoaChnageGroupKari"));
        frm.students.model->setMarked(rowOf(frm.students.query, QStringLiteral("الف")), true);
        frm.students.model->setMarked(rowOf(frm.students.query, QStringLiteral("ب")), true);
        {
            // One Ok answer for the question asked before the change.
            MessageDlgScript::Scope answers({mrOk});
            frm.ChangeGroup(true);   // no group clicked: the first
        }
        // string_agg by code shows only the two ticked students got group 1.
        QCOMPARE(scalar(QStringLiteral("SELECT string_agg(Family || Group_Ref, ',' ORDER BY Code) FROM Ans_Student "
                                       "WHERE Group_Ref IS NOT NULL")).toString(),
                 QStringLiteral("الف1,ب1"));
        // Ticks are cleared after a successful change.
        QCOMPARE(frm.students.model->markedCount(), 0);

        // The group search matches the start of the group's name.
        frm.students.boxes[4]->setText(QStringLiteral("ادا"));
        QCOMPARE(frm.students.query->rowCount(), 2);
        frm.students.boxes[4]->clear();

        // One member refuses: nobody changes.
        exec(QStringLiteral("CREATE FUNCTION pg_temp.refuse() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN IF NEW.Family = 'ب' THEN RAISE EXCEPTION 'forced'; END IF; RETURN NEW; END $$"));
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Ans_Student FOR EACH ROW EXECUTE FUNCTION pg_temp.refuse()"));
        // Row 1 of the group list is chosen, then all three students are ticked.
        frm.lbGroups->setCurrentRow(1);
        frm.students.all->click();
        QCOMPARE(frm.students.model->markedCount(), 3);
        {
            MessageDlgScript::Scope answers({mrOk});
            frm.ChangeGroup(true);
            // The second message is the failure text.
            QCOMPARE(answers.texts().value(1), QStringLiteral("اشكال در تغيير گروه كاري دانش آموزان !"));
        }
        exec(QStringLiteral("DROP TRIGGER refuse ON Ans_Student"));
        // Nobody ended up in group 2, not even the rows updated before ب.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_Student WHERE Group_Ref = 2")).toInt(), 0);

        // Clearing on the staff page, its own question.
        exec(QStringLiteral("UPDATE Ans_Student SET Group_Ref = 2 WHERE Family = 'ج'"));
        frm.pages->setCurrentIndex(1);
        QCOMPARE(frm.staff.query->rowCount(), 1);
        frm.staff.model->setMarked(0, true);
        {
            MessageDlgScript::Scope answers({mrOk});
            // false clears the group; the one message is the question, with no success message
            // after it.
            frm.ChangeGroup(false);
            QCOMPARE(answers.texts(), QStringList{QStringLiteral("از تغيير گروه كاري اطمينان داريد ؟")});
        }
        QVERIFY(scalar(QStringLiteral("SELECT Group_Ref FROM Ans_Student WHERE Family = 'ج'")).isNull());
        frm.close();
        // The staff list was read again after clearing, so its GroupName is empty.
        QVERIFY(frm.staff.query->value(0, QStringLiteral("GroupName")).toString().isEmpty());
    }
};

QTEST_MAIN(TstCardWindows)
#include "tst_cardwindows.moc"
