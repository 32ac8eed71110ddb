#pragma once
#include <QImage>
#include <QString>

// Barcode pictures drawn by libzint for report templates.
namespace ReportBarcode {
enum Kind { Code39, Code128 };

// Parses a template's kind name ("code39", "code128", any case); false when
// the name is unknown.
bool kindFromName(const QString &name, Kind *kind);

// The symbol as a black-on-white picture with its quiet zones, `scale`
// pixels per narrow bar, with the value written under it when `showText`.
// A null image with *error set when the value cannot be encoded (e.g. a
// Persian letter in Code 39).
QImage render(Kind kind, const QString &value, bool showText, int scale, QString *error);
}
