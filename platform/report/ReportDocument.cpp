#include "ReportDocument.h"
#include "Report.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QTextOption>

TReportDocument::TReportDocument(TReport *report, QObject *parent) : QTextDocument(parent), m_report(report)
{
    documentLayout()->setPaintDevice(layoutDevice());
    setDocumentMargin(0);
    QFont font(defaultFontFamily());
    font.setPointSizeF(10);
    setDefaultFont(font);
    QTextOption option = defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    setDefaultTextOption(option);
}

QPaintDevice *TReportDocument::layoutDevice()
{
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(96 / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

QString TReportDocument::defaultFontFamily()
{
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char *name : {"Tahoma", "Noto Sans Arabic", "Nazli", "Noto Naskh Arabic"})
            if (families.contains(QLatin1String(name), Qt::CaseInsensitive))
                return QString::fromLatin1(name);
        return QFont().family();
    }();
    return family;
}

QVariant TReportDocument::loadResource(int type, const QUrl &name)
{
    if (type == QTextDocument::ImageResource && m_report) {
        const QPixmap pm = m_report->pixmapForUrl(name.toString());
        if (!pm.isNull())
            return pm;
    }
    return QTextDocument::loadResource(type, name);
}
