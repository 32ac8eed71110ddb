/*
 * Tests MessageDlgPersian and the window registry's open-by-class functions by showing real
 * dialogs and answering them from zero-delay timers queued before each blocking call. The probe
 * window classes count live and created instances in g_alive and g_created and record the last
 * shown tag in g_lastTag. This lets a test check, after each open call returns, that the window
 * was destroyed and received its tag. whenDialogUp queues an action that finds the dialog as the
 * active modal widget once its loop runs; button finds a push button by caption.
 */
#include <QtTest>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "MessageDlgPersian.h"
#include "WindowRegistry.h"

// The Persian message dialog, shown for real and answered by key or click,
// and opening windows by class name.
namespace {
// g_alive rises in every probe constructor and falls in every destructor, so zero means each probe
// made so far has been destroyed. g_created counts only TFrmProbe and its subclasses.
int g_alive = 0;
int g_created = 0;
// Stays -1 until a probe is shown.
int g_lastTag = -1;

// On show, records WindowTag and queues accept, so a modal open returns on the next pass of the
// event loop without input.
class TFrmProbe : public QDialog
{
public:
    explicit TFrmProbe(QWidget *owner) : QDialog(owner) { ++g_alive; ++g_created; setObjectName("probe"); }
    ~TFrmProbe() override { --g_alive; }
protected:
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        g_lastTag = WindowTag(this);
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};

// WA_DeleteOnClose makes closing delete the window itself.
class TFrmSelfFreeing : public TFrmProbe
{
public:
    explicit TFrmSelfFreeing(QWidget *owner) : TFrmProbe(owner) { setAttribute(Qt::WA_DeleteOnClose); }
};

// Throws from showEvent without calling the base class; openedWindowsAreFreed expects the
// exception at the caller and g_alive back at 0.
class TFrmThrowing : public TFrmProbe
{
public:
    using TFrmProbe::TFrmProbe;
protected:
    void showEvent(QShowEvent *) override { throw std::runtime_error("no data"); }
};

// Rejects during its own showEvent, so it is closed before any loop pass; the opener must still
// free it.
class TFrmClosesWhileOpening : public TFrmProbe
{
public:
    using TFrmProbe::TFrmProbe;
protected:
    void showEvent(QShowEvent *e) override { QDialog::showEvent(e); reject(); }
};

// Not a QDialog, so the opener has no exec result to wait on; it queues close on show and is
// counted only in g_alive.
class TFrmPlainWidget : public QWidget
{
public:
    explicit TFrmPlainWidget(QWidget *owner) : QWidget(owner) { ++g_alive; }
    ~TFrmPlainWidget() override { --g_alive; }
protected:
    void showEvent(QShowEvent *) override { QTimer::singleShot(0, this, &QWidget::close); }
};

// A record window with a typed box: closing it with text in the box asks
// first, as the station's record windows do.
class TFrmRecordProbe : public QWidget
{
public:
    // Points to the newest instance and turns null when it is destroyed, so a timer can reach the
    // window opened inside ShowFormModalByClass.
    static inline QPointer<TFrmRecordProbe> last;
    explicit TFrmRecordProbe(QWidget *owner) : QWidget(owner), box(new QLineEdit(this))
    {
        ++g_alive;
        last = this;
    }
    ~TFrmRecordProbe() override { --g_alive; }
    QLineEdit *box;
protected:
    // Asks only when the box holds text; any answer other than mrOk ignores the close and keeps
    // the window open.
    void closeEvent(QCloseEvent *e) override
    {
        if (!box->text().isEmpty()
            && MessageDlgPersian(QString(), "اطلاعات ذخيره نشده، خارج ميشويد ؟", mbOK | mbCancel, mtConfirmation) != mrOk)
            e->ignore();
    }
};

// Runs `act` on the message dialog once it is up.
void whenDialogUp(std::function<void(QDialog *)> act)
{
    // The timer fires once the modal dialog's loop is running. A failed QVERIFY inside records the
    // failure and returns from the lambda only.
    QTimer::singleShot(0, [act] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(d);
        act(d);
    });
}

