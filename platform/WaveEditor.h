#pragma once
#include <QAbstractScrollArea>
#include <QString>
#include <QVector>

// TWaveEditor: shows one wave file and edits it. The samples are held in
// memory (16 bits, one channel); the picture is a min/max summary per pixel
// column, rebuilt on load, zoom and edit, so drawing never walks the samples.
//
// Positions are sample numbers. A click sets the position, a drag selects
// [selStart, selEnd). The play range [minPosition, maxPosition] covers the
// whole file after each load and edit. Zoom z shows the file at z % of the
// width that fits it; above 100 a scroll bar moves along it.
//
// There is no save: every successful cut, delete, paste, insert and mix
// rewrites the file at once (a temporary file renamed over it), since Play
// and the IVR server read the file. A failing edit changes neither the file
// nor the view; each returns false with an English error text that the
// windows show after "Error: ". One clipboard serves every editor of the run.
class TWaveEditor : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TWaveEditor(QWidget *parent = nullptr);

    // --- File --------------------------------------------------------------------
    bool loadFile(const QString &path, int zoom, QString *error = nullptr);
    void clear();
    QString fileName() const { return m_path; }
    const QVector<qint16> &samples() const { return m_samples; }
    qint64 waveSize() const { return m_samples.size(); }
    int samplesPerSec() const { return m_rate; }

    // --- View ------------------------------------------------------------------------
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    // Width of the whole file in pixels at the current zoom.
    int contentWidth() const;

    // --- Positions ---------------------------------------------------------------------
    qint64 position() const { return m_position; }
    qint64 minPosition() const { return m_min; }
    qint64 maxPosition() const { return m_max; }
    qint64 selStart() const { return m_selStart; }
    qint64 selEnd() const { return m_selEnd; }
    bool hasSelection() const { return m_selEnd > m_selStart; }
    void setPosition(qint64 sample);
    void setSelection(qint64 start, qint64 end);
    void setPlayRange(qint64 minimum, qint64 maximum);

    // --- Editing -------------------------------------------------------------------------
    static bool canPaste();
    static void clearClipboard();
    bool cutSelection(QString *error = nullptr);
    bool copySelection(QString *error = nullptr);
    bool deleteSelection(QString *error = nullptr);
    bool paste(QString *error = nullptr);
    bool insertFile(const QString &path, QString *error = nullptr);
    bool mixFile(const QString &path, QString *error = nullptr);
    bool copySelectionToFile(const QString &path, QString *error = nullptr);

    // "MM:SS:CC" (minutes, seconds, hundredths) of a sample at a rate.
    static QString timeText(qint64 sample, int rate);

Q_SIGNALS:
    void positionChanged(qint64 sample);
    void minPositionChanged(qint64 sample);
    void maxPositionChanged(qint64 sample);
    void selectionChanged(qint64 start, qint64 end);
    void clipboardChanged();
    void waveChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Writes `edited` over the file and, only when that worked, shows it.
    bool commit(QVector<qint16> edited, qint64 newPosition, qint64 selStart, qint64 selEnd, QString *error);
    bool requireSelection(QString *error) const;
    void rebuildSummary();
    void updateScrollBar();
    qint64 sampleAt(int viewportX) const;
    int xOf(qint64 sample) const;   // in content pixels
    void resetPlayRange();

    QString m_path;
    QVector<qint16> m_samples;
    int m_rate = 8000;
    int m_zoom = 100;
    qint64 m_position = 0, m_min = 0, m_max = 0, m_selStart = 0, m_selEnd = 0;
    qint64 m_dragAnchor = -1;
    QVector<qint16> m_colMin, m_colMax;
};
