/*
 * Exercises the private- and daily-message windows against a real test database and a temporary
 * program folder: the voice file manager, the file-name dialog, the member list and the per-member
 * definition window. init rebuilds the students and the pVip folder before every test, so each
 * test starts from the same five students and four wave files. TFrmAnsRecordSound::OpenHook is
 * replaced once, so recording requests are logged in recorded rather than opening a recorder.
 * Message dialogs are answered through MessageDlgScript scopes, whose texts() are compared with
 * the expected messages, and helpers read cells and student fields back so results are checked in
 * both the grid and the table.
 */
#include "../records/RecordsFixture.h"
#include "AnsLevelCombo.h"
#include "DataSetModel.h"
#include "FrmAnsGetVIPFileName.h"
#include "FrmAnsRecordSound.h"
#include "FrmAnsVIPMsgDef.h"
#include "FrmAnsVipMessage.h"
#include "FrmAnsVipMsgList.h"
#include "IvrWindows.h"
#include "KvpDBEdit.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "MyDataGrid.h"
#include "KeyboardLayout.h"
#include "ProgramFolder.h"
#include "SoundDevice.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WaveFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace RecordsFixture;

// Private and daily messages on a real database. Class 101 holds احمدي
// (code 12, VIP2 "Abcd"), کریمی in Persian letters (code 120, Sat "Daily"),
// O'Neil (code 312); class 102 holds one student; a discharged student of
// 101 still names "Old" in VIP1. pVip holds Abcd.wav, Daily.WAV, Free.wav
// and Old.wav.
class TstPrivateMessages : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Program folder; pVip and pImage are created inside it.
    QTemporaryDir program;
    int class101 = 0, class102 = 0;
    // Student_Ids set by init for each test; they stay zero until then.
    int ahmadi = 0, karimi = 0, oneil = 0, other = 0;
    // One entry per recording request, as "path relative to the program folder|description"; it is
    // filled by the hook from initTestCase and cleared by init.
    QStringList recorded;

    // Expected message texts, compared verbatim: the refusal after trying to delete a file still
    // in use, the error after a failed bulk save, and the hint after a rejected file name.
    const QString usedText = QStringLiteral("به علت تخصيص پيام امكان حذف آنرانداريد.");
    const QString saveFailed = QStringLiteral("اشکال در ذخيره اطلاعات !");
    const QString nameHint = QStringLiteral("نام فايل را لاتين و بدون پسوند وارد نماييد. مثل : Abcd");

    // Inserts one student and returns its Student_Id, or 0 if the insert fails, which init's
    // QVERIFY catches. A discharged student gets a fixed OutPutDate; any other gets a typed null
    // QDateTime, so the bound value is a date-time NULL.
    int addStudent(int classId, double code, const QString &family, bool discharged = false)
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("INSERT INTO Ans_Student (Class_ref, Code, Family, Name, PersonType, OutPutDate)"
                                 " VALUES (?, ?, ?, 'x', 0, ?) RETURNING Student_Id"));
        q.addBindValue(classId);
        q.addBindValue(code);
        q.addBindValue(family);
        q.addBindValue(discharged ? QVariant(QDateTime(QDate(2024, 5, 1), QTime(10, 0))) : QVariant(QMetaType::fromType<QDateTime>()));
        return q.exec() && q.next() ? q.value(0).toInt() : 0;
    }
    // The field is pasted into the SQL text, so it must be a known column name. A NULL column
    // reads back as an empty string, which the QString() and "" comparisons rely on.
    static QString value(int id, const QString &field)
    {
        return scalar(QStringLiteral("SELECT %1 FROM Ans_Student WHERE Student_Id = ?").arg(field), {id}).toString();
    }
    // Maps each file name (column 1) to its "used" cell (column 3). QMap keeps its keys sorted by
    // code point, so the order is stable: "Abcd.wav" < "Daily.WAV" < "Free.wav" < "Old.wav".
    static QMap<QString, QString> usedColumn(TFrmAnsVipMessage *w)
    {
        QMap<QString, QString> out;
        for (int r = 0; r < w->Grid->rowCount(); ++r)
            out.insert(w->Grid->Cell(r, 1), w->Grid->Cell(r, 3));
        return out;
    }
    // Makes the row listing the name current and returns whether the window then reports it as the
    // selected file; returns false when no row lists it.
    static bool selectFile(TFrmAnsVipMessage *w, const QString &name)
    {
        for (int r = 0; r < w->Grid->rowCount(); ++r)
            if (w->Grid->Cell(r, 1) == name) {
                w->Grid->setCurrentCell(r, 1);
                return w->SelectedFileName() == name;
            }
        return false;
    }
    static void focusColumn(TFrmAnsVipMsgList *w, const QString &field)
    {
        // When no row is current, currentRow is -1 and is clamped to 0, so the index stays valid
        // whenever the list has rows.
        const int row = std::max(w->listQuery()->currentRow(), 0);
        // The current column decides which field NDeleteClick acts on.
        w->DBGrid1->setCurrentIndex(w->gridModel()->index(row, w->gridModel()->columnOfField(field)));
    }
    // Collects the Family of every listed row, sorted so that comparisons ignore the list's order.
    static QStringList families(TFrmAnsVipMsgList *w)
    {
        QStringList out;
        for (int r = 0; r < w->listQuery()->rowCount(); ++r)
            out << w->listQuery()->value(r, QStringLiteral("Family")).toString();
        out.sort();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        ProgramFolder::setPath(program.path());
        startStation(this);
        registerIvrWindows();
        const int center = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('مدرسه') RETURNING Center_Id"));
        LoginContext().CenterId = center;
        const int sh = insertId(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (?, 'نظري') RETURNING Shakhe_Id"), {center});
        const int re = insertId(QStringLiteral("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (?, 'رياضي') RETURNING Reshte_Id"), {sh});
        const int pa = insertId(QStringLiteral("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (?, 'دهم') RETURNING Paye_Id"), {re});
        class101 = insertId(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, '101') RETURNING Class_Id"), {pa});
        class102 = insertId(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, '102') RETURNING Class_Id"), {pa});
        // Replaces opening the recorder and keeps the target path relative to the program folder,
        // so ".../pVip/Daily.WAV" is logged as "pVip/Daily.WAV".
        TFrmAnsRecordSound::OpenHook = [this](const QString &path, const QString &desc) {
            recorded << QDir(program.path()).relativeFilePath(path) + u'|' + desc;
        };
    }
    void cleanupTestCase()
    {
        // Reset so that the lambda capturing this cannot be called after the test object is gone.
        TFrmAnsRecordSound::OpenHook = nullptr;
        ProgramFolder::setPath(QString());
    }
    void init()
    {
        // init runs before every test; deleting and re-inserting restores students altered by
        // earlier tests, with new Student_Ids each time.
        QVERIFY(TestSupport::exec(QStringLiteral("DELETE FROM Ans_Student")));
        ahmadi = addStudent(class101, 12, QStringLiteral("احمدي"));
        // The family is written with the Persian keh (U+06A9) and yeh (U+06CC), so searches typed
        // with the Arabic forms must still find it.
        karimi = addStudent(class101, 120, QString::fromUtf16(u"\u06A9\u0631\u06CC\u0645\u06CC"));
        oneil = addStudent(class101, 312, QStringLiteral("O'Neil"));
        // The class-102 student and the discharged one must stay outside the list and the bulk
        // commands.
        other = addStudent(class102, 1201, QStringLiteral("ديگري"));
        const int gone = addStudent(class101, 1250, QStringLiteral("رفته"), true);
        QVERIFY(ahmadi && karimi && oneil && other && gone);
        QVERIFY(TestSupport::exec(QStringLiteral("UPDATE Ans_Student SET VIP2 = 'Abcd' WHERE Student_Id = %1").arg(ahmadi)));
        // 'daily ' differs from Daily.WAV in case and has a trailing blank, yet must still count
        // as a use of that file.
        QVERIFY(TestSupport::exec(QStringLiteral("UPDATE Ans_Student SET Sat = 'daily ' WHERE Student_Id = %1").arg(karimi)));
        QVERIFY(TestSupport::exec(QStringLiteral("UPDATE Ans_Student SET VIP1 = 'Old' WHERE Student_Id = %1").arg(gone)));
        // The folder is recreated so that files deleted by deleteRefusedWhileUsed are back for the
        // next test.
        QDir(program.filePath(QStringLiteral("pVip"))).removeRecursively();
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("pVip")));
        // Each file holds the two samples 1 and 2, which managerRecordsAndPlays expects the device
        // to play.
        for (const char *name : {"Abcd.wav", "Daily.WAV", "Free.wav", "Old.wav"})
            WaveFixture::writePrompt(program.filePath(QStringLiteral("pVip/") + QLatin1String(name)), {1, 2});
        recorded.clear();
    }

    // Private, daily and a discharged member's names, whatever their case or
    // trailing blanks, in the "used" column.
    void managerMarksUsedFiles()
    {
        TFrmAnsVipMessage w;
        w.show();
        // Outside pick mode, the OK button is disabled.
        QVERIFY(!w.BtnOk->isEnabled());
        const QMap<QString, QString> used = usedColumn(&w);
        QCOMPARE(used.keys(), (QStringList{"Abcd.wav", "Daily.WAV", "Free.wav", "Old.wav"}));
        // Abcd and Daily are used by active students; Old is named only by the discharged student,
        // so it counts as unused.
        QCOMPARE(used.value("Abcd.wav"), QStringLiteral("بله"));
        QCOMPARE(used.value("Daily.WAV"), QStringLiteral("بله"));
        QCOMPARE(used.value("Free.wav"), QStringLiteral("خير"));
        QCOMPARE(used.value("Old.wav"), QStringLiteral("خير"));
        // The first column numbers the rows from 1.
        QCOMPARE(w.Grid->Cell(0, 0), QStringLiteral("1"));
        shoot(&w, QStringLiteral("vip_files"));
    }

    void deleteRefusedWhileUsed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("private message") << "Abcd.wav" << false;
        QTest::newRow("weekday message only") << "Daily.WAV" << false;
        QTest::newRow("not assigned") << "Free.wav" << true;
        QTest::newRow("assigned to a discharged member") << "Old.wav" << true;
    }
    void deleteRefusedWhileUsed()
    {
        QFETCH(QString, file);
        QFETCH(bool, deleted);
        // Two scripted OKs: the first confirms the delete, and the second dismisses the refusal
        // when the file is in use.
        MessageDlgScript::Scope answers({mrOk, mrOk});
        TFrmAnsVipMessage w;
        w.show();
        QVERIFY(selectFile(&w, file));
        w.NDeleteClick();
        QCOMPARE(answers.texts().first(), QStringLiteral("فايل صوتي حذف شود ؟"));
        // The file on disk and its grid row must either both go or both stay.
        QCOMPARE(QFile::exists(program.filePath(QStringLiteral("pVip/") + file)), !deleted);
        QCOMPARE(answers.texts().size(), deleted ? 1 : 2);
        if (!deleted)
            QCOMPARE(answers.texts().last(), usedText);
        QCOMPARE(usedColumn(&w).contains(file), !deleted);
    }

    void pickModeReturnsTheFile()
    {
        TFrmAnsVipMessage w;
        // PickMode is set before show, which is what enables OK for picking.
        w.PickMode = true;
        w.show();
        QVERIFY(w.BtnOk->isEnabled());
        QVERIFY(selectFile(&w, QStringLiteral("Free.wav")));
        QTest::mouseClick(w.BtnOk, Qt::LeftButton);
        // The dialog closes accepted and still reports the picked file.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.SelectedFileName(), QStringLiteral("Free.wav"));
    }

    // Double-click records over the file, the menu plays it to its end.
    void managerRecordsAndPlays()
    {
        TScriptedSoundDevice device;
        // Playback ends at once, so NPlayClick returns without waiting.
        device.finishPlaybackAtOnce = true;
        SetSoundDevice(&device);
        TFrmAnsVipMessage w;
        w.show();
        QVERIFY(selectFile(&w, QStringLiteral("Daily.WAV")));
        w.GridDblClick();
        // A double-click asks to record over the selected file, passing its path and the
        // description shown.
        QCOMPARE(recorded, QStringList{QStringLiteral("pVip/Daily.WAV|فايل ويژه")});
        w.NPlayClick();
        // The played samples are exactly the ones written in init.
        QCOMPARE(device.played, (QList<QVector<qint16>>{{1, 2}}));
        // Cleared because device is a local that is destroyed when the test returns.
        SetSoundDevice(nullptr);
    }

    // BareVoiceFileName drops any folder with either separator, trims blanks and removes a .wav
    // extension in any case. Other extensions are kept, and an empty name stays empty.
    void bareVoiceFileName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("bare");
        QTest::newRow("lower-case extension") << "Abcd.wav" << "Abcd";
        QTest::newRow("upper-case extension") << "Abcd.WAV" << "Abcd";
        QTest::newRow("mixed-case extension") << "Abcd.Wav" << "Abcd";
        QTest::newRow("with a Windows folder") << "C:\\Prog\\pVip\\Abcd.wav" << "Abcd";
        QTest::newRow("with a folder") << "/opt/t/pVIP/Abcd.wav" << "Abcd";
        QTest::newRow("blanks") << " Abcd " << "Abcd";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("other extension kept") << "Abcd.mp3" << "Abcd.mp3";
    }
    void bareVoiceFileName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, bare);
        QCOMPARE(BareVoiceFileName(chosen), bare);
    }

    // After trimming, names made of Latin letters, digits, underscore and hyphen are accepted.
    // Empty names, path separators, "..", a dot extension and Persian letters are refused.
    void nameDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Latin name") << "Abcd_1-x" << true;
        QTest::newRow("blanks around") << "  Salam  " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("parent folder") << ".." << false;
        QTest::newRow("with an extension") << "abc.wav" << false;
        QTest::newRow("Persian letters") << "سلام" << false;
    }
    void nameDialog()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        MessageDlgScript::Scope answers;
        TFrmAnsGetVIPFileName w;
        // The Persian layout is requested first, so the check after show proves that the dialog
        // switches to English itself.
        KeyboardLayout::request(QString::fromLatin1(KeyboardLayout::Persian));
        w.show();
        QCOMPARE(KeyboardLayout::requested(), QString::fromLatin1(KeyboardLayout::English));
        w.edName->setText(typed);
        QTest::mouseClick(w.BtnOk, Qt::LeftButton);
        if (accepted) {
            QCOMPARE(answers.texts(), QStringList());
            // Accepting starts a recording of pVip/<trimmed name>.wav; for example, "  Salam  "
            // records pVip/Salam.wav.
            QCOMPARE(recorded, QStringList{QStringLiteral("pVip/%1.wav|فايل ويژه").arg(typed.trimmed())});
            QCOMPARE(w.result(), int(QDialog::Accepted));
        } else {
            QCOMPARE(answers.texts(), QStringList{nameHint});
            QVERIFY(recorded.isEmpty());
            // A refused name shows the hint once and leaves the dialog open, with nothing
            // recorded.
            QVERIFY(w.isVisible());
        }
    }

    // Live search: quotes are searched for literally, either form of yeh and
    // keh finds the other, the code is matched as a whole number.
    void memberListSearch_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        // The typed text uses the Arabic keh U+0643 and yeh U+064A, while the stored family uses
        // the Persian forms.
        QTest::newRow("Arabic yeh and keh find Persian")
            << "SrchFamily" << QString::fromUtf16(u"\u0643\u0631\u064A") << QStringList{QString::fromUtf16(u"\u06A9\u0631\u06CC\u0645\u06CC")};
        QTest::newRow("quote") << "SrchFamily" << "O'" << QStringList{"O'Neil"};
        // Code 12 finds codes 12 and 120 but not 1201, which belongs to class 102 and is not
        // listed; 31 finds 312.
        QTest::newRow("code as a whole number") << "SrchCode" << "12"
                                                << QStringList{QString::fromUtf16(u"\u06A9\u0631\u06CC\u0645\u06CC"), QStringLiteral("احمدي")};
        QTest::newRow("code 31") << "SrchCode" << "31" << QStringList{"O'Neil"};
        // An SQL fragment typed in the name box finds nothing, and the student count checked
        // afterwards shows that no statement ran.
        QTest::newRow("nothing") << "SrchName" << "';DROP TABLE Ans_Student;--" << QStringList{};
    }
    void memberListSearch()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        auto *w = new TFrmAnsVipMsgList;
        w->show();
        // Three rows, the active students of class 101; the discharged student and the class-102
        // student are not listed.
        QCOMPARE(w->listQuery()->rowCount(), 3);
        // Search boxes are looked up by object name, so the data rows name SrchFamily, SrchCode or
        // SrchName.
        w->findChild<TKvpEditBox *>(box)->setText(typed);
        found.sort();
        QCOMPARE(families(w), found);
        w->close();
        delete w;
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_Student")).toInt(), 5);
        // Closing and deleting the window clears the main data module's flag for an open list
        // window.
        QVERIFY(!DMAnsMain->VipListFormOpen);
    }

    // With the Sat column current, delete sets Sat to NULL; with the Family column current,
    // nothing changes.
    void deleteEmptiesOnlyMessageColumns_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("after");
        QTest::newRow("weekday column") << "Sat" << "Sat" << "";
        QTest::newRow("family column") << "Family" << "Family" << QString::fromUtf16(u"\u06A9\u0631\u06CC\u0645\u06CC");
    }
    void deleteEmptiesOnlyMessageColumns()
    {
        QFETCH(QString, column);
        QFETCH(QString, field);
        QFETCH(QString, after);
        MessageDlgScript::Scope answers({mrOk});
        auto *w = new TFrmAnsVipMsgList;
        w->show();
        QVERIFY(w->listQuery()->locate(QStringLiteral("Student_Id"), karimi));
        focusColumn(w, column);
        w->NDeleteClick();
        // The same confirmation is asked in both cases, even when nothing is then emptied.
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("آيا از حذف پيام روزانه جاري اين دانش آموز اطمينان داريد ؟")});
        QCOMPARE(value(karimi, field), after);
        // Sat is NULL exactly when the delete acted, so the family case also proves that Sat kept
        // its value.
        QVERIFY(scalar(QStringLiteral("SELECT Sat IS NULL FROM Ans_Student WHERE Student_Id = ?"), {karimi}).toBool()
                == after.isEmpty());
        w->close();
        delete w;
    }

    // The bulk commands reach only the students shown (class and search).
    void copyPrivateToTheList()
    {
        MessageDlgScript::Scope answers({mrOk});
        // VIP1 is given blanks around it, to check that it is copied trimmed.
        QVERIFY(TestSupport::exec(QStringLiteral("UPDATE Ans_Student SET VIP1 = ' Abcd ' WHERE Student_Id = %1").arg(ahmadi)));
        auto *w = new TFrmAnsVipMsgList;
        w->show();
        // The search narrows the list to one row, and clearing it restores all three, so the copy
        // below reaches the three class-101 students.
        w->SrchFamily->setText(QStringLiteral("ا"));   // احمدي only; کریمی and O'Neil hidden
        QCOMPARE(w->listQuery()->rowCount(), 1);
        w->SrchFamily->clear();
        QVERIFY(w->listQuery()->locate(QStringLiteral("Student_Id"), ahmadi));
        // Copies the current student's VIP1 to every listed student, trimmed to "Abcd".
        w->NCopyPrivateClick();
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("آيا عمل خود را تاييد مي کنيد ؟")});
        for (int id : {ahmadi, karimi, oneil})
            QCOMPARE(value(id, QStringLiteral("VIP1")), QStringLiteral("Abcd"));
        // The class-102 student is outside the list and keeps a NULL VIP1.
        QCOMPARE(value(other, QStringLiteral("VIP1")), QString());
        w->close();
        delete w;
    }

    void copyAndClearDaily()
    {
        MessageDlgScript::Scope answers({mrOk, mrOk});
        auto *w = new TFrmAnsVipMsgList;
        w->show();
        QVERIFY(w->listQuery()->locate(QStringLiteral("Student_Id"), karimi));
        // Copies karimi's daily messages to the listed students: Sat arrives trimmed, and Sun,
        // which is NULL at the source, stays NULL.
        w->NCopyDailyClick();
        for (int id : {ahmadi, karimi, oneil}) {
            QCOMPARE(value(id, QStringLiteral("Sat")), QStringLiteral("daily"));
            QVERIFY(scalar(QStringLiteral("SELECT Sun IS NULL FROM Ans_Student WHERE Student_Id = ?"), {id}).toBool());
        }
        // Clearing leaves no student with a Sat value, while the private VIP2 message is
        // untouched.
        w->NClearDailyClick();
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_Student WHERE Sat IS NOT NULL")).toInt(), 0);
        QCOMPARE(value(ahmadi, QStringLiteral("VIP2")), QStringLiteral("Abcd"));
        w->close();
        delete w;
    }

    // A failure in the middle of a bulk command is shown and nothing is saved.
    void bulkFailureSavesNothing()
    {
        // A trigger that refuses any update of oneil's row makes the bulk copy fail partway
        // through the listed students.
        QVERIFY(TestSupport::exec(QStringLiteral(
            "CREATE FUNCTION test_refuse_vip() RETURNS trigger AS $$ BEGIN "
            "IF NEW.Student_Id = %1 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql").arg(oneil)));
        QVERIFY(TestSupport::exec(QStringLiteral(
            "CREATE TRIGGER test_refuse_vip BEFORE UPDATE ON Ans_Student FOR EACH ROW EXECUTE FUNCTION test_refuse_vip()")));
        MessageDlgScript::Scope answers({mrOk});
        QVERIFY(TestSupport::exec(QStringLiteral("UPDATE Ans_Student SET VIP1 = 'Free' WHERE Student_Id = %1").arg(ahmadi)));
        auto *w = new TFrmAnsVipMsgList;
        w->show();
        QVERIFY(w->listQuery()->locate(QStringLiteral("Student_Id"), ahmadi));
        w->NCopyPrivateClick();
        QCOMPARE(answers.texts().last(), saveFailed);
        // Only ahmadi still has 'Free', so the updates already made to the other listed students
        // were not kept.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_Student WHERE VIP1 = 'Free'")).toInt(), 1);
        w->close();
        delete w;
        // The trigger and its function are dropped so that later tests can update freely.
        QVERIFY(TestSupport::exec(QStringLiteral("DROP TRIGGER test_refuse_vip ON Ans_Student")));
        QVERIFY(TestSupport::exec(QStringLiteral("DROP FUNCTION test_refuse_vip()")));
    }

    // Photos are named by code; an id-named one is the fallback.
    void photoByCodeThenId()
    {
        // 12.jpg matches ahmadi's code. karimi has no 120.jpg, so the file named by its Student_Id
        // is the one found.
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("pImage")));
        QImage face(8, 8, QImage::Format_RGB32);
        face.fill(Qt::blue);
        QVERIFY(face.save(program.filePath(QStringLiteral("pImage/12.jpg"))));
        QVERIFY(face.save(program.filePath(QStringLiteral("pImage/%1.jpg").arg(karimi))));
        auto *w = new TFrmAnsVipMsgList;
        w->show();
        QVERIFY(w->listQuery()->locate(QStringLiteral("Student_Id"), ahmadi));
        QCOMPARE(QFileInfo(w->photoFile()).fileName(), QStringLiteral("12.jpg"));
        QVERIFY(!w->imgPhoto->pixmap().isNull());
        QVERIFY(w->listQuery()->locate(QStringLiteral("Student_Id"), karimi));
        QCOMPARE(QFileInfo(w->photoFile()).fileName(), QStringLiteral("%1.jpg").arg(karimi));
        QVERIFY(w->listQuery()->locate(QStringLiteral("Student_Id"), oneil));
        // oneil has neither kind of photo, so there is no file and the picture is empty.
        QCOMPARE(w->photoFile(), QString());
        QVERIFY(w->imgPhoto->pixmap().isNull());
        shoot(w, QStringLiteral("vip_list"));
        w->close();
        delete w;
    }

    // The member window stores bare names: "Abcd.WAV" picked for Saturday
    // and the private box both become "Abcd".
    void memberWindowStoresBareNames()
    {
        MessageDlgScript::Scope answers;
        auto *list = new TFrmAnsVipMsgList;
        list->show();
        QVERIFY(list->listQuery()->locate(QStringLiteral("Student_Id"), oneil));
        {
            TFrmAnsVIPMsgDef def(list);
            // Tag is set to 1, and in this state the window hides BtnNew.
            def.Tag = 1;
            // FilePicker replaces the file chooser; it returns an upper-case extension so that the
            // stripping is checked.
            def.FilePicker = [] { return QStringLiteral("Abcd.WAV"); };
            def.show();
            QVERIFY(!def.BtnNew->isVisible());
            // pickButtons index 1 is Saturday, whose box is the first of edDays.
            QTest::mouseClick(def.pickButtons.at(1), Qt::LeftButton);   // Saturday
            QCOMPARE(def.edDays.first()->text(), QStringLiteral("Abcd"));
            QTest::mouseClick(def.pickButtons.at(0), Qt::LeftButton);   // private message
            // BtnSaveClick returns true once saved; def is destroyed at the end of the block,
            // before the table is read.
            QVERIFY(def.BtnSaveClick());
            shoot(&def, QStringLiteral("vip_member"));
        }
        QCOMPARE(value(oneil, QStringLiteral("Sat")), QStringLiteral("Abcd"));
        QCOMPARE(value(oneil, QStringLiteral("VIP1")), QStringLiteral("Abcd"));
        list->close();
        delete list;
    }
};

QTEST_MAIN(TstPrivateMessages)
#include "tst_privatemessages.moc"