// Returns the first push button whose text equals the caption exactly, or nullptr, in which case
// answers clicks nothing.
QPushButton *button(QDialog *d, const QString &caption)
{
    for (QPushButton *b : d->findChildren<QPushButton *>())
        if (b->text() == caption) return b;
    return nullptr;
}
}

class TstMessageDlg : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // TFrmRecordProbe is registered later, in the test that uses it.
    void initTestCase()
    {
        RegisterWindowClass<TFrmProbe>("TFrmProbe");
        RegisterWindowClass<TFrmSelfFreeing>("TFrmSelfFreeing");
        RegisterWindowClass<TFrmThrowing>("TFrmThrowing");
        RegisterWindowClass<TFrmClosesWhileOpening>("TFrmClosesWhileOpening");
        RegisterWindowClass<TFrmPlainWidget>("TFrmPlainWidget");
    }

    void captions_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("OK") << int(mbOK) << QStringList{"تاييد"};
        QTest::newRow("Yes") << int(mbYes) << QStringList{"بلي"};
        // With OK and Cancel together the captions become "بلي" and "خير", not the lone-OK caption
        // "تاييد".
        QTest::newRow("OK Cancel") << int(mbOK | mbCancel) << QStringList{"بلي", "خير"};
        QTest::newRow("Yes No Cancel") << int(mbYes | mbNo | mbCancel) << QStringList{"بلي", "خير", "انصراف"};
        QTest::newRow("Abort Retry Ignore") << int(mbAbort | mbRetry | mbIgnore) << QStringList{"انصراف", "سعي مجدد", "صرفنظر"};
        QTest::newRow("Abort Ignore") << int(mbAbort | mbIgnore) << QStringList{"انصراف", "صرفنظر"};
    }
    void captions()
    {
        QFETCH(int, buttons);
        QFETCH(QStringList, captions);
        QCOMPARE(PersianButtonCaptions(TMsgDlgButtons(buttons)), captions);
    }

    // The answer of each way of leaving the dialog.
    void answers_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("action");   // a caption to click, "esc", "enter" or "close"
        QTest::addColumn<int>("result");
        QTest::newRow("OK Cancel: yes") << int(mbOK | mbCancel) << "بلي" << int(mrOk);
        QTest::newRow("OK Cancel: no") << int(mbOK | mbCancel) << "خير" << int(mrCancel);
        QTest::newRow("OK Cancel: esc") << int(mbOK | mbCancel) << "esc" << int(mrCancel);
        QTest::newRow("OK Cancel: enter") << int(mbOK | mbCancel) << "enter" << int(mrOk);
        QTest::newRow("OK: click") << int(mbOK) << "تاييد" << int(mrOk);
        // A lone OK answers mrOk to Esc, but closing the window answers mrCancel. With Yes/No, Esc
        // gives mrNo while the close box still gives mrCancel.
        QTest::newRow("OK: esc") << int(mbOK) << "esc" << int(mrOk);
        QTest::newRow("OK: close box") << int(mbOK) << "close" << int(mrCancel);
        QTest::newRow("Yes: click") << int(mbYes) << "بلي" << int(mrYes);
        QTest::newRow("Yes No: esc") << int(mbYes | mbNo) << "esc" << int(mrNo);
        QTest::newRow("Yes No: enter") << int(mbYes | mbNo) << "enter" << int(mrYes);
        QTest::newRow("Yes No: close box") << int(mbYes | mbNo) << "close" << int(mrCancel);
        QTest::newRow("Retry") << int(mbAbort | mbRetry | mbIgnore) << "سعي مجدد" << int(mrRetry);
    }
    void answers()
    {
        QFETCH(int, buttons);
        QFETCH(QString, action);
        QFETCH(int, result);
        // Queued before the blocking call below, which returns the answer once the action has
        // closed the dialog.
        whenDialogUp([action](QDialog *d) {
            if (action == "esc") QTest::keyClick(d, Qt::Key_Escape);
            else if (action == "enter") QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return);
            else if (action == "close") d->close();
            else if (QPushButton *b = button(d, action)) b->click();
        });
        QCOMPARE(MessageDlgPersian(QString(), "پيام آزمايشي", TMsgDlgButtons(buttons), mtConfirmation), result);
    }

    // The long message is six repeats of one sentence, enough to need wrapping. wraps requires the
    // "message" label to have word wrap on and to be at most 420 pixels wide.
    void dialogLooks()
    {
        QString title;
        bool rtl = false, onTop = false, wraps = false;
        whenDialogUp([&](QDialog *d) {
            title = d->windowTitle();
            rtl = d->layoutDirection() == Qt::RightToLeft;
            onTop = d->windowFlags() & Qt::WindowStaysOnTopHint;
            auto *label = d->findChild<QLabel *>("message");
            wraps = label && label->wordWrap() && label->width() <= 420;
            d->close();
        });
        MessageDlgPersian(QString(), QString("اين يك پيام طولاني است كه بايد در چند سطر نوشته شود. ").repeated(6), mbOK, mtWarning);
        QCOMPARE(title.trimmed(), QString());   // never the program's name
        QVERIFY(rtl);
        QVERIFY(onTop);
        QVERIFY(wraps);
    }

    // A short message under a title leaves room for the whole title.
    void titleNotCutOff()
    {
        int width = 0;
        whenDialogUp([&](QDialog *d) {
            width = d->width();
            d->close();
        });
        MessageDlgPersian(QStringLiteral("هشدار"), QStringLiteral("خطا"), mbOK, mtError);
        // Rebuilds the title font at 11 points, bold. For example, if "هشدار" is 60 pixels wide in
        // it, the dialog must be at least 160 pixels wide.
        QFont title = QApplication::font();
        title.setPointSize(11);
        title.setBold(true);
        QVERIFY2(width >= QFontMetrics(title).horizontalAdvance(QStringLiteral("هشدار")) + 100, qPrintable(QString::number(width)));
    }

    // The icon says what the message is: a question only when there is a choice.
    void icons_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("icon");
        // With mtConfirmation and only OK there is no choice, so the information icon is expected
        // rather than the question icon.
        QTest::newRow("success reported with a lone OK") << int(mbOK) << int(mtConfirmation) << int(QStyle::SP_MessageBoxInformation);
        QTest::newRow("a question") << int(mbOK | mbCancel) << int(mtConfirmation) << int(QStyle::SP_MessageBoxQuestion);
        QTest::newRow("yes or no") << int(mbYes | mbNo) << int(mtConfirmation) << int(QStyle::SP_MessageBoxQuestion);
        QTest::newRow("information") << int(mbOK) << int(mtInformation) << int(QStyle::SP_MessageBoxInformation);
        QTest::newRow("warning") << int(mbOK) << int(mtWarning) << int(QStyle::SP_MessageBoxWarning);
    }
    void icons()
    {
        QFETCH(int, buttons);
        QFETCH(int, type);
        QFETCH(int, icon);
        QImage shown;
        // If there is no "icon" label, shown stays null and the comparison fails.
        whenDialogUp([&](QDialog *d) {
            if (auto *label = d->findChild<QLabel *>("icon"))
                shown = label->pixmap().toImage();
            d->close();
        });
        MessageDlgPersian(QString(), "پيام آزمايشي", TMsgDlgButtons(buttons), TMsgDlgType(type));
        // The expected image is the style's standard icon at 32 by 32; both images are converted
        // to ARGB32 so only pixels are compared.
        const QImage expected =
            QApplication::style()->standardIcon(QStyle::StandardPixmap(icon)).pixmap(32, 32).toImage();
        QVERIFY(!expected.isNull());
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
    }

    void unknownClassNames()
    {
        MessageDlgScript::Scope script;
        // Each of the three calls reports once through the script. The first two report in
        // Persian, and the tagged opener reports in English.
        ShowFormModalByClass("TFrmMisspelt");
        ShowSelfFreeingFormByClass("TFrmMisspelt");
        ShowFormByClassWithTag("TFrmMisspelt", 5);
        QCOMPARE(script.messages().size(), 3);
        QCOMPARE(script.messages()[0].title, QString("خطاي سيستمي"));
        QCOMPARE(script.messages()[0].message, QString("كلاس پيدا نشد !"));
        QCOMPARE(script.messages()[0].buttons, TMsgDlgButtons(mbOK));
        QCOMPARE(script.messages()[0].type, mtWarning);
        QCOMPARE(script.messages()[1].message, QString("كلاس پيدا نشد !"));
        QCOMPARE(script.messages()[2].message, QString("Class not Found!"));
    }

    void openedWindowsAreFreed()
    {
        // An unregistered name is checked first so the later names are known to resolve through
        // registration.
        QVERIFY(!IsWindowClassRegistered("TFrmList"));
        g_created = 0;
        ShowFormModalByClass("TFrmProbe");
        ShowFormModalByClass("TFrmProbe");
        QCOMPARE(g_created, 2);            // a new instance each time
        QCOMPARE(g_alive, 0);
        ShowSelfFreeingFormByClass("TFrmSelfFreeing");
        // A class without WA_DeleteOnClose, opened by the self-freeing opener, is still freed.
        ShowSelfFreeingFormByClass("TFrmProbe");
        QCOMPARE(g_alive, 0);
        // The tag passed to the opener is the one WindowTag returns inside showEvent.
        ShowFormByClassWithTag("TFrmProbe", 4711);
        QCOMPARE(g_lastTag, 4711);
        QCOMPARE(g_alive, 0);
        ShowFormModalByClass("TFrmClosesWhileOpening");
        QCOMPARE(g_alive, 0);
        ShowFormModalByClass("TFrmPlainWidget");
        QCOMPARE(g_alive, 0);
        // A failure while opening reaches the caller and does not leak the window.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ShowFormModalByClass("TFrmThrowing"));
        QCOMPARE(g_alive, 0);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ShowFormByClassWithTag("TFrmThrowing", 1));
        QCOMPARE(g_alive, 0);
    }

    // Minimising a window opened by class name (or a desktop switch) is no
    // close: the window, its typed data and its question on closing stay.
    void minimisedWindowStaysOpen()
    {
        // Registered here because only this test uses it.
        RegisterWindowClass<TFrmRecordProbe>("TFrmRecordProbe");
        // Scripted answers are used in order by the two close questions: mrCancel keeps the
        // window, then mrOk lets it close.
        MessageDlgScript::Scope script({int(mrCancel), int(mrOk)});
        bool aliveWhileMinimised = false, keptText = false, stillOpenAfterNo = false;
        QTimer::singleShot(0, [&] {
            QPointer<TFrmRecordProbe> w = TFrmRecordProbe::last;
            QVERIFY(w);
            w->box->setText("رضايي");
            w->showMinimized();
            // Back in the opening's loop before looking again: a wait that
            // ended on the minimising has freed the window by then, and this
            // second step (tied to the window) never runs.
            QTimer::singleShot(50, w.data(), [&, w] {
                aliveWhileMinimised = w->isMinimized();
                w->showNormal();
                keptText = w->box->text() == QString("رضايي");
                w->close();                     // "خير": stays open
                stillOpenAfterNo = w && w->isVisible();
                if (w)
                    w->close();                 // "بلي": closes
            });
        });
        // Blocks until the window really closes, which happens only after the second scripted
        // answer.
        ShowFormModalByClass("TFrmRecordProbe");
        QVERIFY(aliveWhileMinimised);
        QVERIFY(keptText);
        QVERIFY(stillOpenAfterNo);
        QCOMPARE(script.messages().size(), 2);
        QCOMPARE(g_alive, 0);               // freed once really closed
    }
};

QTEST_MAIN(TstMessageDlg)
#include "tst_messagedlg.moc"
