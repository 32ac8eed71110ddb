#pragma once
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPixmap>
#include <QSizeF>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "ReportTemplate.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QSqlQuery;
class QSqlQueryModel;
class QTextDocument;
class QWidget;
class TDataSet;
class TReportDataSource;
class TReportDocument;

// A printed report: a template from "pRep" beside the program, the datasets
// and variables the window hands it, and the named objects it fills or hides.
// prepare() expands the template into pages; preview, print and the exports
// prepare by themselves when nothing has been prepared since the last change.
//
//     TReport rep;
//     rep.loadTemplate("KartJalase.fr3");           // pRep/KartJalase.html
//     rep.addDataset("FrxCenter", centerModel);
//     rep.addDataset("FrxStudent", &studentQuery);
//     rep.setText("MDate", today);                  // skipped when absent
//     connect(&rep, &TReport::beforeRecord, ...);    // per-row photos
//     rep.showPreview(this, false);
class TReport : public QObject
{
    Q_OBJECT
public:
    explicit TReport(QObject *parent = nullptr);
    ~TReport() override;

    // The program folder templates and pictures are found in (the
    // executable's folder unless set, e.g. by tests).
    static void setProgramDir(const QString &dir);
    static QString programDir();
    static QString templateFolder();
    // The template file of a name ("SalAllFactor", "SalAllFactor.fr3"): the
    // existing file found without regard to case, or the path a new one gets.
    static QString templateFileFor(const QString &name);
    // A file beside the program by relative path ("pImage\12.jpg"), found
    // without regard to case; empty when there is none.
    static QString findProgramFile(const QString &relative);
    // How many threads lay out a report's pages (a run of cards is laid out
    // card by card, side by side): 0, the default, is one per processor
    // core; 1 lays out in the calling thread alone. The pages are the same
    // whatever the number.
    static void setLayoutThreads(int threads);
    static int layoutThreads();

    // Loads pRep/<name>.html. A missing template is not an error for the
    // caller: the report is then empty, and false is returned.
    bool loadTemplate(const QString &name);
    void setTemplateText(const QString &html, const QString &name = QString());
    QString templateText() const { return m_text; }
    QString templateName() const { return m_name; }
    QString templatePath() const { return m_path; }
    bool saveTemplate();
    const TReportTemplate &parsedTemplate() const { return m_template; }

    // Datasets are looked up by name without regard to case. A raw source
    // stays the caller's; queries and models get an adapter the report owns.
    void addDataset(const QString &name, TReportDataSource *source);
    void addDataset(const QString &name, std::unique_ptr<TReportDataSource> source);
    void addDataset(const QString &name, QSqlQuery *query);
    void addDataset(const QString &name, QSqlQueryModel *model);
    void addDataset(const QString &name, TDataSet *dataset);
    void removeDataset(const QString &name);
    TReportDataSource *dataset(const QString &name) const;
    QStringList datasetNames() const;

    void setVariable(const QString &name, const QVariant &value);
    QVariant variable(const QString &name) const;

    // Named objects (an element or picture with that id). Setting an object
    // the template lacks is no error: nothing happens.
    bool hasObject(const QString &name) const;
    void setText(const QString &name, const QString &text);
    void setVisible(const QString &name, bool visible);
    // A picture from a file (relative paths are beside the program); an
    // empty name or missing file leaves the frame empty.
    void setPicture(const QString &name, const QString &file);
    void setPicture(const QString &name, const QImage &image);
    void clearPicture(const QString &name);

    bool prepare();
    bool isPrepared() const { return m_prepared; }
    int pageCount();
    QSizeF pageSizeMm() const { return m_template.page().sizeMm; }
    QStringList warnings() const { return m_warnings; }
    QString lastError() const { return m_error; }
    // The body after expansion, as handed to the text engine.
    QString preparedHtml() const { return m_preparedHtml; }
    QTextDocument *document();

    // Draws one page (0-based); the painter works in 1/96 inch units with
    // the paper's top left corner at the origin.
    void renderPage(QPainter *painter, int page);
    // One page as a picture of `dpi` dots per inch.
    QImage pageImage(int page, qreal dpi);
    // Paints every page on a printer or PDF writer, without "printed".
    bool paint(QPagedPaintDevice *device);
    // Prints and then emits printed().
    bool print(QPrinter *printer);

