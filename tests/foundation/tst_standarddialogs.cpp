#include <QtTest>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>

#include "StandardDialogs.h"

// Qt's own dialogs in Persian, with paths and file patterns left to right
// inside them. Qt's Persian translation is a file of Qt's translation folder
// (Debian's qt6-translations-l10n): without it the test fails at once.
class TstStandardDialogs : public QObject
{
    Q_OBJECT

    // True when the text holds Arabic-script letters and no Latin ones.
    static bool persian(const QString &text)
    {
        bool arabic = false;
        for (const QChar c : text) {
            if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
                return false;
            arabic = arabic || (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF);
        }
        return arabic;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qApp->setLayoutDirection(Qt::RightToLeft);
        QVERIFY2(StandardDialogs::install(*qApp),
                 qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_fa.qm is missing")));
        QVERIFY(qApp->testAttribute(Qt::AA_DontUseNativeDialogs));
    }

    void standardButtons_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("OK") << int(QDialogButtonBox::Ok);
        QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel);
        QTest::newRow("Save") << int(QDialogButtonBox::Save);
        QTest::newRow("Yes") << int(QDialogButtonBox::Yes);
        QTest::newRow("No") << int(QDialogButtonBox::No);
        QTest::newRow("Close") << int(QDialogButtonBox::Close);
    }
    void standardButtons()
    {
        QFETCH(int, button);
        QDialogButtonBox box{QDialogButtonBox::StandardButtons(button)};
        const QString text = box.button(QDialogButtonBox::StandardButton(button))->text().remove(QLatin1Char('&'));
        QVERIFY2(persian(text), qPrintable(text));
    }

    void fileDialogInPersianWithPathsLeftToRight()
    {
        QFileDialog dialog(nullptr, QStringLiteral("ذخيره خروجي گزارش"), QDir::tempPath(), QStringLiteral("*.pdf"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.layoutDirection(), Qt::RightToLeft);
        // Its labels and buttons are Persian.
        QStringList english;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            if (!label->text().isEmpty() && !persian(label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':'))))
                english << label->text();
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (b->isVisible() && !b->text().isEmpty() && !persian(b->text().remove(QLatin1Char('&'))))
                english << b->text();
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1String(" | "))));
        // The folder, the name and the pattern read left to right.
        for (const char *name : {"lookInCombo", "fileNameEdit", "fileTypeCombo"}) {
            QWidget *w = dialog.findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(w, name);
            QCOMPARE(w->layoutDirection(), Qt::LeftToRight);
        }
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))->currentText(), QStringLiteral("*.pdf"));
        dialog.reject();
    }

    void colourDialogInPersian()
    {
        QColorDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        int persianLabels = 0;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            persianLabels += persian(label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')));
        QVERIFY(persianLabels >= 3);
        dialog.reject();
    }
};

QTEST_MAIN(TstStandardDialogs)
#include "tst_standarddialogs.moc"
