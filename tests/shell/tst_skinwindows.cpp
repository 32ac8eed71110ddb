/*
 * Tests the skin chooser, the about box, the splash and the history window, each against a program
 * folder and a temporary directory that belong to the test. initTestCase must run first: it
 * redirects TMPDIR and the program folder, registers the shell windows and checks that four of
 * them are registered. The skin tests save a choice to the user settings file and expect it
 * applied at once as the application style sheet. They also expect each shipped skin to parse
 * without warnings and to leave the dots of narrow buttons visible. The style sheet and program
 * folder are process-wide, so the tests that change them set them back.
 */
#include <QtTest>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>

#include "AgentResource.h"
#include "FrmAnsAbout.h"
#include "FrmAnsHistory.h"
#include "FrmAnsSkin.h"
#include "FrmSplash.h"
#include "IniFile.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "ShellWindows.h"
#include "SkinData.h"
#include "TestSupport.h"
#include "WindowRegistry.h"

// The skin chooser (a choice remembered per user and applied at once), the
// about box and the history window, in a program folder of the test's own.
class TstSkinWindows : public QObject
{
    Q_OBJECT
    QTemporaryDir program, temp;

    // Missing parent folders are created first. QVERIFY inside this void helper only returns from
    // the helper, so a failed open does not stop the calling test.
    static void write(const QString &path, const QByteArray &data)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Collects the box's texts in display order so a test can compare the whole list at once.
    static QStringList items(const QComboBox *box)
    {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    }
    // A plain 40x30 image in one colour, saved where a preview or agency picture is looked for.
    // Only whether a picture appears is checked.
    static QImage picture(int rgb)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor::fromRgb(rgb));
        return image;
    }
    // Reads the Skin key of the MainForm section of the user settings file, which holds the file
    // name with its ending, e.g. "Silver.qss".
    QString savedSkin() const
    {
        return TIniFile(TSkinData::UserSettingsFile()).readString(QStringLiteral("MainForm"), QStringLiteral("Skin"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Redirected before any window is built, so every later test sees only files written under
        // these two directories.
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        ProgramFolder::setPath(program.path());
        // Checking the four class names here makes a missing registration fail at start rather
        // than inside a later test.
        registerShellWindows();
        for (const char *name : {"TFrmAnsSkin", "TFrmAnsAbout", "TFrmAnsHistory", "TFrmExitSave"})
            QVERIFY2(IsWindowClassRegistered(QLatin1String(name)), name);
    }
    void cleanupTestCase()
    {
        // Clears process-wide state so that nothing outside this test case inherits the temporary
        // folder or a skin.
        ProgramFolder::setPath(QString());
        qApp->setStyleSheet(QString());
    }

    void noSkinFolderGivesAnEmptyList()
    {
        // A fresh program folder has no pSkin folder, so the list is empty and nothing is
        // selected.
        TFrmAnsSkin window;
        window.show();
        QCOMPARE(window.ComboBox1->count(), 0);
        QCOMPARE(window.ComboBox1->currentIndex(), -1);
    }

    void chooseApplyAndRemember()
    {
        const QString skins = program.filePath(QStringLiteral("pSkin"));
        write(skins + QStringLiteral("/Silver.qss"), "QDialog { background-color: #e1e1e8; }");
        write(skins + QStringLiteral("/blue.qss"), "QDialog { background-color: #c4dafa; }");
        // The .txt file and the .qss in a subfolder must both be left out of the list. Only "blue"
        // gets a preview picture.
        write(skins + QStringLiteral("/readme.txt"), "not a skin");
        write(skins + QStringLiteral("/old/Olive.qss"), "QDialog { background-color: #dfe6c4; }");
        QVERIFY(picture(0xff0000).save(skins + QStringLiteral("/blue.jpg")));

        TFrmAnsSkin window;
        window.show();
        // Sorted, this folder only, by name without the file's ending;
        // nothing saved yet, so nothing chosen.
        QCOMPARE(items(window.ComboBox1), (QStringList{"blue", "Silver"}));
        // No skin has been saved yet, so the index stays -1.
        QCOMPARE(window.ComboBox1->currentIndex(), -1);

        // Index 0 is "blue", whose blue.jpg becomes the preview.
        window.ComboBox1->setCurrentIndex(0);
        QVERIFY(!window.Image1->pixmap().isNull());
        const QImage shown = window.Image1->pixmap().toImage();
        // A skin without a preview keeps the previous picture.
        window.ComboBox1->setCurrentIndex(1);
        // Silver has no picture, so the label still shows blue's image.
        QCOMPARE(window.Image1->pixmap().toImage(), shown);

        {
            // The scope records each message dialog shown while it lives, so the click does not
            // block on a real dialog.
            MessageDlgScript::Scope answers;
            QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
            QCOMPARE(answers.texts(), QStringList{QStringLiteral("اطلاعات پوسته ذخيره شد.")});
            QCOMPARE(answers.messages().first().type, mtInformation);
        }
        // Saving leaves the chooser open.
        QVERIFY(window.isVisible());
        // The list shows names without the ending, but the saved value keeps ".qss".
        QCOMPARE(savedSkin(), QStringLiteral("Silver.qss"));
        QVERIFY(SkinData1().Active());
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("#e1e1e8")));

        // The next opening selects the saved skin.
        TFrmAnsSkin next;
        next.show();
        QCOMPARE(next.ComboBox1->currentText(), QStringLiteral("Silver"));
        next.ComboBox1->setCurrentIndex(0);
        MessageDlgScript::Scope answers;
        QTest::mouseClick(next.BitBtn1, Qt::LeftButton);
        QCOMPARE(savedSkin(), QStringLiteral("blue.qss"));
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("#c4dafa")));

        // The saved skin can be applied again at the next start.
        qApp->setStyleSheet(QString());
        // A fresh engine reads the saved choice as at program start. The style sheet was cleared
        // just before, so the next check proves it was applied anew.
        TSkinData engine;
        QVERIFY(engine.ApplySavedSkin());
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("#c4dafa")));
    }

    void shippedSkinsAreStyleSheets()
    {
        static QStringList warnings;
        const QDir shipped(TestSupport::sourceDir() + QStringLiteral("/install/pSkin"));
        const QStringList names = shipped.entryList({QStringLiteral("*.qss")}, QDir::Files);
        // At least three shipped skins are expected in the source tree's install/pSkin.
        QVERIFY(names.size() >= 3);
        for (const QString &name : names) {
            QFile f(shipped.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            warnings.clear();
            // The lambda must not capture to convert to a QtMessageHandler, hence the static list.
            // The previous handler is restored before QVERIFY2, because a failing check returns
            // early.
            const QtMessageHandler previous = qInstallMessageHandler(
                [](QtMsgType, const QMessageLogContext &, const QString &text) { warnings << text; });
            QDialog probe;
            probe.setStyleSheet(QString::fromUtf8(f.readAll()));
            // Polishing makes Qt parse the sheet, which is when its warnings appear.
            probe.ensurePolished();
            qInstallMessageHandler(previous);
            QVERIFY2(warnings.isEmpty(), qPrintable(name + QStringLiteral(": ") + warnings.join(QLatin1Char(' '))));
        }
    }

    // The narrow "..." buttons beside boxes keep their three dots under
    // every shipped skin (the skins pad buttons for wider captions).
    void narrowButtonsKeepTheirDots()
    {
        const QDir shipped(TestSupport::sourceDir() + QStringLiteral("/install/pSkin"));
        const QStringList names = shipped.entryList({QStringLiteral("*.qss")}, QDir::Files);
        QVERIFY(!names.isEmpty());
        // Separate dark runs across the button's middle line: one per dot.
        auto dots = [](QWidget *b) {
            const QImage img = b->grab().toImage();
            int runs = 0;
            bool inDot = false;
            for (int x = 3; x < img.width() - 3; ++x) {
                bool dark = false;
                for (int y = img.height() / 3; y < img.height() - 3; ++y)
                    dark = dark || qGray(img.pixel(x, y)) < 110;
                if (dark && !inDot) ++runs;
                inDot = dark;
            }
            return runs;
        };
        for (const QString &name : names) {
            TSkinData engine;
            engine.SetSkinFile(shipped.filePath(name));
            QVERIFY(engine.SetActive(true));
            QDialog window;
            auto *push = new QPushButton(QStringLiteral("..."), &window);
            // Sizes of 28x24 and 22x22 imitate the narrow buttons. The tool button is moved to
            // x=40 so the two do not overlap.
            push->setFixedSize(28, 24);
            auto *tool = new QToolButton(&window);
            tool->setText(QStringLiteral("..."));
            tool->setFixedSize(22, 22);
            tool->move(40, 0);
            window.show();
            // grab() is only meaningful once the window has been exposed and painted under the
            // skin.
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(dots(push), 3);
            QCOMPARE(dots(tool), 3);
        }
        qApp->setStyleSheet(QString());
    }

    void aboutBox()
    {
        {
            TFrmAnsAbout about;
            about.show();
            // Without an Agent folder the label holds the not-found message and no picture is
            // loaded.
            QCOMPARE(about.lbMessage->text(), QStringLiteral("فايل نمايندگي يافت نشد. "));
            QVERIFY(about.Image1->pixmap().isNull());
            // Space closes the box.
            QTest::keyClick(&about, Qt::Key_Space);
            QVERIFY(!about.isVisible());
        }
        // Once Agent/About.png exists the message is empty and the picture is shown.
        QVERIFY(QDir().mkpath(program.filePath(QStringLiteral("Agent"))));
        QVERIFY(picture(0x00ff00).save(program.filePath(QStringLiteral("Agent/About.png"))));
        TFrmAnsAbout about;
        about.show();
        QVERIFY(about.lbMessage->text().isEmpty());
        QVERIFY(!about.Image1->pixmap().isNull());
        // A click on a label leaves it open; one on the window's own surface closes it.
        QTest::mouseClick(about.Label2, Qt::LeftButton);
        QVERIFY(about.isVisible());
        // The point (2, height-2) is the bottom-left corner of the dialog's own surface.
        QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(2, about.height() - 2));
        QVERIFY(!about.isVisible());
    }

    // The program ships the agency's pictures: the splash and the about box
    // of a new installation show a picture, not the missing-file line.
    void shippedAgentPictures()
    {
        ProgramFolder::setPath(TestSupport::sourceDir() + QStringLiteral("/install"));
        for (const char *name : {"Splash", "About"}) {
            QPixmap picture;
            QVERIFY2(LoadAgentBitmap(QLatin1String(name), &picture), name);
            // Each shipped picture must be at least 300x150.
            QVERIFY(picture.width() >= 300 && picture.height() >= 150);
        }
        TFrmSplash splash;
        splash.show();
        QVERIFY(splash.lbMessage->text().isEmpty());
        QVERIFY(!splash.Image1->pixmap().isNull());
        splash.close();
        ProgramFolder::setPath(program.path());
    }

    void historyText()
    {
        TFrmAnsHistory window;
        // The history text is present without showing the window.
        const QStringList lines = window.Memo1->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("نسخه 5.62.0   1399/02/08"));
        // A line of exactly 80 asterisks separates the entries.
        QVERIFY(lines.contains(QString(80, QLatin1Char('*'))));
        QCOMPARE(lines.at(1).left(3), QStringLiteral("1. "));
        QVERIFY(!lines.last().startsWith(QLatin1Char('*')));
        // The second-to-last line is the heading of the earliest entry, and no separator follows
        // it.
        QVERIFY(lines.at(lines.size() - 2).startsWith(QStringLiteral("نسخه 1.0 - ")));
        QVERIFY(window.Memo1->isReadOnly());
    }
};

QTEST_MAIN(TstSkinWindows)
#include "tst_skinwindows.moc"
