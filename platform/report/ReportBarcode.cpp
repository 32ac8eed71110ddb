#include "ReportBarcode.h"

#include <zint.h>

bool ReportBarcode::kindFromName(const QString &name, Kind *kind)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("code39") || n == QLatin1String("39")) {
        *kind = Code39;
        return true;
    }
    if (n == QLatin1String("code128") || n == QLatin1String("128")) {
        *kind = Code128;
        return true;
    }
    return false;
}

QImage ReportBarcode::render(Kind kind, const QString &value, bool showText, int scale, QString *error)
{
    const QByteArray data = value.toUtf8();
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("empty barcode value");
        return {};
    }
    zint_symbol *symbol = ZBarcode_Create();
    if (!symbol) {
        if (error)
            *error = QStringLiteral("out of memory");
        return {};
    }
    symbol->symbology = kind == Code39 ? BARCODE_CODE39 : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->scale = float(qMax(1, scale)) / 2.0f; // zint's scale 0.5 is one pixel per module
    symbol->height = 40.0f;
    symbol->whitespace_width = 10;
    symbol->show_hrt = showText ? 1 : 0;
    const int rc = ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char *>(data.constData()),
                                              int(data.size()), 0);
    QImage image;
    if (rc >= ZINT_ERROR) {
        if (error)
            *error = QString::fromUtf8(symbol->errtxt);
    } else {
        const int w = symbol->bitmap_width;
        const int h = symbol->bitmap_height;
        image = QImage(w, h, QImage::Format_RGB888);
        const unsigned char *src = symbol->bitmap;
        for (int y = 0; y < h; ++y)
            memcpy(image.scanLine(y), src + size_t(y) * w * 3, size_t(w) * 3);
    }
    ZBarcode_Delete(symbol);
    return image;
}
