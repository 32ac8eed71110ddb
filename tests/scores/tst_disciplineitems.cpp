/*
 * Qt Test suite that drives the discipline-item list window, its definition dialog and its picker
 * against one test database. initTestCase seeds three items, one event on "T1", and an empty
 * prompt file under pEnzebat in a temporary program folder. The slots run in declaration order and
 * share the database. deleteRefusedWhileEventsExist removes "G1", which pickerSearch then no
 * longer finds. definitionSavesTheKind adds "N9" and "P9".
 */
#include "../records/RecordsFixture.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DisciplineWindows.h"
#include "FrmAnsEnzebatDef.h"
#include "FrmAnsEnzebatList.h"
#include "FrmAnsEnzebatSelect.h"
#include "KvpEditBox.h"
#include "KvpDBEdit.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTableView>

using namespace RecordsFixture;

// Two undesirable items ("تاخير" with an event, "غيبت" without) and one
// desirable item; pEnzebat holds the prompt of "T1" only.
class TstDisciplineItems : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Temporary program folder; ProgramFolder points at it, so prompt lookup sees only the file
    // made in initTestCase.
    QTemporaryDir program;
    // Expected text of the error dialog when the database refuses the delete; compared with the
    // last message NDeleteClick shows.
    const QString deleteFailed = QStringLiteral("اشكال در حذف اطلاعات ") + QLatin1Char('\n')
                                 + QStringLiteral("ركورد جاري داراي اطلاعات در جداول ديگر مي باشد.");

    // The condition is pasted into the SQL as it is, so callers pass only literal conditions; the
    // default TRUE counts every item.
    static int items(const QString &where = QStringLiteral("TRUE"))
    {
        return scalar(QStringLiteral("SELECT count(*) FROM Ans_Enzebat WHERE ") + where).toInt();
    }
    // Compares trimmed codes because the list returns them padded (see the prompt check in
    // kindsAndPromptColours), and marks every matching row.
    static void markCode(TFrmAnsEnzebatList *w, const QString &code)
    {
        TDataSet *ds = w->listQuery();
        for (int r = 0; r < ds->rowCount(); ++r)
            if (ds->value(r, QStringLiteral("Code")).toString().trimmed() == code)
                w->gridModel()->setMarked(r, true);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(program.isValid());
        // cleanupTestCase resets this to an empty path.
        ProgramFolder::setPath(program.path());
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("pEnzebat")));
        // The name is lower case while the code is "T1", so the prompt check shows that the lookup
        // ignores case; an empty file is enough because only its existence is checked.
        QFile prompt(program.filePath(QStringLiteral("pEnzebat/t1.WAV")));
        QVERIFY(prompt.open(QIODevice::WriteOnly));
        prompt.close();
        startStation(this);
        registerDisciplineWindows();
        // Type 0 is undesirable and 1 desirable: kindsAndPromptColours counts one desirable row
        // and two undesirable rows.
        QVERIFY(TestSupport::exec("INSERT INTO Ans_Enzebat (Code, xDesc, Score, NumEghmaz, Type, IO) VALUES "
                                  "('T1', 'تاخير', 1, 2, 0, 1), ('G1', 'غيبت', 2, 0, 0, 0), ('M1', 'همكاري', 1, NULL, 1, 0)"));
        // The event is tied to T1 through a SELECT on its code, so T1 has dependent data and its
        // delete is refused.
        const int member = insertId(QStringLiteral("INSERT INTO Ans_Student (Code, Name, Family) VALUES (7, 'a', 'b') RETURNING Student_Id"));
        QVERIFY(TestSupport::exec(QStringLiteral("INSERT INTO Ans_StdEnzebat (Student_Ref, Enz_Ref, xDate) "
                                                 "SELECT %1, Enz_Id, '2025-10-01' FROM Ans_Enzebat WHERE Code = 'T1'").arg(member)));
    }
    void cleanupTestCase() { ProgramFolder::setPath(QString()); }

    // The window opens on the desirable kind (one row, M1); switching the radio requeries to the
    // two undesirable rows and changes ReportName with it.
    void kindsAndPromptColours()
    {
        QPointer<TFrmAnsEnzebatList> w = new TFrmAnsEnzebatList;
        showWindow(w.data());
        QVERIFY(w->rbMatlub->isChecked());
        QCOMPARE(w->listQuery()->rowCount(), 1);
        QCOMPARE(w->ReportName, QStringLiteral("EnzebatMatlubList"));
        w->rbNaMatlub->click();
        QCOMPARE(w->listQuery()->rowCount(), 2);
        QCOMPARE(w->ReportName, QStringLiteral("EnzebatNaMatlubList"));
        QVERIFY(w->prompts().exists(QStringLiteral("T1        ")));   // char(10) code, file name of any case
        QVERIFY(!w->prompts().exists(QStringLiteral("G1")));
        shoot(w.data(), QStringLiteral("enzebatlist"));
        w->close();
    }

    // The database refuses an item with events; the list says so and keeps it.
    void deleteRefusedWhileEventsExist()
    {
        QPointer<TFrmAnsEnzebatList> w = new TFrmAnsEnzebatList;
        showWindow(w.data());
        w->rbNaMatlub->click();
        markCode(w.data(), QStringLiteral("T1"));
        {
            // Two answers: one for the delete question and one for the error dialog that follows.
            MessageDlgScript::Scope scope({int(mrOk), int(mrOk)});
            w->NDeleteClick();
            QCOMPARE(scope.texts().last(), deleteFailed);
        }
        // T1 survives the refused delete.
        QCOMPARE(items(QStringLiteral("Code = 'T1'")), 1);
        markCode(w.data(), QStringLiteral("G1"));
        {
            // A single answer is enough because deleting G1 raises no error.
            MessageDlgScript::Scope scope({int(mrOk)});
            w->NDeleteClick();
            QCOMPARE(scope.texts().size(), 1);   // the question only
        }
        // G1 is gone for the rest of the run, so pickerSearch expects only T1 and M1.
        QCOMPARE(items(QStringLiteral("Code = 'G1'")), 0);
        w->close();
    }

    // Both kinds, found by title (either form of yeh and keh) and code; typed
    // quotes are searched for, never run.
    void pickerSearch_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("expected");
        // With both boxes empty, T1 (undesirable) comes before M1 (desirable).
        QTest::newRow("all, undesirable first") << "" << "" << QStringList{"تاخير", "همكاري"};
        QTest::newRow("Persian keh finds Arabic") << "همکاری" << "" << QStringList{"همكاري"};
        QTest::newRow("code part") << "" << "T" << QStringList{"تاخير"};
        // The quote is searched as text: the query stays active and matches nothing.
        QTest::newRow("quote") << "ت'" << "" << QStringList{};
    }
    void pickerSearch()
    {
        QFETCH(QString, title);
        QFETCH(QString, code);
        QFETCH(QStringList, expected);
        // Typing into a search box requeries qrItems; the isActive check shows that no input broke
        // the SQL.
        TFrmAnsEnzebatSelect picker;
        picker.SrchTitle->setText(title);
        picker.SrchCode->setText(code);
        QVERIFY(picker.qrItems->isActive());
        QStringList got;
        for (int r = 0; r < picker.qrItems->rowCount(); ++r)
            got << picker.qrItems->value(r, QStringLiteral("xDesc")).toString();
        // "غيبت" is gone by now (deleted above); items added below have other titles.
        got.removeIf([](const QString &t) { return t == QStringLiteral("مورد تازه"); });
        QCOMPARE(got, expected);
        if (!expected.isEmpty()) {
            // Accept takes the current row, the first one after the search, so its title and a
            // positive id are reported.
            picker.Accept();
            QCOMPARE(picker.SelectedTitle, expected.first());
            QVERIFY(picker.SelectedId > 0);
        }
    }

    // A new item takes the kind of the list; the attendance box counts for
    // undesirable items only.
    void definitionSavesTheKind_data()
    {
        QTest::addColumn<bool>("undesirable");
        QTest::addColumn<int>("io");
        QTest::newRow("undesirable, attendance") << true << 1;
        QTest::newRow("desirable: the box is hidden") << false << 0;
    }
    void definitionSavesTheKind()
    {
        QFETCH(bool, undesirable);
        QFETCH(int, io);
        // Each data row uses its own code, so each lookup below finds exactly one row.
        const QString code = undesirable ? QStringLiteral("N9") : QStringLiteral("P9");
        QPointer<TFrmAnsEnzebatList> w = new TFrmAnsEnzebatList;
        showWindow(w.data());
        if (undesirable)
            w->rbNaMatlub->click();
        // The callback must be registered before NInsertClick, which opens the dialog.
        whenShown<TFrmAnsEnzebatDef>([&](TFrmAnsEnzebatDef *d) {
            QCOMPARE(d->cbIO->isVisible(), undesirable);
            QCOMPARE(d->lbScore->text(), undesirable ? QStringLiteral("نمره منفي") : QStringLiteral("نمره مثبت"));
            retype(d->edCode, code);
            // The prompt file name follows the typed code, with a ".Wav" suffix.
            QVERIFY(d->lbFileName->text().endsWith(code + QStringLiteral(".Wav")));
            retype(d->edDesc, QStringLiteral("مورد تازه"));
            retype(d->edScore, QStringLiteral("2"));
            if (undesirable)
                d->cbIO->setChecked(true);
            // An empty scope absorbs any message the save shows.
            MessageDlgScript::Scope scope;
            d->BtnSaveClick();
            d->close();
        });
        w->NInsertClick();
        QCOMPARE(scalar(QStringLiteral("SELECT Type FROM Ans_Enzebat WHERE Code = ?"), {code}).toInt(), undesirable ? 0 : 1);
        // A desirable item stores IO 0 because its attendance box is hidden.
        QCOMPARE(scalar(QStringLiteral("SELECT IO FROM Ans_Enzebat WHERE Code = ?"), {code}).toInt(), io);
        w->close();
    }
};

QTEST_MAIN(TstDisciplineItems)
#include "tst_disciplineitems.moc"
