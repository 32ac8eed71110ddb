/*
 * Tests the foundation widgets against a scratch database: the busy box, the line edits that
 * colour themselves on focus and pass focus on Enter, the numeric edit's filtering of typed and
 * pasted text, and the record-count label bound to a dataset. initTestCase creates the database
 * and a 340-row table, which only the record-counter test reads. Every other test builds its own
 * widgets as locals and lets them go on return. Tests that need real focus, key routing or
 * painting show a window and wait until it is exposed or active before acting on it.
 */
#include <QtTest>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QVBoxLayout>

#include "DataSet.h"
#include "DorvDBRecordCount.h"
#include "KvpBusy.h"
#include "KvpDBEdit.h"
#include "KvpDBLookupComboBox.h"
#include "KvpEditBox.h"
#include "NumericEdit.h"
#include "TestDatabase.h"
#include "TestSupport.h"

// The busy box, the focus-coloured inputs, the numeric edit and the record
// counter.
class TstKvpComponents : public QObject
{
    Q_OBJECT
    TestDatabase db;

    // Reads the Base role of the widget's own palette, the colour an edit's background is filled
    // with; the focus test compares it with yellow and with the application's default.
    static QColor base(QWidget *w) { return w->palette().color(QPalette::Base); }

private Q_SLOTS:
    void initTestCase()
    {
        // Stops the whole run with the database's error text when the scratch database can't be
        // made, since the record-counter test reads from it.
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QSqlQuery q;
        // generate_series yields ids 1 to 340, so an ordered dataset over k_rows opens with 340
        // rows and the counter's totals below read 340.
        QVERIFY(q.exec("CREATE TABLE k_rows AS SELECT g AS id FROM generate_series(1, 340) g"));
    }

    void busyAnimationBesideTheProgram()
    {
        const QString dir = TestSupport::programDir();
        // The lookup maps a requested .avi to a .gif of the same base name in the same directory;
        // the second call shows the name matches whatever its case, and the result carries the
        // spelling found on disk.
        QVERIFY(TKvpBusy::resolveAnimationFile(dir + "/DataLR.avi").endsWith("/DataLR.gif"));
        QVERIFY(TKvpBusy::resolveAnimationFile(dir + "/datalr.AVI").endsWith("/DataLR.gif"));
        // A name with no matching file resolves to an empty string, which the second box below
        // relies on to run without an animation.
        QVERIFY(TKvpBusy::resolveAnimationFile(dir + "/Missing.avi").isEmpty());

        TKvpBusy busy;
        busy.setAnimationFile(dir + "/DataLR.avi");
        busy.setMessage1("لطفا صبر كنيد ...");
        // ORs the cancel option into the box's starting options instead of replacing them.
        busy.setOptions(busy.options() | TKvpBusy::abdShowCancel);
        busy.setProgressMax(10);
        // A zero minimum duration lets close return at once, so this test isn't held up by the
        // box's minimum showing time.
        busy.setMinDuration(0);
        busy.show();
        // box() returns the top-level widget built on show; its children are found by object name
        // from here on.
        QWidget *box = busy.box();
        QVERIFY(box && box->isVisible());
        auto *anim = box->findChild<QLabel *>("Animate");
        // A valid, running movie shows that the resolved .gif was loaded and started when the box
        // appeared.
        QVERIFY(anim && anim->movie() && anim->movie()->isValid());
        QCOMPARE(anim->movie()->state(), QMovie::Running);
        QVERIFY(box->findChild<QLabel *>("lblMessage1")->isVisible());
        // The second message line stays hidden while it has no text, whereas the first line and
        // the progress bar (range 0 to 10 above) are shown.
        QVERIFY(!box->findChild<QLabel *>("lblMessage2")->isVisible());
        QVERIFY(box->findChild<QProgressBar *>("ProgressBar")->isVisible());
        // One step of 3 on a fresh box leaves the bar at 3.
        busy.stepProgress(3);
        QCOMPARE(box->findChild<QProgressBar *>("ProgressBar")->value(), 3);
        busy.setMessage2("دوم");                 // updates the shown box at once
        QCOMPARE(box->findChild<QLabel *>("lblMessage2")->text(), QString("دوم"));
        QVERIFY(box->findChild<QLabel *>("lblMessage2")->isVisible());   // the hidden line shows
        busy.show();                              // a second show reuses the box
        QCOMPARE(busy.box(), box);
        busy.close();
        QVERIFY(!busy.isShown());
        busy.close();                             // harmless when not shown

        TKvpBusy missing;                         // no animation: the rest works
        missing.setAnimationFile(dir + "/Missing.avi");
        missing.setMinDuration(0);
        missing.show();
        // With an empty resolved file the label gets no movie at all, rather than an invalid one.
        QVERIFY(missing.box()->findChild<QLabel *>("Animate")->movie() == nullptr);
        missing.close();
    }

