/*
 * Turns a template's barcode kind name and value into a picture. kindFromName maps the name, and
 * render encodes the value with libzint's vector output, then paints its rectangles and text lines
 * with QPainter onto a white RGB32 image sized by `scale`. Each render call creates and deletes
 * its own zint symbol, so calls share no state.
 */
#include "ReportBarcode.h"

#include <QPainter>
#include <QtMath>

#include <zint.h>

bool ReportBarcode::kindFromName(const QString &name, Kind *kind)
{
    // The name is trimmed and lower-cased first, so " Code128 " and "128" both match; an unknown
    // name leaves *kind untouched.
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
    // An empty value is refused before any zint symbol exists, so this path has nothing to delete.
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
    symbol->scale = 1.0f;
    symbol->height = 40.0f;
    symbol->whitespace_width = 10;
    symbol->show_hrt = showText ? 1 : 0;
    // zint's own raster output takes milliseconds per symbol; its vector
    // output drawn here by Qt takes microseconds, which counts on a run of
    // hundreds of cards.
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol, reinterpret_cast<const unsigned char *>(data.constData()),
                                                     int(data.size()), 0);
    QImage image;
    // Warnings below ZINT_ERROR still draw. On failure `image` stays null, but the symbol is still
    // freed by ZBarcode_Delete below.
    if (rc >= ZINT_ERROR || !symbol->vector) {
        if (error)
            *error = QString::fromUtf8(symbol->errtxt);
    } else {
        // Vector units: half a module at scale 1.
        const qreal k = qMax(1, scale) / 2.0;
        const zint_vector *v = symbol->vector;
        image = QImage(qCeil(v->width * k), qCeil(v->height * k), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (const zint_vector_rect *r = v->rectangles; r; r = r->next)
            p.drawRect(QRectF(r->x * k, r->y * k, r->width * k, r->height * k));
        p.setPen(Qt::black);
        for (const zint_vector_string *t = v->strings; t; t = t->next) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(qMax(6, qRound(t->fsize * k)));
            p.setFont(font);
            const QString text = QString::fromUtf8(reinterpret_cast<const char *>(t->text), t->length);
            const qreal w = p.fontMetrics().horizontalAdvance(text);
            qreal x = t->x * k;
            // With halign 0 the text is centred on x, and with 2 it ends at x; any other value
            // starts the text at x.
            if (t->halign == 0)
                x -= w / 2;
            else if (t->halign == 2)
                x -= w;
            p.drawText(QPointF(x, t->y * k), text);
        }
    }
    ZBarcode_Delete(symbol);
    return image;
}
