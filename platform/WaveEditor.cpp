/*
 * Shows one wave file as a scrollable waveform and edits it. Position, selection and play range
 * are clamped to 0 through the sample count and are announced by signals. Each edit builds a new
 * sample array, which commit writes to the file before the editor adopts it. Drawing uses
 * per-column minimum and maximum arrays that rebuildSummary recomputes whenever the samples, the
 * zoom or the viewport width change. xOf and sampleAt convert between samples and content pixels,
 * with the scroll bar's value as the offset.
 */
#include "WaveEditor.h"

#include "WaveFile.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {
// The one clipboard of the run, shared by every editor window.
QVector<qint16> &waveClipboard()
{
    // A function-local static, created on first use and shared by every editor.
    static QVector<qint16> clip;
    return clip;
}
}

TWaveEditor::TWaveEditor(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("WaveEditor"));
    // Time runs left to right whatever the window's direction.
    setLayoutDirection(Qt::LeftToRight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumHeight(120);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, QColor(16, 24, 32));
    pal.setColor(QPalette::Base, QColor(16, 24, 32));
    viewport()->setPalette(pal);
}

bool TWaveEditor::loadFile(const QString &path, int zoom, QString *error)
{
    TWaveData wave;
    // A failed read leaves the current file and its samples untouched.
    if (!ReadWaveFile(path, wave, error))
        return false;
    m_path = path;
    m_samples = std::move(wave.samples);
    m_rate = wave.sampleRate > 0 ? wave.sampleRate : PromptSampleRate;
    // Zoom is a percentage of the viewport width.
    m_zoom = std::clamp(zoom, 1, 10000);
    m_position = 0;
    m_selStart = m_selEnd = 0;
    resetPlayRange();
    rebuildSummary();
    horizontalScrollBar()->setValue(0);
    Q_EMIT positionChanged(m_position);
    Q_EMIT selectionChanged(m_selStart, m_selEnd);
    Q_EMIT waveChanged();
    return true;
}

void TWaveEditor::clear()
{
    m_path.clear();
    m_samples.clear();
    m_position = m_selStart = m_selEnd = 0;
    resetPlayRange();
    rebuildSummary();
    Q_EMIT positionChanged(0);
    Q_EMIT selectionChanged(0, 0);
    Q_EMIT waveChanged();
}

void TWaveEditor::setZoom(int percent)
{
    m_zoom = std::clamp(percent, 1, 10000);
    rebuildSummary();
}

int TWaveEditor::contentWidth() const
{
    // An 800-pixel viewport at 250% gives 2000 columns; the cap bounds the summary arrays.
    const qint64 w = qint64(std::max(viewport()->width(), 1)) * m_zoom / 100;
    return int(std::clamp<qint64>(w, 1, 1 << 24));
}

void TWaveEditor::resetPlayRange()
{
    const qint64 end = m_samples.size();
    // Signals are emitted only for values that change.
    if (m_min != 0) {
        m_min = 0;
        Q_EMIT minPositionChanged(m_min);
    }
    if (m_max != end) {
        m_max = end;
        Q_EMIT maxPositionChanged(m_max);
    }
}

void TWaveEditor::setPosition(qint64 sample)
{
    // Position may equal the sample count, the point just after the last sample.
    sample = std::clamp<qint64>(sample, 0, m_samples.size());
    if (sample == m_position)
        return;
    m_position = sample;
    viewport()->update();
    Q_EMIT positionChanged(m_position);
}

void TWaveEditor::setSelection(qint64 start, qint64 end)
{
    start = std::clamp<qint64>(start, 0, m_samples.size());
    end = std::clamp<qint64>(end, 0, m_samples.size());
    // A leftward drag gives end < start, so the two are swapped.
    if (end < start)
        std::swap(start, end);
    if (start == m_selStart && end == m_selEnd)
        return;
    m_selStart = start;
    m_selEnd = end;
    viewport()->update();
    Q_EMIT selectionChanged(m_selStart, m_selEnd);
}

void TWaveEditor::setPlayRange(qint64 minimum, qint64 maximum)
{
    minimum = std::clamp<qint64>(minimum, 0, m_samples.size());
    // The maximum is clamped to no less than the minimum, so the range cannot invert.
    maximum = std::clamp<qint64>(maximum, minimum, m_samples.size());
    if (minimum != m_min) {
        m_min = minimum;
        Q_EMIT minPositionChanged(m_min);
    }
    if (maximum != m_max) {
        m_max = maximum;
        Q_EMIT maxPositionChanged(m_max);
    }
    viewport()->update();
}

// --- Editing ---------------------------------------------------------------------------

bool TWaveEditor::canPaste()
{
    return !waveClipboard().isEmpty();
}

void TWaveEditor::clearClipboard()
{
    waveClipboard().clear();
}

bool TWaveEditor::requireSelection(QString *error) const
{
    if (hasSelection())
        return true;
    if (error)
        *error = QStringLiteral("Nothing is selected.");
    return false;
}