    void busyMinimumDuration_data()
    {
        // One row with a 2000 ms minimum and one with none, to check both that close waits and
        // that it doesn't wait when it needn't.
        QTest::addColumn<int>("minDuration");
        QTest::newRow("2000") << 2000;
        QTest::newRow("0") << 0;
    }
    void busyMinimumDuration()
    {
        QFETCH(int, minDuration);
        TKvpBusy busy;
        busy.setMinDuration(minDuration);
        int ticks = 0;
        QTimer timer;                             // the station stays responsive meanwhile
        // Ticks only arrive if close keeps the event loop running while it waits out the minimum.
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(50);
        QElapsedTimer t;
        t.start();
        // Showing and closing straight away makes close wait out the whole minimum duration.
        busy.show();
        busy.close();
        QVERIFY(t.elapsed() >= minDuration);
        // The 1.5 s upper bound keeps a close that overshoots badly from passing.
        QVERIFY(t.elapsed() < minDuration + 1500);
        // At one tick per 50 ms a 2000 ms wait gives about 40 ticks; requiring 10 proves the loop
        // ran while leaving room for a slow machine.
        if (minDuration > 0)
            QVERIFY(ticks >= 10);
    }

    void busyCancel()
    {
        TKvpBusy busy;
        busy.setMinDuration(0);
        busy.setOptions(busy.options() | TKvpBusy::abdShowCancel);
        // Records each cancelled emission so the count can be checked after the click.
        QSignalSpy cancelled(&busy, &TKvpBusy::cancelled);
        busy.show();
        auto *cancel = busy.box()->findChild<QPushButton *>("btnCancel");
        QCOMPARE(cancel->text(), QString("انصراف"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        // One click emits cancelled once, sets the cancelled flag and closes the box.
        QCOMPARE(cancelled.count(), 1);
        QVERIFY(busy.isCancelled());
        QVERIFY(!busy.isShown());
        busy.show();
        QVERIFY(!busy.isCancelled());             // show starts afresh
        busy.close();
    }

    // Esc presses the cancel button of a box that has one, and does nothing
    // to a box without.
    void busyEscapeCancels_data()
    {
        QTest::addColumn<bool>("withCancel");
        QTest::newRow("with cancel button") << true;
        QTest::newRow("without") << false;
    }
    void busyEscapeCancels()
    {
        QFETCH(bool, withCancel);
        TKvpBusy busy;
        busy.setMinDuration(0);
        if (withCancel)
            busy.setOptions(busy.options() | TKvpBusy::abdShowCancel);
        QSignalSpy cancelled(&busy, &TKvpBusy::cancelled);
        busy.show();
        QWidget *box = busy.box();
        box->activateWindow();
        // Key events go to the active window, so the box must be active before Esc is sent to it.
        QVERIFY(QTest::qWaitForWindowActive(box));
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(cancelled.count(), withCancel ? 1 : 0);
        // Without a cancel button Esc leaves the box up, which is why the final close is still
        // needed for that row.
        QCOMPARE(busy.isShown(), !withCancel);
        busy.close();
    }

    // The window that starts the work takes no input while the box is up: a
    // second click on the same button mid-operation does nothing.
    void busyBlocksTheStartingWindow()
    {
        QWidget window;
        auto *button = new QPushButton("شروع", &window);
        new QVBoxLayout(&window);
        window.layout()->addWidget(button);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int started = 0, finished = 0;
        // The handler runs the whole operation inside the click: it shows the box, then clicks and
        // presses Space on the same button and pumps events; if the window took that input the
        // handler would re-enter and started would pass 1 before finished did.
        connect(button, &QPushButton::clicked, &window, [&] {
            ++started;
            // The box gets the window as parent; that window is the one whose input must be
            // blocked.
            TKvpBusy busy(&window);
            busy.setMinDuration(0);
            busy.setMessage1("در حال كار");
            busy.show();
            for (int step = 0; step < 5; ++step) {
                QTest::mouseClick(button, Qt::LeftButton);     // the impatient user
                QTest::keyClick(button, Qt::Key_Space);
                QCoreApplication::processEvents();
            }
            busy.close();
            ++finished;
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // Both counters at 1 after the first click show that none of the ten inner presses (five
        // clicks, five Space keys) started a second run.
        QCOMPARE(started, 1);
        QCOMPARE(finished, 1);
        QTest::mouseClick(button, Qt::LeftButton);        // free again afterwards
        QCOMPARE(started, 2);
    }

    void focusColourAndEnter()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *search = new TKvpEditBox(&window);
        auto *edit = new TKvpDBEdit(&window);
        auto *combo = new TKvpDBLookupComboBox(&window);
        auto *number = new TNumericEdit(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{search, edit, combo, number}) layout->addWidget(w);
        QPalette info = search->palette();
        info.setColor(QPalette::Base, QColor(255, 255, 225));   // designed with another colour
        search->setPalette(info);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Makes the window active so that setFocus below really gives focus, which the colour
        // change depends on.
        QApplication::setActiveWindow(&window);
        QVERIFY(search->text().isEmpty());
        // The lookup combo is expected to lay out left to right.
        QCOMPARE(combo->layoutDirection(), Qt::LeftToRight);

        search->setFocus();
        // A focused edit's base turns yellow, whatever colour its palette was given beforehand.
        QCOMPARE(base(search), QColor(Qt::yellow));
        QSignalSpy returned(search, &QLineEdit::returnPressed);
        // Return still emits returnPressed as a plain line edit does, then moves focus on; the
        // edit that loses focus returns to the application's default base, not to the colour it
        // was given above.
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(returned.count(), 1);
        QVERIFY(edit->hasFocus());
        QCOMPARE(base(search), QApplication::palette().color(QPalette::Base));
        QCOMPARE(base(edit), QColor(Qt::yellow));
        // Keypad Enter moves focus just as Return does.
        QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(combo->hasFocus());
        QCOMPARE(base(combo), QColor(Qt::yellow));
        QTest::keyClick(combo, Qt::Key_Return);
        QVERIFY(number->hasFocus());
        QTest::keyClick(number, Qt::Key_Return);  // from the last to the first
        QVERIFY(search->hasFocus());
    }

    // Edits start their text on their window's reading side; a field set left
    // to right (an e-mail address) reads from the left.
    void editsFollowTheirWindowsDirection_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("field");   // -1: the window's
        QTest::addColumn<bool>("right");
        // The expected side is right only when the edit itself ends up right-to-left; a direction
        // set on the field overrides the window's.
        QTest::newRow("right-to-left window") << int(Qt::RightToLeft) << -1 << true;
        QTest::newRow("left-to-right window") << int(Qt::LeftToRight) << -1 << false;
        QTest::newRow("Latin field in a right-to-left window") << int(Qt::RightToLeft) << int(Qt::LeftToRight) << false;
    }
    void editsFollowTheirWindowsDirection()
    {
        QFETCH(int, window);
        QFETCH(int, field);
        QFETCH(bool, right);
        QWidget w;
        auto *layout = new QVBoxLayout(&w);
        QList<QLineEdit *> edits{new TKvpDBEdit(&w), new TKvpEditBox(&w), new TNumericEdit(&w)};
        w.setLayoutDirection(Qt::LayoutDirection(window));   // as windows do, after creating their edits
        for (QLineEdit *e : edits) {
            // A field of -1 leaves each edit following the window's direction.
            if (field >= 0) e->setLayoutDirection(Qt::LayoutDirection(field));
            // A fixed 300-pixel width leaves room for the text to sit clearly within one half.
            e->setFixedWidth(300);
            layout->addWidget(e);
        }
        // Persian names, a Latin address and digits: each on the reading side.
        edits[0]->setText(QString::fromUtf8("دبيرستان نمونه"));
        // In the left-to-right cases the second edit gets a Latin address, so each edit's text
        // suits the side being checked.
        edits[1]->setText(right ? QString::fromUtf8("رياضي فيزيك") : QString("ali@school.ir"));
        edits[2]->setText("125");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (QLineEdit *e : edits) {
            // visualAlignment resolves leading and trailing alignment against the edit's
            // direction, so AlignRight here means the text sits on the right as drawn.
            const Qt::Alignment seen = QStyle::visualAlignment(e->layoutDirection(), e->alignment());
            QVERIFY2(bool(seen & Qt::AlignRight) == right, e->metaObject()->className());
            // Where the text is drawn: its dark pixels lie in the expected half.
            const QImage img = e->grab().toImage();
            // Counts dark pixels (gray below 100) in each half, skipping a 4-pixel border so the
            // frame isn't counted.
            int left = 0, rightSide = 0;
            for (int y = 4; y < img.height() - 4; ++y)
                for (int x = 4; x < img.width() - 4; ++x)
                    if (qGray(img.pixel(x, y)) < 100) (x < img.width() / 2 ? left : rightSide)++;
            QVERIFY2(left + rightSide > 0, e->metaObject()->className());
            // Every dark pixel must fall in the expected half and none in the other; the message
            // gives both counts when it fails.
            QVERIFY2(right ? rightSide > 0 && left == 0 : left > 0 && rightSide == 0,
                     qPrintable(QString("%1: %2 left, %3 right").arg(e->metaObject()->className()).arg(left).arg(rightSide)));
        }
    }

    void upCaseFirst()
    {
        TKvpDBEdit edit;
        // With this flag set, each letter typed at the start or after a space or a dot is raised
        // to upper case: "ali reza.x" becomes "Ali Reza.X".
        edit.setUpCaseFirst(true);
        QTest::keyClicks(&edit, "ali reza.x");
        QCOMPARE(edit.text(), QString("Ali Reza.X"));
    }

    void numericEdit_data()
    {
        // Each row gives float or integer mode, the text set before typing, the keys typed, and
        // the text and value expected. In float mode "/" and "." both act as the decimal mark, and
        // a second mark is dropped. Integer mode drops marks, signs, letters and spaces: "-1.5a 7"
        // leaves "157". Empty text or a bare mark reads as 0.
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("slash mark") << true << "12" << "/5" << "12/5" << 12.5;
        QTest::newRow("second mark refused") << true << "12" << "/5./" << "12/5" << 12.5;
        QTest::newRow("dot mark") << true << "" << "3.25" << "3.25" << 3.25;
        QTest::newRow("whole: no mark, no sign") << false << "" << "-1.5a 7" << "157" << 157.0;
        QTest::newRow("empty is 0") << false << "" << "" << "" << 0.0;
        QTest::newRow("mark alone is 0") << true << "" << "." << "." << 0.0;
    }
    void numericEdit()
    {
        QFETCH(bool, decimal);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(double, value);
        TNumericEdit e;
        // A new edit shows "0" before any text is set.
        QCOMPARE(e.text(), QString("0"));
        e.setEditType(decimal ? TNumericEdit::ETFloat : TNumericEdit::ETInteger);
        e.setText(start);
        // Puts the cursor at the end so that the typed keys append to the start text.
        e.setCursorPosition(start.size());
        QTest::keyClicks(&e, typed);
        QCOMPARE(e.text(), text);
        // value() reads "/" as the decimal point, so "12/5" gives 12.5.
        QCOMPARE(e.value().toDouble(), value);
    }

    void numericPasteAndValue()
    {
        TNumericEdit whole;
        // Clears the default "0" so the pasted result is the field's whole text.
        whole.clear();
        QApplication::clipboard()->setText("1.5");
        whole.paste();
        QCOMPARE(whole.text(), QString());        // nothing of a decimal reaches a whole-number field
        TNumericEdit dec;
        dec.setEditType(TNumericEdit::ETFloat);
        dec.setText("1.");
        // The cursor after "1." makes the next paste append.
        dec.setCursorPosition(2);
        QApplication::clipboard()->setText("5/2");
        dec.paste();                              // a second mark in the whole text: refused
        QCOMPARE(dec.text(), QString("1."));
        QApplication::clipboard()->setText("25");
        // "25" has no mark, so it joins "1." to give "1.25".
        dec.paste();
        QCOMPARE(dec.text(), QString("1.25"));
        // setValue writes the shortest form: 2.50 shows as "2.5".
        dec.setValue(2.50);
        QCOMPARE(dec.text(), QString("2.5"));
        dec.setValue(-3);
        QCOMPARE(dec.text(), QString("2.5"));     // a negative number leaves the text
        // setText with a non-number is refused as well, keeping "2.5".
        dec.setText("1x");
        QCOMPARE(dec.text(), QString("2.5"));
        TNumericEdit noZero;
        // With setZeroBack(false) a lone typed "0" is refused and the text stays empty, while the
        // 0 in "10" is kept.
        noZero.setZeroBack(false);
        noZero.clear();
        QTest::keyClicks(&noZero, "0");
        QCOMPARE(noZero.text(), QString());
        QTest::keyClicks(&noZero, "10");
        QCOMPARE(noZero.text(), QString("10"));
    }

    void recordCounter()
    {
        TDorvDBRecordCount label;
        // With no dataset bound the label shows its inactive text.
        QCOMPARE(label.text(), QString("غير فعال"));
        TDataSet ds;
        ds.setSql({"SELECT id FROM k_rows ORDER BY id"});
        label.setDataSet(&ds);
        // Bound to a dataset that isn't open yet, it shows record 0 of 0.
        QCOMPARE(label.text(), QString("ركورد 0 از 0"));
        QVERIFY(ds.open());
        QCOMPARE(label.text(), QString("ركورد 1 از 340"));
        // setCurrentRow counts from 0 and the label from 1: row 11 shows record 12 of 340.
        ds.setCurrentRow(11);
        QCOMPARE(label.text(), QString("ركورد 12 از 340"));
        // The row being inserted is counted.
        ds.append();
        QCOMPARE(label.text(), QString("ركورد 341 از 341"));
        // Cancel drops the new row, and the current record falls back to the last one, 340.
        ds.cancel();
        QCOMPARE(label.text(), QString("ركورد 340 از 340"));
        ds.setCurrentRow(4);
        // Inserting at row 4 puts the new row there: the label shows 5 of 341, and after cancel 5
        // of 340.
        ds.insert();
        QCOMPARE(label.text(), QString("ركورد 5 از 341"));
        ds.cancel();
        QCOMPARE(label.text(), QString("ركورد 5 از 340"));
        // A disabled label shows the inactive text whatever the dataset's state.
        label.setEnabled(false);
        QCOMPARE(label.text(), QString("غير فعال"));
        label.setEnabled(true);
        // Only the first #R in the mask is replaced by the record number; the second stays as
        // written.
        label.setMask("#R و #R");
        QCOMPARE(label.text(), QString("5 و #R"));
        ds.close();
        // Closing the dataset turns the number to 0.
        QCOMPARE(label.text(), QString("0 و #R"));

        // The first record of an empty list.
        TDataSet empty;
        // No id in k_rows is below 0, so this dataset opens empty.
        empty.setSql({"SELECT id FROM k_rows WHERE id < 0"});
        TDorvDBRecordCount first;
        first.setDataSet(&empty);
        QVERIFY(empty.open());
        QCOMPARE(first.text(), QString("ركورد 0 از 0"));
        empty.append();
        // Appending to an empty list gives record 1 of 1.
        QCOMPARE(first.text(), QString("ركورد 1 از 1"));
    }
};

QTEST_MAIN(TstKvpComponents)
#include "tst_kvpcomponents.moc"
