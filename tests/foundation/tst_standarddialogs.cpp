/*
 * Checks that installing the station's dialog settings turns Qt's widget-based dialogs Persian and
 * right to left, while the parts showing paths and patterns stay left to right. It also checks
 * that file sizes and dates read the station's way. initTestCase must run first, since it sets the
 * direction and installs the translation every later test relies on. Each dialog test shows a real
 * window and waits for it to appear. It then looks at the window's child widgets by type or by
 * Qt's own object names, and rejects the dialog.
 */
#include <QtTest>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QAbstractProxyModel>
#include <QFileSystemModel>
#include <QTemporaryDir>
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
        // Returns false at the first ASCII letter; digits, blanks and punctuation are passed over,
        // so an empty text or one of digits only is not Persian either.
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
        // The direction is set before the install so that every dialog made later starts right to
        // left.
        qApp->setLayoutDirection(Qt::RightToLeft);
        // The failure message names the translation file expected in Qt's translations folder.
        QVERIFY2(StandardDialogs::install(*qApp),
                 qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_fa.qm is missing")));
        // The widget-based dialogs are required, because the later tests look up labels, buttons
        // and named child widgets that a native dialog does not have.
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
        // The box holds only this one button, and the mnemonic ampersand is removed before its
        // letters are checked.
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
        // Every non-empty label and every visible non-empty button that still holds a Latin letter
        // is collected, so a failure lists all the English texts at once; hidden buttons are
        // skipped.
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
        // The pattern given to the constructor is shown as it is, untranslated.
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))->currentText(), QStringLiteral("*.pdf"));
        dialog.reject();
    }

    void fileSizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("shown");
        // Units step by 1024: 2560 bytes are 2.5 kilobytes, and 12800 bytes are 12.5, shown as 13
        // with no decimal; 150 megabytes also show no decimal, while 3 gigabytes show 3.0.
        QTest::newRow("bytes") << qint64(900) << QStringLiteral("900 بايت");
        QTest::newRow("kilobytes") << qint64(2560) << QStringLiteral("2.5 كيلوبايت");
        QTest::newRow("tens of kilobytes") << qint64(12800) << QStringLiteral("13 كيلوبايت");
        QTest::newRow("megabytes") << qint64(150) * 1024 * 1024 << QStringLiteral("150 مگابايت");
        QTest::newRow("gigabytes") << qint64(3) * 1024 * 1024 * 1024 << QStringLiteral("3.0 گيگابايت");
    }
    void fileSizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, shown);
        QCOMPARE(StandardDialogs::FileSizeText(bytes), shown);
    }

    // The file list shows a file's size and date as the station does: no
    // "KiB", no Gregorian month names.
    void fileListSizesAndDatesInPersian()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("Backup.bak")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 12800 bytes is the size of the tens-of-kilobytes row of fileSizes, so the list must show
        // the same text.
        file.write(QByteArray(12800, 'x'));
        file.close();
        const QDateTime when(QDate(2026, 12, 12), QTime(14, 5));
        // The file is opened again because a file time can only be set on an open file.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
        file.close();
        QFileDialog dialog(nullptr, QStringLiteral("بازيابي"), dir.path());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QAbstractProxyModel *list = dialog.proxyModel();
        QVERIFY(list);
        const auto *files = qobject_cast<QFileSystemModel *>(list->sourceModel());
        QVERIFY(files);
        QModelIndex row;
        // The file system model fills its rows in the background, so the row is waited for, then
        // mapped from the source model into the dialog's proxy.
        QTRY_VERIFY((row = list->mapFromSource(files->index(file.fileName()))).isValid());
        // Column 1 of the list holds the size and column 3 the date of last change.
        QTRY_COMPARE(list->index(row.row(), 1, row.parent()).data().toString(), QStringLiteral("13 كيلوبايت"));
        const QString date = list->index(row.row(), 3, row.parent()).data().toString();
        // The modification time set above must appear as a Jalali date, year first, followed by
        // its hour and minute.
        QVERIFY2(date.contains(QStringLiteral("1405/09/21")) && date.endsWith(QStringLiteral("14:05")), qPrintable(date));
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
        // At least three Persian labels are required, not all of them.
        QVERIFY(persianLabels >= 3);
        dialog.reject();
    }
};

// A full application is needed, as these tests show widgets.
QTEST_MAIN(TstStandardDialogs)
#include "tst_standarddialogs.moc"
