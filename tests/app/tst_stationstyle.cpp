#include <QtTest>
#include <QComboBox>
#include <QListWidget>
#include <QStyleFactory>

#include "RtlMenuStyle.h"

// The station's style: a left-to-right text ("*.pdf", "/tmp", a date) in a
// right-to-left combo box or list reads in its own order. Each case draws the
// text in a right-to-left box and in a left-to-right one: the ink of the
// two, cut to its bounds, is the same picture.
class TstStationStyle : public QObject
{
    Q_OBJECT

    static QImage ink(QWidget *w)
    {
        const QImage img = w->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
        int l = img.width(), r = -1, t = img.height(), b = -1;
        // The text only: leave out the frame and a combo box's arrow, which
        // stands at the box's leading edge.
        const bool arrowLeft = qobject_cast<QComboBox *>(w) && w->layoutDirection() == Qt::RightToLeft;
        const bool arrowRight = qobject_cast<QComboBox *>(w) && w->layoutDirection() == Qt::LeftToRight;
        for (int y = 4; y < img.height() - 4; ++y)
            for (int x = arrowLeft ? 28 : 3; x < img.width() - (arrowRight ? 28 : 3); ++x)
                if (qGray(img.pixel(x, y)) < 90) { l = qMin(l, x); r = qMax(r, x); t = qMin(t, y); b = qMax(b, y); }
        return r < 0 ? QImage() : img.copy(l, t, r - l + 1, b - t + 1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        qApp->setLayoutDirection(Qt::RightToLeft);
        qApp->setStyle(new TRtlMenuStyle);
        // Crisp glyphs: the same text draws the same pixels wherever it stands.
        QFont font = qApp->font();
        font.setStyleStrategy(QFont::NoAntialias);
        font.setPixelSize(32);   // large, so a glyph a pixel off weighs little
        qApp->setFont(font);
    }

    void leftToRightTextsKeepTheirOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("file pattern") << "*.pdf";
        QTest::newRow("path") << "/tmp/Backup";
        QTest::newRow("version") << "5.62.0 (2)";
        QTest::newRow("date and time") << "12/12/26 15:32";
    }
    void leftToRightTextsKeepTheirOrder()
    {
        QFETCH(QString, text);
        // Pixels that differ between two ink pictures laid on each other at
        // their top left corner (a wider one counts its extra columns).
        auto differ = [](const QImage &a, const QImage &b) {
            const int w = qMax(a.width(), b.width()), h = qMax(a.height(), b.height());
            auto dark = [](const QImage &img, int x, int y) {
                return x < img.width() && y < img.height() && qGray(img.pixel(x, y)) < 128;
            };
            int n = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    n += dark(a, x, y) != dark(b, x, y);
            return n;
        };
        for (const bool list : {false, true}) {
            QList<QWidget *> boxes;
            // Right to left in the station's style, right to left in the plain
            // style (the text turned about), left to right.
            for (int i = 0; i < 3; ++i) {
                QWidget *w;
                if (list) {
                    auto *l = new QListWidget;
                    l->addItem(text);
                    w = l;
                } else {
                    auto *c = new QComboBox;
                    c->addItem(text);
                    w = c;
                }
                if (i == 1)
                    w->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
                w->setLayoutDirection(i < 2 ? Qt::RightToLeft : Qt::LeftToRight);
                w->resize(520, list ? 120 : 60);
                w->show();
                QVERIFY(QTest::qWaitForWindowExposed(w));
                boxes << w;
            }
            const QImage styled = ink(boxes[0]), plain = ink(boxes[1]), ltr = ink(boxes[2]);
            QVERIFY(!styled.isNull() && !plain.isNull() && !ltr.isNull());
            const int kept = differ(styled, ltr), turned = differ(plain, ltr);
            QVERIFY2(kept * 3 < turned, qPrintable(QStringLiteral("%1 in a %2: %3 against %4")
                                                       .arg(text, list ? "list" : "combo box").arg(kept).arg(turned)));
            qDeleteAll(boxes);
        }
    }
};

QTEST_MAIN(TstStationStyle)
#include "tst_stationstyle.moc"