    // The preview window; a modeless preview deletes itself when closed.
    void showPreview(QWidget *parent = nullptr, bool modal = true);
    // The designer on this template, modally; true when it was saved.
    bool design(QWidget *parent = nullptr);

    bool exportPdf(const QString &file);
    bool exportHtml(const QString &file);
    // PNG, JPEG, BMP or GIF by `format` ("png", "jpg", ...). One file per page
    // (name_1.png, name_2.png, ...; a one-page report keeps the name), or with
    // `singleFile` every page stacked into one picture cropped to its content.
    bool exportImage(const QString &file, const QString &format, bool singleFile = false, int quality = -1,
                     qreal dpi = 150);
    bool exportOdf(const QString &file);
    bool exportXlsx(const QString &file);
    QStringList lastExportedFiles() const { return m_exported; }

    // For the document's resource loader; imageForUrl may be called from
    // the layout threads.
    QImage imageForUrl(const QString &url);
    QPixmap pixmapForUrl(const QString &url);

Q_SIGNALS:
    // The report moved a band's dataset to its next row and is about to print
    // it: the moment to fill per-row objects such as the member's photo.
    void beforeRecord(const QString &dataset);
    void printed();

private:
    struct ObjectState {
        bool hidden = false;
        bool hasText = false;
        QString text;
        int picture = 0; // 0 from the template, 1 set, 2 cleared
        QString pictureUrl;
    };
    struct ExpandContext {
        QList<QPair<TReportDataSource *, int>> bands; // dataset, line number
        int page = 0;
        int totalPages = 0;
    };

    void invalidate() { m_prepared = false; }
    void expandNodes(const QList<TReportNode> &nodes, QString &out, ExpandContext &ctx);
    void expandBand(const TReportNode &band, QString &out, ExpandContext &ctx);
    void expandImage(const TReportNode &img, QString &out, ExpandContext &ctx);
    void expandText(const TReportText &text, QString &out, ExpandContext &ctx);
    QString expandPlain(const TReportText &text, ExpandContext &ctx);
    QString fieldText(const TReportSegment &seg, ExpandContext &ctx);
    int cachedFieldIndex(TReportDataSource *ds, const QString &field);
    void warn(const QString &text);
    QString registerImage(const QImage &image);
    QString registerFile(const QString &absolutePath);
    std::unique_ptr<TReportDocument> makeDocument(const QString &html, qreal width, qreal pageHeight = 0);
    TReportDocument *headerFooterDocument(bool header, int page);

    TReportTemplate m_template;
    QString m_text, m_name, m_path;
    struct DatasetEntry {
        QString name;
        TReportDataSource *source = nullptr;
        std::shared_ptr<TReportDataSource> owned;
    };
    QHash<QString, DatasetEntry> m_datasets; // by lower-case name
    QHash<QString, QVariant> m_variables;    // by lower-case name
    QHash<QString, ObjectState> m_objects;   // by lower-case name

    QMutex m_shared;                         // m_images and the warnings, read by the layout threads
    QHash<QString, QImage> m_images;         // url -> picture
    QHash<QString, QPixmap> m_pixmaps;       // url -> picture as the text layout draws it
    QHash<QString, QString> m_fileUrls;      // absolute path -> url
    QHash<QString, QString> m_urlFiles;      // url -> absolute path
    QHash<QString, QString> m_barcodeUrls;   // kind|value|text -> url
    QHash<QString, QString> m_chartUrls;     // ReportChart::pictureKey -> url
    int m_nextImage = 0;

    QHash<TReportDataSource *, QHash<QString, int>> m_fieldIndex;
    QHash<const TReportNode *, QPair<int, QHash<QString, QList<int>>>> m_linkIndex;
    QSet<QString> m_warned;
    QStringList m_warnings;
    QString m_error;
    QStringList m_exported;

    bool m_prepared = false;
    QString m_preparedHtml;
    // The body, split at page breaks where that keeps the markup whole, so
    // a long run of cards is laid out as many small documents.
    struct Chunk {
        std::shared_ptr<TReportDocument> doc;
        int firstPage = 0;
        int pages = 0;
    };
    QList<Chunk> m_chunks;
    std::unique_ptr<TReportDocument> m_fullDocument; // for exports that read the text, made on demand
    qreal m_bodyHeight = 0;
    QHash<QString, std::shared_ptr<TReportDocument>> m_headerDocs;
    qreal m_headerHeight = 0, m_footerHeight = 0;
    int m_pageCount = 0;
};