bool TWaveEditor::commit(QVector<qint16> edited, qint64 newPosition, qint64 selStart, qint64 selEnd, QString *error)
{
    if (m_path.isEmpty()) {
        if (error)
            *error = QStringLiteral("No file is open.");
        return false;
    }
    // The file is written first; the samples change only if that succeeds, so a failed save leaves
    // the editor matching the file.
    if (!WritePromptFile(m_path, edited.constData(), edited.size(), error, m_rate))
        return false;
    m_samples = std::move(edited);
    m_position = std::clamp<qint64>(newPosition, 0, m_samples.size());
    m_selStart = std::clamp<qint64>(selStart, 0, m_samples.size());
    m_selEnd = std::clamp<qint64>(selEnd, m_selStart, m_samples.size());
    resetPlayRange();
    rebuildSummary();
    Q_EMIT positionChanged(m_position);
    Q_EMIT selectionChanged(m_selStart, m_selEnd);
    Q_EMIT waveChanged();
    return true;
}

bool TWaveEditor::copySelection(QString *error)
{
    if (!requireSelection(error))
        return false;
    waveClipboard() = m_samples.mid(m_selStart, m_selEnd - m_selStart);
    Q_EMIT clipboardChanged();
    return true;
}

bool TWaveEditor::deleteSelection(QString *error)
{
    if (!requireSelection(error))
        return false;
    QVector<qint16> edited = m_samples;
    edited.remove(m_selStart, m_selEnd - m_selStart);
    // The cursor and an empty selection land where the removed part began.
    return commit(std::move(edited), m_selStart, m_selStart, m_selStart, error);
}

bool TWaveEditor::cutSelection(QString *error)
{
    if (!requireSelection(error))
        return false;
    // Taken before deleting, which replaces m_samples; the clipboard changes only if the shortened
    // file was saved.
    const QVector<qint16> piece = m_samples.mid(m_selStart, m_selEnd - m_selStart);
    if (!deleteSelection(error))
        return false;
    waveClipboard() = piece;
    Q_EMIT clipboardChanged();
    return true;
}

bool TWaveEditor::paste(QString *error)
{
    // A 50-sample clip pasted at 100 leaves the cursor at 100 and selects 100..150.
    const QVector<qint16> clip = waveClipboard();
    if (clip.isEmpty()) {
        if (error)
            *error = QStringLiteral("The clipboard is empty.");
        return false;
    }
    QVector<qint16> edited = m_samples;
    edited.insert(m_position, clip.size(), 0);
    std::copy(clip.cbegin(), clip.cend(), edited.begin() + m_position);
    const qint64 at = m_position;
    return commit(std::move(edited), at, at, at + clip.size(), error);
}

bool TWaveEditor::insertFile(const QString &path, QString *error)
{
    QVector<qint16> piece;
    // The inserted samples end up selected, as with paste.
    if (!ReadPromptSamples(path, piece, error))
        return false;
    QVector<qint16> edited = m_samples;
    edited.insert(m_position, piece.size(), 0);
    std::copy(piece.cbegin(), piece.cend(), edited.begin() + m_position);
    const qint64 at = m_position;
    return commit(std::move(edited), at, at, at + piece.size(), error);
}

bool TWaveEditor::mixFile(const QString &path, QString *error)
{
    if (!requireSelection(error))
        return false;
    QVector<qint16> other;
    if (!ReadPromptSamples(path, other, error))
        return false;
    // Half of each: the selection's sample and the file's, the file counted
    // from its own start; past the file's end the selection keeps its sound.
    QVector<qint16> edited = m_samples;
    // Only the overlap is mixed: a 1000-sample selection with a 400-sample file changes its first
    // 400 samples. The sum is formed in qint64, so two full-scale values cannot overflow.
    const qint64 n = std::min<qint64>(m_selEnd - m_selStart, other.size());
    for (qint64 i = 0; i < n; ++i) {
        qint16 &s = edited[m_selStart + i];
        s = qint16(DivideRoundHalfEven(qint64(s) + other[i], 2));
    }
    return commit(std::move(edited), m_position, m_selStart, m_selEnd, error);
}

bool TWaveEditor::copySelectionToFile(const QString &path, QString *error)
{
    if (!requireSelection(error))
        return false;
    // Saves the selection at the editor's rate without changing the editor.
    return WritePromptFile(path, m_samples.constData() + m_selStart, m_selEnd - m_selStart, error, m_rate);
}

QString TWaveEditor::timeText(qint64 sample, int rate)
{
    if (rate <= 0 || sample < 0)
        sample = 0;
    // Format is minutes:seconds:hundredths; 12345 samples at 8000 Hz are 154 hundredths, shown as
    // 00:01:54.
    const qint64 centis = rate > 0 ? sample * 100 / rate : 0;
    return QStringLiteral("%1:%2:%3")
        .arg(centis / 6000, 2, 10, QLatin1Char('0'))
        .arg(centis / 100 % 60, 2, 10, QLatin1Char('0'))
        .arg(centis % 100, 2, 10, QLatin1Char('0'));
}

