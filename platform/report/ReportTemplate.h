#pragma once
#include <QList>
#include <QMarginsF>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <QStringList>

// A report template parsed once into a tree that the report expands for
// every prepare. The format is described in README.md beside this file.

// A piece of template text: literal HTML, or a field "[Name|format]" /
// "[Dataset."Field"|format]" whose value is written at expansion.
struct TReportSegment {
    bool field = false;
    bool inTag = false;   // inside a tag's attributes: no line breaks turned into <br>
    QString text;         // literal text
    QString dataset;      // empty for a variable
    QString name;         // variable or field name
    QString format;
};
using TReportText = QList<TReportSegment>;

struct TReportAttribute {
    QString name;         // lower case
    TReportText value;
    bool hasValue = false;
};

struct TReportNode {
    enum Kind { Text, Band, Element, Image };
    Kind kind = Text;
    TReportText text;                 // Text
    QString dataset;                  // Band: the dataset it repeats over
    bool pageBreak = false;           // Band: each row after the first starts a page
    QString linkDetail, linkMaster;   // Band: rows whose detail field equals the enclosing band's master field
    QString id;                       // Element, Image: the object name (may be empty for images)
    QString tag;                      // Element
    TReportText openTag;              // Element
    QString closeTag;                 // Element
    QList<TReportAttribute> attributes; // Image
    QList<TReportNode> children;      // Band, Element
};

struct TReportPageSetup {
    QSizeF sizeMm{210, 297};
    QMarginsF marginsMm{10, 10, 10, 10}; // left, top, right, bottom
};

class TReportTemplate
{
public:
    void parse(const QString &html);

    const QList<TReportNode> &body() const { return m_body; }
    const QList<TReportNode> &header() const { return m_header; }
    const QList<TReportNode> &footer() const { return m_footer; }
    const QString &styleSheet() const { return m_styleSheet; }
    const TReportPageSetup &page() const { return m_page; }
    const QStringList &warnings() const { return m_warnings; }
    // Why the template cannot be used at all (empty when it can). A template
    // nested deeper than kMaxNesting bands and named objects is refused:
    // no form needs more, and expanding it would exhaust the stack.
    const QString &error() const { return m_error; }
    static constexpr int kMaxNesting = 64;
    // What the text engine is never handed: Qt's layout crashes on tables
    // nested some thousands deep and takes minutes over deeply nested blocks
    // or one very long paragraph. Every form here stays far below these.
    static constexpr int kMaxTableNesting = 16;
    static constexpr int kMaxElementNesting = 128;
    static constexpr int kLongestParagraph = 100000;     // characters of text in one block
    static constexpr int kLargestTemplate = 8 * 1024 * 1024; // characters, pictures written in included
    // Why `html` may not be laid out, as the middle of a sentence ("بيش از
    // 16 لايه جدول تو در تو دارد"); empty when it may.
    static QString layoutLimitError(QStringView html);
    // Names of the template's named objects, in lower case.
    const QStringList &objectNames() const { return m_objects; }
    bool hasObject(const QString &name) const { return m_objects.contains(name.toLower()); }

    // Splits text into literal pieces and fields.
    static TReportText parseText(const QString &raw, bool inTag);
    static QString fieldPattern();
    // Parses the attributes of a tag or directive ("name='v' other=1 flag").
    static QList<TReportAttribute> parseAttributes(const QString &raw);

private:
    QList<TReportNode> parseNodes(const QString &html);
    QString takeSection(QString &html, const QString &name);
    void parsePageSetup(QString &html);

    QList<TReportNode> m_body, m_header, m_footer;
    QString m_styleSheet;
    TReportPageSetup m_page;
    QStringList m_warnings;
    QStringList m_objects;
    QString m_error;
};
