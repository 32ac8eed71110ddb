/*
 * Tests TFormEx, which attaches to an existing QWidget and changes its title, icons, window flags,
 * mask, size and saved placement. Most features are driven through public step methods
 * (ScrollStep, AnimateStep, CycleStep) and pure helpers (PlacedRect, RatioSize), so results are
 * checked without waiting on timers or a window manager. Where a change arrives through window
 * events, the tests show the window and wait with QTRY macros. initTestCase sets the organization
 * and application names that select the settings store the form saver test clears and reads.
 */
#include <QtTest>
#include <QSettings>

#include "FormEx.h"

// The window extension's rules: caption scroll, animated and cycling icons,
// edge snapping, ratio, the form saver, and a window left alone when every
// feature is off.
class TstFormEx : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves QStandardPaths locations to test folders; the fixed names pick the QSettings
    // store that formSaver uses.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("TelvarinoTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_formex"));
    }

    void everythingOffLeavesTheWindowAlone()
    {
        QWidget form;
        form.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        form.setWindowTitle(QStringLiteral("اصلي"));
        form.resize(300, 200);
        // The expected flags are the starting flags without the stays-on-top hint, so attaching
        // TFormEx clears that one hint and keeps all the others.
        const Qt::WindowFlags flags = form.windowFlags() & ~Qt::WindowStaysOnTopHint;
        TFormEx ex(&form);
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowStaysOnTopHint)); // made not-topmost
        QCOMPARE(form.windowFlags(), flags);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The unchanged size and title, an empty mask and refused drops show that no other feature
        // acted while all were off.
        QCOMPARE(form.size(), QSize(300, 200));
        QCOMPARE(form.windowTitle(), QStringLiteral("اصلي"));
        QVERIFY(form.mask().isEmpty());
        QVERIFY(!form.acceptDrops());
        // Changing the flags of a visible Qt widget hides it, so the visibility check shows that
        // SetTopMost shows the window again.
        ex.SetTopMost(TFormEx::ftmsAlways);
        QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(form.isVisible());
    }

    // With caption AB and Space set to one blank, the shown text is the three-character string
    // rotated one place per step. Left gives "AB ", "B A", " AB", then "AB " again; right rotates
    // the other way. The first step shows the text unrotated.
    void captionScroll_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("left") << int(TFormEx::dLeft) << QStringList({"AB ", "B A", " AB", "AB "});
        QTest::newRow("right") << int(TFormEx::dRight) << QStringList({"AB ", " AB", "B A", "AB "});
    }
    void captionScroll()
    {
        QFETCH(int, direction);
        QFETCH(QStringList, shown);
        QWidget form;
        form.setWindowTitle(QStringLiteral("Old"));
        TFormEx ex(&form);
        ex.SetScrollCaption(QStringLiteral("AB"));
        ex.Space = QStringLiteral(" ");
        ex.ScrollDirection = TFormEx::TScrollDirection(direction);
        ex.SetScrollEnabled(true);
        QStringList seen;
        for (int i = 0; i < shown.size(); ++i) {
            ex.ScrollStep();
            seen << form.windowTitle();
        }
        QCOMPARE(seen, shown);
        // Turning scrolling off puts back the title the window had before, "Old".
        ex.SetScrollEnabled(false);
        QCOMPARE(form.windowTitle(), QStringLiteral("Old"));
    }

    void captionScrollsOnItsTimer()
    {
        QWidget form;
        TFormEx ex(&form);
        ex.SetScrollCaption(QStringLiteral("AB"));
        ex.Space = QStringLiteral(" ");
        // With a 10 ms interval the timer runs ScrollStep by itself; "B A" is the second state, so
        // it shows that the timer has stepped the caption.
        ex.SetScrollInterval(10);
        ex.SetScrollEnabled(true);
        QTRY_COMPARE(form.windowTitle(), QStringLiteral("B A"));
    }

    // Each icon is a solid 16 by 16 square, so every frame is told apart by the colour of its
    // centre pixel. Six steps over three icons show the index wrapping from the last icon back to
    // the first.
    void animatedIcon()
    {
        QWidget form;
        TFormEx ex(&form);
        QList<QColor> colours = {Qt::red, Qt::green, Qt::blue};
        for (const QColor &c : colours) {
            QPixmap p(16, 16);
            p.fill(c);
            ex.Icons << QIcon(p);
        }
        ex.SetAnimatedIconEnabled(true);
        QList<QColor> seen;
        for (int i = 0; i < 6; ++i) {
            ex.AnimateStep();
            seen << form.windowIcon().pixmap(16, 16).toImage().pixelColor(8, 8);
        }
        QCOMPARE(seen, (QList<QColor>{Qt::red, Qt::green, Qt::blue, Qt::red, Qt::green, Qt::blue}));
        ex.SetAnimatedIconEnabled(false);
        QVERIFY(!ex.AnimatedIconEnabled());
    }

    void trayIcon()
    {
        QWidget form;
        TFormEx ex(&form);
        // An 80-character hint gives no tray tooltip until ShowHint is on, and then it is cut to
        // 64 characters.
        ex.SetHint(QString(80, QLatin1Char('x')));
        QCOMPARE(ex.TrayToolTip(), QString());
        ex.SetShowHint(true);
        QCOMPARE(ex.TrayToolTip().size(), 64);
        for (int i = 0; i < 2; ++i) {
            QPixmap p(16, 16);
            p.fill(i ? Qt::black : Qt::white);
            ex.IconList << QIcon(p);
        }
        // OnTrayIconCycle carries the index of the icon now shown; with two icons, three steps
        // give 0, 1, 0.
        QSignalSpy cycle(&ex, &TFormEx::OnTrayIconCycle);
        ex.SetTrayIconVisible(true);
        QVERIFY(ex.TrayIcon());
        ex.SetCycleIcons(true);
        for (int i = 0; i < 3; ++i)
            ex.CycleStep();
        QCOMPARE(cycle.count(), 3);
        QCOMPARE(cycle.at(0).at(0).toInt(), 0);
        QCOMPARE(cycle.at(1).at(0).toInt(), 1);
        QCOMPARE(cycle.at(2).at(0).toInt(), 0);
        // The cut tooltip is also set on the tray icon object itself.
        QCOMPARE(ex.TrayIcon()->toolTip().size(), 64);
    }

    // PlacedRect takes the window frame and a 1000 by 800 work area. With the margin on, an edge a
    // few pixels inside the matching edge snaps to it: offsets of 6 and 3 snap to 0,0, a frame 4
    // pixels short of the right edge moves to x 800, and one 8 short of the bottom moves to y 700.
    // A frame 50 pixels in, or one whose left edge is at -5, is not moved. AlwaysOnScreen alone
    // pulls the frame at (-50, 750) fully inside, to (0, 700).
    void placement_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<bool>("margin");
        QTest::addColumn<bool>("onScreen");
        QTest::addColumn<QRect>("expected");
        const QRect w(0, 0, 200, 100);
        QTest::newRow("near left and top snap") << w.translated(6, 3) << true << false << w;
        QTest::newRow("far from edges stays") << w.translated(50, 50) << true << false << w.translated(50, 50);
        QTest::newRow("near right snaps") << w.translated(1000 - 200 - 4, 300) << true << false << w.translated(800, 300);
        QTest::newRow("near bottom snaps") << w.translated(300, 800 - 100 - 8) << true << false << w.translated(300, 700);
        QTest::newRow("left edge at -5 does not snap") << w.translated(-5, 300) << true << false << w.translated(-5, 300);
        QTest::newRow("off screen pushed back") << w.translated(-50, 750) << false << true << w.translated(0, 700);
        QTest::newRow("nothing enabled") << w.translated(3, 3) << false << false << w.translated(3, 3);
    }
    void placement()
    {
        QFETCH(QRect, frame);
        QFETCH(bool, margin);
        QFETCH(bool, onScreen);
        QFETCH(QRect, expected);
        QWidget form;
        TFormEx ex(&form);
        ex.Margin.Enabled = margin;
        ex.AlwaysOnScreen = onScreen;
        QCOMPARE(ex.PlacedRect(frame, QRect(0, 0, 1000, 800)), expected);
    }

    // The ratio starts as the form's size when TFormEx is attached, 930 by 663.
    // SetAspectRatio(2.0) stores it as 100 by 50. A zero height reads back as ratio 0, and ratio 0
    // sets the height to 0.
    void ratio()
    {
        QWidget form;
        form.resize(930, 663);
        TFormEx ex(&form);
        QCOMPARE(ex.Resize.Ratio.Width(), 930);
        QCOMPARE(ex.Resize.Ratio.Height(), 663);
        ex.Resize.Ratio.SetAspectRatio(2.0);
        QCOMPARE(ex.Resize.Ratio.Width(), 100);
        QCOMPARE(ex.Resize.Ratio.Height(), 50);
        ex.Resize.Ratio.SetHeight(0);
        QCOMPARE(ex.Resize.Ratio.AspectRatio(), 0.0);
        ex.Resize.Ratio.SetAspectRatio(0);
        QCOMPARE(ex.Resize.Ratio.Height(), 0);
        ex.Resize.Ratio.SetAspectRatio(2.0);
        ex.Resize.Ratio.Enabled = true;
        // With ratio 2 (width over height), true keeps the width and 400 wide gives 200 high;
        // false keeps the height and 150 high gives 300 wide.
        QCOMPARE(ex.RatioSize(QSize(400, 100), true), QSize(400, 200));
        QCOMPARE(ex.RatioSize(QSize(100, 150), false), QSize(300, 150));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Once the window is shown with the ratio enabled, a resize to 500 by 100 is corrected
        // through events to 500 by 250, so the check waits for it.
        form.resize(500, 100);
        QTRY_COMPARE(form.size(), QSize(500, 250));
    }

    void sizeLimits()
    {
        QWidget form;
        TFormEx ex(&form);
        ex.Resize.MinWidth = 200;
        ex.Resize.MaxHeight = 300;
        // ApplySizeLimits turns MinWidth and MaxHeight into widget limits, so Qt clamps the 100 by
        // 500 resize to 200 by 300.
        ex.ApplySizeLimits();
        form.resize(100, 500);
        QCOMPARE(form.size(), QSize(200, 300));
    }

    void formSaver()
    {
        // The store is cleared first so that the first show finds nothing saved.
        QSettings(QSettings::UserScope, QCoreApplication::organizationName(), QCoreApplication::applicationName()).clear();
        {
            QWidget form;
            form.setWindowTitle(QStringLiteral("Saver"));
            form.resize(320, 240);
            TFormEx ex(&form);
            ex.FormSaverEnabled = true;
            form.show(); // nothing saved yet: the designed size stays
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.size(), QSize(320, 240));
            // The resize before close is what must be saved; closing writes Width, X and Y under a
            // group built from the application name and the window title.
            form.resize(400, 300);
            form.close();
        }
        QSettings settings(QSettings::UserScope, QCoreApplication::organizationName(), QCoreApplication::applicationName());
        settings.beginGroup(QStringLiteral("Software/tst_formex/Saver"));
        QCOMPARE(settings.value(QStringLiteral("Width")).toInt(), 400);
        QVERIFY(settings.contains(QStringLiteral("X")));
        QVERIFY(settings.contains(QStringLiteral("Y")));
        settings.endGroup();

        // A new form with the same title gets the saved 400 by 300 on show, in place of its own
        // 100 by 100.
        QWidget again;
        again.setWindowTitle(QStringLiteral("Saver"));
        again.resize(100, 100);
        TFormEx ex(&again);
        ex.FormSaverEnabled = true;
        again.show();
        QCOMPARE(again.size(), QSize(400, 300));
    }

    void shapeAndCover()
    {
        QWidget form;
        form.resize(100, 100);
        TFormEx ex(&form);
        // The points are "x,y" strings; the mask is the triangle (0,0), (50,0), (0,50), which
        // holds (5,5) but not (90,90).
        ex.SetShape({QStringLiteral("0,0"), QStringLiteral("50,0"), QStringLiteral("0,50")});
        QVERIFY(form.mask().contains(QPoint(5, 5)));
        QVERIFY(!form.mask().contains(QPoint(90, 90)));
        // The gradient cover is pure blue on the top row and less blue on the bottom row.
        ex.Cover.Style = TFormEx::fcsGradient;
        ex.ApplyCover();
        const QImage image = form.grab().toImage();
        QCOMPARE(image.pixelColor(10, 0), QColor(0, 0, 255));
        QVERIFY(image.pixelColor(10, 99).blue() < 255);
    }

    void windowStates()
    {
        QWidget form;
        TFormEx ex(&form);
        QSignalSpy maximized(&ex, &TFormEx::OnMaximize);
        QSignalSpy restored(&ex, &TFormEx::OnRestore);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // State changes reach TFormEx from the window system after a delay, so the signal counts
        // are waited for.
        form.showMaximized();
        QTRY_COMPARE(maximized.count(), 1);
        form.showNormal();
        QTRY_COMPARE(restored.count(), 1);
    }
};

QTEST_MAIN(TstFormEx)
#include "tst_formex.moc"
