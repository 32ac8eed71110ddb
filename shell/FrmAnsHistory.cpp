/*
 * Builds the version history text from a static table of entries, each a header and its change
 * lines, and shows it in a read-only, unwrapped plain-text box that fills the dialog. HistoryText
 * walks the table in its stored order, so the newest entry is also first in the output.
 */
#include "FrmAnsHistory.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
// One version entry: its header line as UTF-8 and its change lines in display order.
struct Entry {
    const char *header;
    QList<const char *> changes;
};

// Newest first. Entries of the older numbering separate version and date
// with " - ".
const QList<Entry> &entries()
{
    // A function-local static, built once on the first call and shared by every later call.
    static const QList<Entry> list = {
        {"نسخه 5.62.0   1399/02/08",
         {"کد دستگاه در گزارش عملکرد سيستم به صورت نشاني کامل شبکه ثبت مي شود.",
          "شمارش صف پيام کوتاه و تماس هاي امروز در صفحه اصلي سريع تر شد.",
          "پشتيبان گيري هنگام خروج در پوشه انتخاب شده با نام تاريخ و ساعت ذخيره مي شود."}},
        {"نسخه 5.61.0   1398/11/20",
         {"ثبت پيام هاي ورودي و خروجي پيام کوتاه به روال هاي سامانه پيام رسان منتقل شد."}},
        {"نسخه 5.58.0   1398/06/15",
         {"سيستم بوفه: تعريف ژتون غذا، گزارش ژتون ها و تنظيمات بوفه اضافه شد."}},
        {"نسخه 5.0 - 1395/06/01",
         {"سيستم شهريه و گزارشات آن اضافه شد.", "ارزشيابي توصيفي و کارنامه تحليلي توصيفي اضافه شد."}},
        {"نسخه 4.0 - 1392/06/01",
         {"سيستم پيام کوتاه: ارسال گروهي و انفرادي، پاسخگوي خودکار و گزارشات ارسال و دريافت."}},
        {"نسخه 3.5 - 1390/06/01", {"سيستم حضور و غياب با کارت اضافه شد."}},
        {"نسخه 1.0 - 1385/06/01",
         {"اطلاعات پايه مدرسه، ثبت نمرات و اعلام نمرات از طريق تلفن گويا."}},
    };
    return list;
}
}

QString TFrmAnsHistory::HistoryText()
{
    QStringList lines;
    const QList<Entry> &list = entries();
    for (qsizetype i = 0; i < list.size(); ++i) {
        lines << QString::fromUtf8(list[i].header);
        // Numbering starts again at 1 for each entry; an entry with two changes gives the lines
        // "1. ..." and "2. ...".
        int n = 1;
        for (const char *change : list[i].changes)
            lines << QString::number(n++) + QStringLiteral(". ") + QString::fromUtf8(change);
        // The separator goes only between entries, so seven entries get six separators, each
        // followed by an empty line, and nothing follows the last entry.
        if (i + 1 < list.size())
            lines << QString(80, QLatin1Char('*')) << QString();
    }
    return lines.join(QLatin1Char('\n'));
}

TFrmAnsHistory::TFrmAnsHistory(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAnsHistory"));
    setWindowTitle(QStringLiteral("تاريخچه تغييرات"));
    setLayoutDirection(Qt::RightToLeft);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    Memo1->setPalette(pal);
    Memo1->setPlainText(HistoryText());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    resize(640, 480);
}