// --- Picture -----------------------------------------------------------------------------

void TWaveEditor::rebuildSummary()
{
    const int width = contentWidth();
    m_colMin.fill(0, width);
    m_colMax.fill(0, width);
    const qint64 n = m_samples.size();
    if (n > 0) {
        const qint16 *s = m_samples.constData();
        for (int x = 0; x < width; ++x) {
            // Column x covers samples n*x/width up to n*(x+1)/width, and never fewer than one.
            // With 1000 samples over 400 columns, column 1 gets samples 2, 3 and 4; with fewer
            // samples than columns, neighbouring columns repeat a sample.
            qint64 from = n * x / width;
            qint64 to = std::max(n * (x + 1) / width, from + 1);
            to = std::min(to, n);
            if (from >= n)
                from = n - 1;
            qint16 lo = s[from], hi = s[from];
            for (qint64 i = from + 1; i < to; ++i) {
                lo = std::min(lo, s[i]);
                hi = std::max(hi, s[i]);
            }
            m_colMin[x] = lo;
            m_colMax[x] = hi;
        }
    }
    updateScrollBar();
    viewport()->update();
}

void TWaveEditor::updateScrollBar()
{
    QScrollBar *bar = horizontalScrollBar();
    // The range is how far the content reaches past the viewport, and zero when it fits.
    bar->setRange(0, std::max(0, contentWidth() - viewport()->width()));
    bar->setPageStep(viewport()->width());
    bar->setSingleStep(20);
}

int TWaveEditor::xOf(qint64 sample) const
{
    // An empty wave divides by 1, which puts every marker at x 0.
    const qint64 n = std::max<qint64>(m_samples.size(), 1);
    return int(sample * contentWidth() / n);
}

qint64 TWaveEditor::sampleAt(int viewportX) const
{
    // This is the inverse of xOf: x equal to contentWidth maps to the sample count.
    const qint64 x = std::clamp<qint64>(qint64(viewportX) + horizontalScrollBar()->value(), 0, contentWidth());
    return x * m_samples.size() / contentWidth();
}

void TWaveEditor::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const int offset = horizontalScrollBar()->value();
    const int w = viewport()->width();
    const int h = viewport()->height();
    const int mid = h / 2;
    if (hasSelection()) {
        // The selection is drawn at least one pixel wide, so very short selections stay visible.
        const int a = xOf(m_selStart) - offset, b = std::max(xOf(m_selEnd) - offset, a + 1);
        p.fillRect(QRect(a, 0, b - a, h), QColor(60, 80, 140));
    }
    p.setPen(QColor(70, 90, 100));
    p.drawLine(0, mid, w, mid);
    p.setPen(QColor(80, 220, 120));
    const int first = std::max(offset, 0);
    const int last = std::min<int>(offset + w, m_colMin.size());
    for (int x = first; x < last; ++x) {
        // Samples scale by (mid - 1) / 32768, so full scale stays inside the view; positive values
        // go up.
        const int top = mid - int(qint64(m_colMax[x]) * (mid - 1) / 32768);
        const int bottom = mid - int(qint64(m_colMin[x]) * (mid - 1) / 32768);
        p.drawLine(x - offset, top, x - offset, bottom);
    }
    if (!m_samples.isEmpty()) {
        p.setPen(QPen(QColor(240, 200, 60), 1, Qt::DashLine));
        p.drawLine(xOf(m_min) - offset, 0, xOf(m_min) - offset, h);
        // The end marker is drawn one pixel to the left, so it stays visible at the content's
        // right edge.
        p.drawLine(xOf(m_max) - offset - 1, 0, xOf(m_max) - offset - 1, h);
        p.setPen(QColor(255, 80, 80));
        p.drawLine(xOf(m_position) - offset, 0, xOf(m_position) - offset, h);
    }
}

void TWaveEditor::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // contentWidth depends on the viewport width, so the columns must be recomputed.
    rebuildSummary();
}

void TWaveEditor::scrollContentsBy(int, int)
{
    // Painting reads the scroll value itself, so a repaint is enough.
    viewport()->update();
}

void TWaveEditor::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const qint64 at = sampleAt(int(event->position().x()));
    // The anchor is the fixed end of a drag; -1 means no drag is in progress.
    m_dragAnchor = at;
    setSelection(at, at);
    setPosition(at);
}

void TWaveEditor::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragAnchor < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    // The selection stretches between the anchor and the pointer, while the position stays where
    // the press put it.
    setSelection(m_dragAnchor, sampleAt(int(event->position().x())));
}

void TWaveEditor::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragAnchor >= 0) {
        setSelection(m_dragAnchor, sampleAt(int(event->position().x())));
        m_dragAnchor = -1;
    }
}
