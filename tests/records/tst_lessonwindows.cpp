/*
 * Drives the exam windows, the lesson catalogue windows and the grade-lesson assignment windows
 * against a database built in initTestCase. It checks three things: the rows held by the shared
 * queries on DMAnsMain, the messages recorded through MessageDlgScript, and what lands in the
 * tables. initTestCase must run first, because every later slot reads the ids, files and rows it
 * creates and deletes whatever it adds itself. cleanup runs after each slot, dropping any refusing
 * trigger and calling closeAllQueries. Modal definition windows are driven inside whenShown
 * callbacks, which run while the list's button call is still on the stack, so code after that call
 * sees the window already closed.
 */
#include "DataSetModel.h"
#include "DMSal.h"
#include "FrmAnsAzmoonDef.h"
#include "FrmAnsAzmoonList.h"
#include "FrmAnsLessonColDef.h"
#include "FrmAnsLessonColList.h"
#include "FrmAnsLessonDef.h"
#include "FrmAnsLessonList.h"
#include "KvpDBEdit.h"
#include "KvpDBLookupComboBox.h"
#include "KvpEditBox.h"
#include "MarkGridModel.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "RecordsFixture.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "SoundDevice.h"
#include "WaveFixture.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

using namespace RecordsFixture;

// Exams, the lesson catalogue and the lessons of a grade on a real
// database. A temporary program folder holds prompt files whose names differ
// from the codes in letter case ("E12.WAV", "l100.wav"). The login's school
// teaches the high-school level only; its grade "اول" has the lesson L100.
// Playback goes through a stand-in sound card.
class TstLessonWindows : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // tmp becomes TMPDIR for the code under test; program is the folder handed to ProgramFolder,
    // holding the pExamName and pLesson prompt folders.
    QTemporaryDir tmp, program;
    // Ids of rows inserted in initTestCase; other is a second centre whose duplicate exam code E12
    // must never show in this school's lists.
    int school = 0, other = 0, paye = 0, classId = 0, year = 0;

    // Expected message texts, compared verbatim with what MessageDlgScript records, so they must
    // match the windows' strings character for character, punctuation and spacing included.
    const QString noFile = QStringLiteral("فايل صوتي موجود نيست !");
    const QString saveFailed = QStringLiteral("اشکال در ذخيره اطلاعات !");
    const QString saved = QStringLiteral("اطلاعات با موفقيت ذخيره شد.");
    const QString noLevel = QStringLiteral("مقطع تحصيلي را تعيين نماييد.");
    const QString noCode = QStringLiteral("كد درس را وارد نماييد");
    const QString done = QStringLiteral("عمليات با موفقيت انجام شد");
    const QString addFailed = QStringLiteral("خطا در اختصاص دروس ...");
    const QString askDelete = QStringLiteral("آيا حذف رکورد را تاييد مي کنيد ؟");
    const QString noClass = QStringLiteral("كلاس پيدا نشد !");

    // Collects one field from every row, trimmed so blank-padded codes compare equal, and sorted
    // so the query's own order does not matter; rows "E120 " and "E12" give {"E12", "E120"}.
    static QStringList values(TDataSet *ds, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < ds->rowCount(); ++r)
            out << ds->value(r, field).toString().trimmed();
        out.sort();
        return out;
    }
    // Returns the first row whose trimmed field equals value, or -1 when none does; callers pass
    // codes that initTestCase inserted.
    static int rowOf(TDataSet *ds, const QString &field, const QString &value)
    {
        for (int r = 0; r < ds->rowCount(); ++r)
            if (ds->value(r, field).toString().trimmed() == value)
                return r;
        return -1;
    }
    // The colour the grid paints a row's name cell in.
    static QColor cellColour(QTableView *grid, int row, int column)
    {
        // The selected row is painted in the highlight colour.
        grid->clearSelection();
        // Brings the cell into the viewport, otherwise visualRect would lie outside the grabbed
        // image; processEvents lets the scroll and repaint finish first.
        grid->scrollTo(grid->model()->index(row, column));
        QCoreApplication::processEvents();
        const QRect r = grid->visualRect(grid->model()->index(row, column));
        // Samples three pixels in from the cell's top-left corner to stay clear of the grid line.
        return grid->viewport()->grab().toImage().pixelColor(r.left() + 3, r.top() + 3);
    }
    // Writes only the four bytes "RIFF": enough for existence checks, not for playback. The folder
    // must already exist, and a failed open ends only this helper.
    void writeFile(const QString &relative)
    {
        QFile f(QDir(program.path()).filePath(relative));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
    static void removeTrigger()
    {
        // IF EXISTS makes this a no-op after slots that never created the trigger.
        TestSupport::exec(QStringLiteral("DROP TRIGGER IF EXISTS tst_fail ON Ans_Lesson"));
    }
    // A trigger that refuses one lesson code, so a run over several rows
    // fails in the middle.
    static void failOn(const QString &code, const char *when)
    {
        // COALESCE picks NEW for inserts and OLD for deletes, so one function serves both; rtrim
        // matches blank-padded codes. The code is pasted into the SQL as is, so it must not
        // contain a quote.
        TestSupport::exec(QStringLiteral("CREATE OR REPLACE FUNCTION tst_fail() RETURNS trigger LANGUAGE plpgsql AS $$"
                              " BEGIN IF rtrim(COALESCE(NEW.LessonCodeAmoozesh_Ref, OLD.LessonCodeAmoozesh_Ref)) = '%1'"
                              " THEN RAISE EXCEPTION 'refused'; END IF; RETURN COALESCE(NEW, OLD); END $$")
                   .arg(code));
        // when is "INSERT" or "DELETE". CREATE TRIGGER has no OR REPLACE here, so removeTrigger
        // must run before failOn is called again.
        TestSupport::exec(QStringLiteral("CREATE TRIGGER tst_fail BEFORE %1 ON Ans_Lesson FOR EACH ROW EXECUTE FUNCTION tst_fail()")
                   .arg(QLatin1String(when)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(tmp.isValid() && program.isValid());
        // Temporary files the windows create land in tmp, which QTemporaryDir deletes at the end.
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        // Must be set before any window opens, since prompt paths and the lime row colour are
        // built from it.
        ProgramFolder::setPath(program.path());
        QDir(program.path()).mkpath(QStringLiteral("pExamName"));
        QDir(program.path()).mkpath(QStringLiteral("pLesson"));
        // 800 samples, each of value 1000; examPromptRowsAndLegend checks that exactly 800 samples
        // reach the sound card.
        WaveFixture::writePrompt(QDir(program.path()).filePath(QStringLiteral("pExamName/E12.WAV")), QVector<qint16>(800, 1000));
        // Lower-case on disk against catalogue code L100, so the lime catalogue row proves the
        // lookup ignores letter case.
        writeFile(QStringLiteral("pLesson/l100.wav"));
        startStation(this);
        school = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterName, Dab) VALUES ('البرز', 1) RETURNING Center_Id"));
        other = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterName, Rah) VALUES ('دماوند', 1) RETURNING Center_Id"));
        // The lists filter by this centre, so it must be set before the first window opens.
        LoginContext().CenterId = school;
        year = insertId(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES (?, '1403', 1) RETURNING XYear_Id"), {school});
        LoginContext().YearId = year;
        const int sh = insertId(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (?, 'نظري') RETURNING Shakhe_Id"), {school});
        const int re = insertId(QStringLiteral("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (?, 'رياضي') RETURNING Reshte_Id"), {sh});
        paye = insertId(QStringLiteral("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (?, 'اول') RETURNING Paye_Id"), {re});
        classId = insertId(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, 'الف') RETURNING Class_Id"), {paye});
        // chopped(1) drops each row's closing parenthesis so the school id can be appended:
        // "('E12', '…', 1" becomes "('E12', '…', 1, <school>)". 'Q''1' stores Q'1, giving codes
        // with a quote and an underscore and a name with a percent sign.
        for (const char *row : {"('E12', 'ميان ترم يك', 1)", "('E120', 'پايان ترم', 2)", "('X12', 'كلاسي', 3)",
                                "('Q''1', 'آزمون 100%', 4)", "('Q_1', 'آزمون_ويژه', 5)", "('QX1', 'آزمون ويژه', 6)"})
            scalar(QStringLiteral("INSERT INTO Ans_Azmoon (AzmoonCode, AzmoonName, Row, Center_Ref) VALUES ")
                   + QString::fromUtf8(row).chopped(1) + QStringLiteral(", %1) RETURNING 1").arg(school));
        // The same code E12 under the other centre: allowed in the table, and excluded by every
        // search because of the centre filter.
        scalar(QStringLiteral("INSERT INTO Ans_Azmoon (AzmoonCode, AzmoonName, Row, Center_Ref) VALUES ('E12', 'ديگر', 1, %1) RETURNING 1").arg(other));
        // The three trailing flags are Ebt, Rah and Dab. L100 and M12 set Ebt and Rah, L100, L120
        // and L312 set Dab, and N12 sets none; catalogueFilter's expectations map chkLevel[0], [1]
        // and [2] to these columns in that order.
        for (const char *row : {"('L100', 'رياضي', 1, 0, 1)", "('L120', 'فيزيك', 0, 0, 1)", "('L312', 'شيمي', 0, 0, 1)",
                                "('M12', 'كار و فن', 0, 1, 0)", "('N12', 'هنر', 0, 0, 0)"})
            scalar(QStringLiteral("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, Ebt, Rah, Dab) VALUES ")
                   + QString::fromUtf8(row) + QStringLiteral(" RETURNING 1"));
        // Only L100 belongs to the grade; the other Dab lessons are the ones the assignment window
        // offers as missing.
        scalar(QStringLiteral("INSERT INTO Ans_Lesson (LessonCodeAmoozesh_Ref, Paye_Ref) VALUES ('L100', %1) RETURNING 1").arg(paye));
    }

    void cleanup()
    {
        removeTrigger();
        closeAllQueries();
    }

    void registered()
    {
        // Each window class must be registered by name before the windows can create one another
        // through the registry.
        for (const char *name : {"TFrmAnsAzmoonList", "TFrmAnsAzmoonDef", "TFrmAnsLessonColList", "TFrmAnsLessonColDef",
                                 "TFrmAnsLessonList", "TFrmAnsLessonDef"})
            QVERIFY2(IsWindowClassRegistered(QLatin1String(name)), name);
    }

    void examSearch_data()
    {
        // box is the objectName of the edit box, found with findChild.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        // Expected codes are in values()' sort order, where the quote sorts before X and X before
        // the underscore: "Q'1", "QX1", "Q_1".
        QTest::newRow("the school's exams only") << "SrchCode" << "" << QStringList{"E12", "E120", "Q'1", "QX1", "Q_1", "X12"};
        QTest::newRow("12 anywhere in the code") << "SrchCode" << "12" << QStringList{"E12", "E120", "X12"};
        QTest::newRow("blanks add no term") << "SrchName" << "  " << QStringList{"E12", "E120", "Q'1", "QX1", "Q_1", "X12"};
        QTest::newRow("a quote in the code") << "SrchCode" << "'" << QStringList{"Q'1"};
        QTest::newRow("underscore is literal") << "SrchCode" << "Q_" << QStringList{"Q_1"};
        QTest::newRow("percent is literal") << "SrchName" << "100%" << QStringList{"Q'1"};
        QTest::newRow("Persian yeh and keh find Arabic ones") << "SrchName" << "یک" << QStringList{"E12"};
        // An empty list with no message: the backslash is searched for as text, and no SQL error
        // is raised.
        QTest::newRow("a backslash finds nothing") << "SrchName" << "\\" << QStringList{};
    }
    void examSearch()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        // The designed SQL is captured before the window rewrites it; after closing, the query
        // must be inactive and its SQL restored, so the next slot starts from the same text.
        const QStringList designed = DMAnsMain->qrAzmoonList->sql();
        QPointer<TFrmAnsAzmoonList> list = showWindow(new TFrmAnsAzmoonList);
        // Records every message raised while in scope; an empty record proves odd input raised no
        // error dialog.
        MessageDlgScript::Scope answers;
        typeText(list->findChild<TKvpEditBox *>(box), typed);
        QVERIFY2(answers.texts().isEmpty(), qPrintable(answers.texts().join(u'\n')));
        QCOMPARE(values(DMAnsMain->qrAzmoonList, QStringLiteral("AzmoonCode")), codes);
        list->close();
        QTRY_VERIFY(list.isNull());
        QVERIFY(!DMAnsMain->qrAzmoonList->isActive());
        QCOMPARE(DMAnsMain->qrAzmoonList->sql(), designed);
    }

    // Rows whose prompt exists are lime; the folder is listed when the list
    // opens and again after the recorder, not at every paint.
    void examPromptRowsAndLegend()
    {
        QPointer<TFrmAnsAzmoonList> list = showWindow(new TFrmAnsAzmoonList);
        shoot(list, QStringLiteral("FrmAnsAzmoonList"));
        TDataSet *qr = DMAnsMain->qrAzmoonList;
        const int e12 = rowOf(qr, QStringLiteral("AzmoonCode"), QStringLiteral("E12"));
        const int x12 = rowOf(qr, QStringLiteral("AzmoonCode"), QStringLiteral("X12"));
        // Column 1 of E12's row is pure lime because pExamName/E12.WAV exists.
        QCOMPARE(cellColour(list->DBGrid1, e12, 1), QColor(0, 255, 0));
        QVERIFY(cellColour(list->DBGrid1, x12, 1) != QColor(0, 255, 0));

        // A file written behind the list's back shows after the next listing.
        writeFile(QStringLiteral("pExamName/x12.Wav"));
        // Even after a forced repaint prompts() still misses X12, showing the folder listing is
        // cached rather than read at paint time.
        list->DBGrid1->viewport()->update();
        QVERIFY(!list->prompts().exists(QStringLiteral("X12")));

        {
            TScriptedSoundDevice card;
            // Lets LegendClick return without waiting for playback to end.
            card.finishPlaybackAtOnce = true;
            SetSoundDevice(&card);
            MessageDlgScript::Scope answers;
            qr->setCurrentRow(e12);
            list->LegendClick();
            QCOMPARE(card.played.size(), 1);
            QCOMPARE(card.played.first().size(), 800);
            qr->setCurrentRow(rowOf(qr, QStringLiteral("AzmoonCode"), QStringLiteral("E120")));
            list->LegendClick();
            // E120 has no prompt file, so the count stays at 1 and the only recorded message is
            // noFile with the warning title.
            QCOMPARE(card.played.size(), 1);
            SetSoundDevice(nullptr);
            QCOMPARE(answers.texts(), QStringList{noFile});
            QCOMPARE(answers.messages().first().title, QStringLiteral("هشدار"));
        }

        // The recorder, until its subsystem registers it, is the registry's message.
        qr->setCurrentRow(x12);
        // Runs once the definition window opened by NEditClick below is shown, with X12 as the
        // current row.
        whenShown<TFrmAnsAzmoonDef>([&](TFrmAnsAzmoonDef *def) {
            {
                MessageDlgScript::Scope answers;
                // TFrmAnsRecordSound is not registered yet, so the button can only report noClass.
                def->btnSound->click();
                QCOMPARE(answers.texts(), QStringList{noClass});
            }
            QString fileName, desc;
            // The factory builds a dialog whose labels the definition window fills; a zero-delay
            // timer copies them and accepts once the dialog's event loop runs.
            RegisterWindowClass(QStringLiteral("TFrmAnsRecordSound"), [&](QWidget *owner) -> QWidget * {
                auto *rec = new QDialog(owner);
                auto *f = new QLabel(rec);
                f->setObjectName(QStringLiteral("lbFileName"));
                auto *d = new QLabel(rec);
                d->setObjectName(QStringLiteral("lbDesc"));
                QTimer::singleShot(0, rec, [=, &fileName, &desc] {
                    fileName = f->text();
                    desc = d->text();
                    rec->accept();
                });
                return rec;
            });
            def->btnSound->click();
            // The recorder gets the file's name as it exists on disk, "x12.Wav", not one built
            // from the code X12.
            QCOMPARE(fileName, QDir(program.path()).filePath(QStringLiteral("pExamName/x12.Wav")));
            QCOMPARE(desc, QStringLiteral("كلاسي"));
            // Returning from the recorder re-lists the folder, so X12 now counts as having a
            // prompt.
            QVERIFY(list->prompts().exists(QStringLiteral("X12")));
            // Answers any question raised on close with OK.
            MessageDlgScript::Scope leave({mrOk});
            def->close();
        });
        list->NEditClick();
        QCOMPARE(cellColour(list->DBGrid1, rowOf(qr, QStringLiteral("AzmoonCode"), QStringLiteral("X12")), 1), QColor(0, 255, 0));
        // Removes the file so the prompt folder is back to what initTestCase made.
        QFile::remove(QDir(program.path()).filePath(QStringLiteral("pExamName/x12.Wav")));
        list->close();
        QTRY_VERIFY(list.isNull());
    }

    void examDefinition()
    {
        QPointer<TFrmAnsAzmoonList> list = showWindow(new TFrmAnsAzmoonList);
        QStringList messages;
        QString emptyPath, typedPath;
        whenShown<TFrmAnsAzmoonDef>([&](TFrmAnsAzmoonDef *def) {
            shoot(def, QStringLiteral("FrmAnsAzmoonDef"));
            // With no code typed the label is still folder + code + ".Wav", so it ends in
            // "pExamName/.Wav".
            emptyPath = def->lbFileName->text();
            typeText(def->edAzmoonCode, QStringLiteral("a/b"));
            typedPath = def->lbFileName->text();
            typeText(def->edAzmoonName, QStringLiteral("نوبت دوم"));
            MessageDlgScript::Scope answers;
            // The first save, with code "a/b", is refused; its message is the one checked to
            // contain the slash.
            def->BtnSaveClick();                      // a separator in the code
            retype(def->edAzmoonCode, QStringLiteral("E120"));
            // E120 already exists in this school, so the save fails with saveFailed.
            def->BtnSaveClick();                      // taken in this school
            retype(def->edAzmoonCode, QStringLiteral("N2"));
            def->BtnSaveClick();
            messages = answers.texts();
            def->close();
        });
        list->NInsertClick();
        QVERIFY(emptyPath.endsWith(QStringLiteral("pExamName/.Wav")));
        QVERIFY(typedPath.endsWith(QStringLiteral("pExamName/a/b.Wav")));
        QCOMPARE(messages.size(), 3);
        QVERIFY(messages[0].contains(u'/'));
        QCOMPARE(messages.mid(1), QStringList({saveFailed, saved}));
        // The saved exam takes its centre from LoginContext.
        QCOMPARE(scalar(QStringLiteral("SELECT Center_Ref FROM Ans_Azmoon WHERE AzmoonCode = 'N2'")).toInt(), school);
        // Nothing from the refused "a/b" attempt reached the table.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_Azmoon WHERE AzmoonCode LIKE 'a%'")).toInt(), 0);
        // Deletes N2 so the exam table again matches initTestCase.
        scalar(QStringLiteral("DELETE FROM Ans_Azmoon WHERE AzmoonCode = 'N2' RETURNING 1"));
        list->close();
        QTRY_VERIFY(list.isNull());
    }

    void catalogueFilter_data()
    {
        // One entry per chkLevel box; an empty list leaves the boxes as the window opened them.
        QTest::addColumn<QList<bool>>("levels");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("opens on the school's high-school level") << QList<bool>{} << "" << QStringList{"L100", "L120", "L312"};
        QTest::newRow("no level: the whole catalogue") << QList<bool>{false, false, false, false, false} << ""
                                                       << QStringList{"L100", "L120", "L312", "M12", "N12"};
        QTest::newRow("two levels") << QList<bool>{true, true, false, false, false} << "" << QStringList{"L100", "M12"};
        // With every box cleared, "L12" matches L120 as a prefix only.
        QTest::newRow("12 as a prefix, not inside") << QList<bool>{false, false, false, false, false} << "L12"
                                                    << QStringList{"L120"};
        QTest::newRow("a quote finds nothing") << QList<bool>{} << "'" << QStringList{};
    }
    void catalogueFilter()
    {
        QFETCH(QList<bool>, levels);
        QFETCH(QString, code);
        QFETCH(QStringList, expected);
        const QStringList designed = DMAnsMain->qrLessonColList->sql();
        QPointer<TFrmAnsLessonColList> list = showWindow(new TFrmAnsLessonColList);
        // The window opens with only the Dab box checked, matching the school's single level.
        QVERIFY(list->chkLevel[2]->isChecked());
        // Clicks just the boxes that differ: a click toggles and triggers the filter, which
        // setChecked alone would not be shown to do.
        for (int i = 0; i < levels.size(); ++i)
            if (list->chkLevel[i]->isChecked() != levels[i])
                list->chkLevel[i]->click();
        MessageDlgScript::Scope answers;
        typeText(list->SrchCode, code);
        QVERIFY(answers.texts().isEmpty());
        QCOMPARE(values(DMAnsMain->qrLessonColList, QStringLiteral("LessonCodeAmoozesh")), expected);
        list->close();
        QTRY_VERIFY(list.isNull());
        QCOMPARE(DMAnsMain->qrLessonColList->sql(), designed);
    }

    void catalogueDefinition()
    {
        QPointer<TFrmAnsLessonColList> list = showWindow(new TFrmAnsLessonColList);
        shoot(list, QStringLiteral("FrmAnsLessonColList"));
        // L100 is lime because pLesson/l100.wav matches despite its case.
        QCOMPARE(cellColour(list->DBGrid1, rowOf(DMAnsMain->qrLessonColList, QStringLiteral("LessonCodeAmoozesh"), QStringLiteral("L100")), 1),
                 QColor(0, 255, 0));
        QStringList messages;
        QString pass, local, path;
        whenShown<TFrmAnsLessonColDef>([&](TFrmAnsLessonColDef *def) {
            shoot(def, QStringLiteral("FrmAnsLessonColDef"));
            // A new lesson starts with a pass mark of 10.
            pass = def->edHadeGhabuli->text();
            typeText(def->edLessonName, QStringLiteral("ادبيات"));
            MessageDlgScript::Scope answers;
            // Both level and code are missing here, and the level is reported first.
            def->BtnSaveClick();                       // no level, no code: the level first
            def->chkLevel[2]->click();
            def->BtnSaveClick();                       // the code
            // Typing the catalogue code fills the local code with the same "L5" and builds the
            // prompt path "pLesson/L5.Wav".
            typeText(def->edLessonCodeAmoozesh, QStringLiteral("L5"));
            local = def->edLessonCode->text();
            path = def->lbFileName->text();
            def->BtnSaveClick();
            messages = answers.texts();
            def->close();
        });
        list->NInsertClick();
        QCOMPARE(pass, QStringLiteral("10"));
        QCOMPARE(local, QStringLiteral("L5"));
        QVERIFY(path.endsWith(QStringLiteral("pLesson/L5.Wav")));
        QCOMPARE(messages, QStringList({noLevel, noCode, saved}));
        // rtrim(LessonCode) gives "L5", HadeGhabuli gives "10", and Dab 1 joined with
        // COALESCE(Ebt, 0) gives "10", hence "L5 10 10".
        QCOMPARE(column(QStringLiteral("SELECT rtrim(LessonCode) || ' ' || HadeGhabuli || ' ' || Dab || COALESCE(Ebt, 0) FROM Ans_LessonList"
                                       " WHERE LessonCodeAmoozesh = 'L5'")),
                 QStringList{QStringLiteral("L5 10 10")});
        scalar(QStringLiteral("DELETE FROM Ans_LessonList WHERE LessonCodeAmoozesh = 'L5' RETURNING 1"));
        {
            MessageDlgScript::Scope answers;
            // The file button needs a window class that is not registered here, so it reports
            // noClass.
            list->NGetFileClick();
            QCOMPARE(answers.texts(), QStringList{noClass});
        }
        list->close();
        QTRY_VERIFY(list.isNull());
    }

    void gradeLessonSearch_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        // These rows rely on L120 and L312 being added to the grade at the start of
        // gradeLessonSearch.
        QTest::newRow("blanks: every lesson of the grade") << "SrchName" << "  " << QStringList{"L100", "L120", "L312"};
        QTest::newRow("code prefix") << "SrchCode" << "L1" << QStringList{"L100", "L120"};
        // Unlike the exam search, lesson codes match by prefix only, so "12" finds nothing.
        QTest::newRow("12 inside a code is no prefix") << "SrchCode" << "12" << QStringList{};
        QTest::newRow("Persian yeh and keh find Arabic ones") << "SrchName" << "فیزیک" << QStringList{"L120"};
        QTest::newRow("a quote") << "SrchName" << "'" << QStringList{};
        QTest::newRow("a backslash") << "SrchCode" << "\\" << QStringList{};
        QTest::newRow("percent is literal") << "SrchCode" << "%" << QStringList{};
        // A wildcard underscore would match L100; a literal one matches nothing.
        QTest::newRow("underscore is literal") << "SrchCode" << "L_00" << QStringList{};
    }
    void gradeLessonSearch()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        // Temporarily gives the grade all three Dab lessons; they are deleted again at the end so
        // gradeLessons opens on L100 alone.
        TestSupport::exec(QStringLiteral("INSERT INTO Ans_Lesson (LessonCodeAmoozesh_Ref, Paye_Ref) VALUES ('L120', %1), ('L312', %1)").arg(paye));
        const QStringList designed = DMAnsMain->qrLesson->sql();
        QPointer<TFrmAnsLessonList> list = showWindow(new TFrmAnsLessonList);
        MessageDlgScript::Scope answers;
        typeText(list->findChild<TKvpEditBox *>(box), typed);
        QVERIFY2(answers.texts().isEmpty(), qPrintable(answers.texts().join(u'\n')));
        QCOMPARE(values(DMAnsMain->qrLesson, QStringLiteral("LessonCodeAmoozesh_Ref")), codes);
        list->close();
        QTRY_VERIFY(list.isNull());
        QVERIFY(!DMAnsMain->qrLesson->isActive());
        QCOMPARE(DMAnsMain->qrLesson->sql(), designed);
        TestSupport::exec(QStringLiteral("DELETE FROM Ans_Lesson WHERE LessonCodeAmoozesh_Ref IN ('L120', 'L312')"));
    }

    // "..." beside the tuition item reads the items again and leaves the
    // lesson's item as it was.
    void tuitionItemRefresh()
    {
        // The payroll data module is created for this slot only and deleted through DMSal at the
        // end.
        new TDMSal(this);
        const int group = insertId(QStringLiteral("INSERT INTO Sal_PayRollGroup (PayRollGroupName, xYear_Ref) VALUES ('شهريه', ?) RETURNING PayRollGroup_Id"), {year});
        const int books = insertId(QStringLiteral("INSERT INTO Sal_PayRoll (PayRollName, PayRollGroup_Ref) VALUES ('كتاب', ?) RETURNING PayRoll_Id"), {group});
        const int lab = insertId(QStringLiteral("INSERT INTO Sal_PayRoll (PayRollName, PayRollGroup_Ref) VALUES ('آزمايشگاه', ?) RETURNING PayRoll_Id"), {group});
        // L120's item is set to the lab item, which the combo must show before and after the
        // refresh.
        scalar(QStringLiteral("UPDATE Ans_LessonList SET PayRoll_Ref = ? WHERE LessonCodeAmoozesh = 'L120' RETURNING 1"), {lab});
        QPointer<TFrmAnsLessonColList> list = showWindow(new TFrmAnsLessonColList);
        // Makes L120 current so NEditClick opens it for editing.
        QVERIFY(DMAnsMain->qrLessonColList->locate(QStringLiteral("LessonCodeAmoozesh"), QStringLiteral("L120"), TDataSet::PartialKey));
        QString before, after;
        QVariant ref;
        whenShown<TFrmAnsLessonColDef>([&](TFrmAnsLessonColDef *def) {
            before = def->dblPayRoll->currentText();
            // Added after the window read its items, so only a reload can bring the count to 3,
            // counting books, lab and this one.
            insertId(QStringLiteral("INSERT INTO Sal_PayRoll (PayRollName, PayRollGroup_Ref) VALUES ('اردو', ?) RETURNING PayRoll_Id"), {group});
            def->btnPayRoll->click();
            after = def->dblPayRoll->currentText();
            ref = DMAnsMain->qrLessonColList->value(QStringLiteral("PayRoll_Ref"));
            QCOMPARE(def->dblPayRoll->count(), 3);
            MessageDlgScript::Scope leave({mrOk});
            def->close();
        });
        list->NEditClick();
        QCOMPARE(before, QStringLiteral("آزمايشگاه"));
        QCOMPARE(after, QStringLiteral("آزمايشگاه"));
        // The refresh left the lesson's stored item reference untouched.
        QCOMPARE(ref.toInt(), lab);
        Q_UNUSED(books)
        list->close();
        QTRY_VERIFY(list.isNull());
        delete DMSal;
    }

    // The assignment window: the grade's missing lessons of the school's
    // levels on one side, adding and removing as one change each.
    void gradeLessons()
    {
        QPointer<TFrmAnsLessonList> list = showWindow(new TFrmAnsLessonList);
        shoot(list, QStringLiteral("FrmAnsLessonList"));
        // The list opens on the grade's lessons only, which is L100.
        QCOMPARE(values(DMAnsMain->qrLesson, QStringLiteral("LessonCodeAmoozesh_Ref")), QStringList{"L100"});
        QStringList messages;
        whenShown<TFrmAnsLessonDef>([&](TFrmAnsLessonDef *def) {
            shoot(def, QStringLiteral("FrmAnsLessonDef"));
            // The title names the grade.
            QCOMPARE(def->windowTitle(), QStringLiteral("پايه اول"));
            // Missing lessons are drawn only from the school's Dab level, so M12 and N12 are never
            // offered.
            QCOMPARE(values(def->qrLessonColList, QStringLiteral("LessonCodeAmoozesh")), QStringList({"L120", "L312"}));
            MessageDlgScript::Scope answers;
            // A failure in the middle adds nothing.
            failOn(QStringLiteral("L312"), "INSERT");
            def->cbSelectAllCol->click();
            def->BtnAddClick();
            QCOMPARE(answers.texts(), QStringList{addFailed});
            // The refused L312 insert undid L120 as well.
            QCOMPARE(values(def->qrLesson, QStringLiteral("LessonCodeAmoozesh_Ref")), QStringList{"L100"});
            removeTrigger();
            def->cbSelectAllCol->click();
            def->BtnAddClick();
            QCOMPARE(answers.texts().last(), done);
            QCOMPARE(values(def->qrLesson, QStringLiteral("LessonCodeAmoozesh_Ref")), QStringList({"L100", "L120", "L312"}));
            // After a full add no missing lessons remain.
            QCOMPARE(def->qrLessonColList->rowCount(), 0);

            // A report-card row is saved as it is typed.
            const int l120 = rowOf(def->qrLesson, QStringLiteral("LessonCodeAmoozesh_Ref"), QStringLiteral("L120"));
            // Column 3 is the report-card row. QTRY_COMPARE polls the table until the value
            // arrives.
            def->lessonModel()->setData(def->lessonModel()->index(l120, 3), 3, Qt::EditRole);
            QTRY_COMPARE(scalar(QStringLiteral("SELECT KarnameRow FROM Ans_Lesson WHERE LessonCodeAmoozesh_Ref = 'L120'")).toInt(), 3);

            // A lesson with a teacher in the grade's class is not taken away.
            MessageDlgScript::clearRecorded();
            const int teacher = insertId(QStringLiteral("INSERT INTO Ans_Student (PersonType, Family, Center_Ref) VALUES (1, 'دبير', ?) RETURNING Student_Id"), {school});
            scalar(QStringLiteral("INSERT INTO Ans_TeacherLesson (LessonCodeAmoozesh_Ref, Class_Ref, Student_Ref) VALUES ('L100', ?, ?) RETURNING 1"),
                   {classId, teacher});
            def->cbSelectAllLesson->click();
            // Answers every message OK while recording it.
            MessageDlgScript::install([](const PersianMessage &) { return int(mrOk); });
            def->BtnRemoveClick();
            const QList<PersianMessage> said = MessageDlgScript::recorded();
            MessageDlgScript::uninstall();
            // The confirmation, then a message naming L100, whose teacher blocks the removal; no
            // lesson goes, not even L120 or L312.
            QCOMPARE(said.size(), 2);
            QCOMPARE(said[0].message, askDelete);
            QVERIFY(said[1].message.contains(QStringLiteral("رياضي")));
            QCOMPARE(values(def->qrLesson, QStringLiteral("LessonCodeAmoozesh_Ref")), QStringList({"L100", "L120", "L312"}));
            scalar(QStringLiteral("DELETE FROM Ans_Student WHERE Student_Id = ? RETURNING 1"), {teacher});

            // A failure in the middle removes nothing.
            failOn(QStringLiteral("L312"), "DELETE");
            MessageDlgScript::install([](const PersianMessage &) { return int(mrOk); });
            // Clears marks and unchecks select-all so the click below checks it and marks all
            // three rows.
            def->lessonModel()->clearMarks();
            def->cbSelectAllLesson->setChecked(false);
            def->cbSelectAllLesson->click();
            def->BtnRemoveClick();
            MessageDlgScript::uninstall();
            // With L312 refused, all three rows are still in the grade.
            QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_Lesson WHERE Paye_Ref = ?"), {paye}).toInt(), 3);
            removeTrigger();
            MessageDlgScript::install([](const PersianMessage &) { return int(mrOk); });
            def->lessonModel()->clearMarks();
            // Marks only L120 and L312, leaving L100 as the grade's one lesson.
            for (const char *code : {"L120", "L312"})
                def->lessonModel()->setMarked(rowOf(def->qrLesson, QStringLiteral("LessonCodeAmoozesh_Ref"), QLatin1String(code)), true);
            def->BtnRemoveClick();
            MessageDlgScript::uninstall();
            QCOMPARE(values(def->qrLesson, QStringLiteral("LessonCodeAmoozesh_Ref")), QStringList{"L100"});
            // Removed lessons return to the missing list at once.
            QCOMPARE(values(def->qrLessonColList, QStringLiteral("LessonCodeAmoozesh")), QStringList({"L120", "L312"}));

            // Nothing pending: closing asks nothing.
            MessageDlgScript::Scope closing;
            def->close();
            messages = closing.texts();
        });
        list->NInsertClick();
        // No pending change, so closing raised no question.
        QCOMPARE(messages, QStringList{});
        // The outer list's query shows the grade back to L100 alone.
        QCOMPARE(values(DMAnsMain->qrLesson, QStringLiteral("LessonCodeAmoozesh_Ref")), QStringList{"L100"});
        list->close();
        QTRY_VERIFY(list.isNull());
    }
};

// QTEST_MAIN creates the QApplication the widgets, grabs and timers need, then runs the slots in
// declaration order.
QTEST_MAIN(TstLessonWindows)
#include "tst_lessonwindows.moc"
