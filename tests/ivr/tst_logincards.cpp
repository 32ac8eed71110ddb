/*
 * Drives the login-card window against a real test database and a temporary program folder, and
 * checks the HTML and PDF that its report produces. initTestCase builds the folder once: the card
 * templates, every Card*.jpg skin except Card3, and two photos. It also adds one center, a class
 * hierarchy and three students who all have password 4321. Each test opens a fresh window, marks
 * rows through mark() and asks PrepareCards to fill a TReport for the front or the back side,
 * which must be prepared before its pages or HTML are read.
 */
#include "../records/RecordsFixture.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmAnsPrintKart.h"
#include "IvrWindows.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "Report.h"
#include "ReportSupport.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QProcess>

using namespace RecordsFixture;

// Three students of one class: 501 with a photo under its code, 502 with
// one under its national code only, 503 without. pSysImage holds the skins
// of the install folder except the front of skin 3.
class TstLoginCards : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Serves as the program folder; it and its files are removed with the test object, which is
    // why cleanupTestCase clears the paths pointing into it.
    QTemporaryDir program;
    // Center_Id of the one center, used to read back the stored back text.
    int school = 0;

    // For each code, scans every row of the window's list and marks each row whose Code matches; a
    // code that is not listed marks nothing. The dataset row number is passed to the grid model
    // unchanged, so this relies on the model rows following the dataset order.
    static void mark(TFrmAnsPrintKart *w, const QList<int> &codes)
    {
        TDataSet *ds = w->listQuery();
        for (int code : codes)
            for (int r = 0; r < ds->rowCount(); ++r)
                if (ds->value(r, QStringLiteral("Code")).toInt() == code)
                    w->gridModel()->setMarked(r, true);
    }
    // Extracts the PDF's text with the external pdftotext tool; the "-" argument sends it to
    // standard output instead of a file.
    static QString pdfText(const QString &pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // If pdftotext cannot run, the output is empty and the caller's contains() check fails.
        p.waitForFinished();
        // NFKC folds compatibility forms, such as the Arabic presentation forms a PDF may hold,
        // into ordinary characters so plain searches can match.
        return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(program.isValid());
        // Both the program folder and the report loader must point at the temporary folder, or the
        // templates, photos and skins would not be found.
        ProgramFolder::setPath(program.path());
        TReport::setProgramDir(program.path());
        for (const char *d : {"pRep", "pImage", "pSysImage"})
            QVERIFY(QDir(program.path()).mkpath(d));
        for (const QString &name : {QStringLiteral("KartList"), QStringLiteral("KartBack")})
            QVERIFY(QFile::copy(TestSupport::sourceDir() + QStringLiteral("/install/pRep/") + name + QStringLiteral(".html"),
                                program.filePath(QStringLiteral("pRep/") + name + QStringLiteral(".html"))));
        const QDir skins(TestSupport::sourceDir() + QStringLiteral("/install/pSysImage"));
        // Every skin except Card3.jpg is copied so that missingSkinRefusedByName finds skin 3
        // absent.
        for (const QString &f : skins.entryList({QStringLiteral("Card*.jpg")}, QDir::Files))
            if (f != QLatin1String("Card3.jpg"))
                QVERIFY(QFile::copy(skins.filePath(f), program.filePath(QStringLiteral("pSysImage/") + f)));
        // One solid image is saved under two names: 501.jpg matches student 501's code, and
        // 0012345678.jpg matches only student 502's national code.
        QImage photo(60, 80, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        QVERIFY(photo.save(program.filePath(QStringLiteral("pImage/501.jpg"))));
        QVERIFY(photo.save(program.filePath(QStringLiteral("pImage/0012345678.jpg"))));
        InstallReportHooks();
        startStation(this);
        registerIvrWindows();
        school = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterName, TelIVR, xDesc1) VALUES ('دبستان', '02155', 'متن قديم') RETURNING Center_Id"));
        // The window's queries run in this login context: this center, as an administrator.
        LoginContext().CenterId = school;
        LoginContext().IsAdmin = 1;
        const int sh = insertId(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (?, 'ش') RETURNING Shakhe_Id"), {school});
        const int re = insertId(QStringLiteral("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (?, 'ر') RETURNING Reshte_Id"), {sh});
        const int pa = insertId(QStringLiteral("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (?, 'اول') RETURNING Paye_Id"), {re});
        const int cl = insertId(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, 'الف') RETURNING Class_Id"), {pa});
        // NULLIF turns the empty national code of 501 and 503 into NULL, so only 502 has one.
        for (const auto &[code, family, melli] : {std::tuple{501, "اكبري", ""}, std::tuple{502, "بهرامي", "0012345678"},
                                                  std::tuple{503, "جمالي", ""}})
            insertId(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Password, MelliCode, Class_Ref, Center_Ref)"
                                    " VALUES (0, ?, 'علي', ?, '4321', NULLIF(?, ''), ?, ?) RETURNING Student_Id"),
                     {code, QString::fromUtf8(family), QString::fromUtf8(melli), cl, school});
    }
    void cleanupTestCase()
    {
        ProgramFolder::setPath(QString());
        TReport::setProgramDir(QString());
    }

    // Front with skin 5 (the default), back with none: the photos by code and
    // by national code, the skin or the frame, and the back text as typed.
    void cardsOfTheMarkedMembers()
    {
        std::unique_ptr<TFrmAnsPrintKart> w(new TFrmAnsPrintKart);
        showWindow(w.get());
        // Indexes count from skin 1, so index 4 is skin 5 and index 2 in missingSkinRefusedByName
        // is Card3.jpg.
        QCOMPARE(w->cbSkinFront->currentIndex(), 4);
        // The back text box starts with the center's xDesc1 value inserted in initTestCase.
        QCOMPARE(w->mBackText->toPlainText(), QStringLiteral("متن قديم"));
        mark(w.get(), {501, 502});
        TReport front;
        QVERIFY(w->PrepareCards(true, front));
        QVERIFY(front.prepare());
        // Two marked students give two front pages.
        QCOMPARE(front.pageCount(), 2);
        const QString html = front.preparedHtml();
        // 4321 is the password shared by all three students, so finding it shows the password is
        // printed.
        QVERIFY(html.contains(QStringLiteral("4321")));
        QVERIFY(html.contains(QStringLiteral("501")));
        QVERIFY(!html.contains(QStringLiteral("503")));
        // The skin on both cards, the frame on neither.
        QCOMPARE(html.count(QRegularExpression(QStringLiteral("<img src=\"rep:[^\"]+\" width=\"305\""))), 2);
        QVERIFY(!html.contains(QStringLiteral("border=\"1\"")));
        // Two different photos: 502 has none under its code but one under its national code.
        QStringList photos;
        auto it = QRegularExpression(QStringLiteral("<img src=\"(rep:[^\"]+)\" width=\"56\"")).globalMatch(html);
        while (it.hasNext())
            photos << it.next().captured(1);
        QCOMPARE(photos.size(), 2);
        QVERIFY(photos.at(0) != photos.at(1));
        const QString pdf = program.filePath(QStringLiteral("KartList.pdf"));
        QVERIFY(front.exportPdf(pdf));
        // 02155 is the center's TelIVR, checked in the exported PDF rather than only in the HTML.
        QVERIFY(pdfText(pdf).contains(QStringLiteral("02155")));

        // The back text is stored as it is typed, with nothing else to press.
        w->mBackText->setFocus();
        w->mBackText->setPlainText(QStringLiteral("کد و رمز را نزد خود نگه داريد"));
        // The key press after setPlainText is the only further input; the database is checked
        // without any save button being pressed.
        QTest::keyClick(w->mBackText, Qt::Key_End);
        QCOMPARE(scalar(QStringLiteral("SELECT xDesc1 FROM Ans_Center WHERE Center_Id = ?"), {school}).toString(),
                 QStringLiteral("کد و رمز را نزد خود نگه داريد"));
        // Index 6 is the "none" entry, which makes the back print the bordered frame instead of a
        // skin.
        w->cbSkinBack->setCurrentIndex(6);   // none
        // 503 has no photo under either its code or a national code.
        mark(w.get(), {503});
        TReport back;
        QVERIFY(w->PrepareCards(false, back));
        QVERIFY(back.prepare());
        // The back report is expected to hold a single page.
        QCOMPARE(back.pageCount(), 1);
        QVERIFY(back.preparedHtml().contains(QStringLiteral("کد و رمز را نزد خود نگه داريد")));
        // No skin: the plain frame instead, and 503's photo frame left empty.
        QVERIFY(!back.preparedHtml().contains(QStringLiteral("width=\"305\"")));
        QVERIFY(back.preparedHtml().contains(QStringLiteral("border=\"1\"")));
        shoot(w.get(), QStringLiteral("logincards"));
    }

    void missingSkinRefusedByName()
    {
        std::unique_ptr<TFrmAnsPrintKart> w(new TFrmAnsPrintKart);
        showWindow(w.get());
        w->cbSkinFront->setCurrentIndex(2);   // Card3.jpg is missing
        mark(w.get(), {501});
        MessageDlgScript::Scope scope;
        TReport report;
        // The refusal comes as exactly one message, and that message names the missing file.
        QVERIFY(!w->PrepareCards(true, report));
        QCOMPARE(scope.texts().size(), 1);
        QVERIFY(scope.texts().first().contains(QStringLiteral("Card3.jpg")));
        // The marks stay for another try.
        QCOMPARE(w->MarkedRows().size(), 1);
    }

    void nothingMarkedPrintsNothing()
    {
        std::unique_ptr<TFrmAnsPrintKart> w(new TFrmAnsPrintKart);
        showWindow(w.get());
        MessageDlgScript::Scope scope;
        TReport report;
        // With nothing marked, PrepareCards returns false without showing any message.
        QVERIFY(!w->PrepareCards(true, report));
        QVERIFY(scope.texts().isEmpty());
    }
};

QTEST_MAIN(TstLoginCards)
#include "tst_logincards.moc"
