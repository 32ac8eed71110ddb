/*
 * Implements the numeric line edit. isAllowedText is the single rule for every text the widget
 * takes: through the validator installed in the constructor, through setText or through
 * setEditType. value() and setValue convert between that text and a number, reading "/" as the
 * decimal mark. Focus events and Enter hand colouring and focus movement to KvpFocus.
 * keyPressEvent also applies the zeroBack rule before the base class sees a key.
 */
#include "NumericEdit.h"

#include "KvpFocus.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QValidator>

namespace {
// Guards every way text gets in (typing, paste, drop): digits and, for
// decimals, at most one mark in the whole text.
class NumericValidator : public QValidator
{
public:
    explicit NumericValidator(TNumericEdit *edit) : QValidator(edit), m_edit(edit) {}
    State validate(QString &input, int &) const override
    {
        // The validator never answers Intermediate, and an empty text is Acceptable.
        return m_edit->isAllowedText(input) ? Acceptable : Invalid;
    }

private:
    TNumericEdit *m_edit;
};
}

TNumericEdit::TNumericEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setValidator(new NumericValidator(this));
    KvpFocus::followDirection(this);
    QLineEdit::setText(QStringLiteral("0"));
}

void TNumericEdit::setEditType(TEditType type)
{
    m_type = type;
    // Switching to ETInteger while the text holds a mark, such as "1.5", resets the text to "0".
    if (!isAllowedText(text()))
        QLineEdit::setText(QStringLiteral("0"));
}

bool TNumericEdit::isAllowedText(const QString &t) const
{
    int marks = 0;
    for (const QChar c : t) {
        if (c >= u'0' && c <= u'9')
            continue;
        // The first mark passes; the second makes ++marks 2 and rejects the text.
        if (m_type == ETFloat && (c == u'.' || c == u'/') && ++marks == 1)
            continue;
        return false;
    }
    return true;
}

void TNumericEdit::setText(const QString &t)
{
    if (isAllowedText(t))
        QLineEdit::setText(t);
}

QVariant TNumericEdit::value() const
{
    bool ok = false;
    if (m_type == ETInteger) {
        const qlonglong v = text().toLongLong(&ok);
        // An empty or unreadable text gives 0.
        return ok ? QVariant(v) : QVariant(0);
    }
    QString t = text();
    const qsizetype slash = t.indexOf(u'/');
    // "1/5" becomes "1.5" before conversion, giving 1.5.
    if (slash >= 0) t[slash] = u'.';
    const double v = t.toDouble(&ok);
    return ok ? QVariant(v) : QVariant(0.0);
}

void TNumericEdit::setValue(const QVariant &v)
{
    QString t;
    if (m_type == ETInteger) {
        t = QString::number(v.toLongLong());
    } else {
        // Written with 10 decimals, trailing zeros and a bare point are then chopped. 2.5 becomes
        // "2.5" and 3.0 becomes "3".
        t = QString::number(v.toDouble(), 'f', 10);
        if (t.contains(u'.')) {
            while (t.endsWith(u'0')) t.chop(1);
            if (t.endsWith(u'.')) t.chop(1);
        }
    }
    setText(t);
}

void TNumericEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    KvpFocus::paint(this, true);
}

void TNumericEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    KvpFocus::paint(this, false);
}

void TNumericEdit::keyPressEvent(QKeyEvent *e)
{
    if (KvpFocus::isEnter(e)) {
        // The base class sees Enter first, so its own Enter handling runs before focus moves on.
        QLineEdit::keyPressEvent(e);
        e->accept();
        KvpFocus::next(this);
        return;
    }
    const bool zeroNow = value().toDouble() == 0;
    if (!m_zeroBack && zeroNow) {
        if (e->text() == QStringLiteral("0"))
            return;
        if (e->matches(QKeySequence::Paste)) {
            const QString clip = QGuiApplication::clipboard()->text();
            bool ok = false;
            // A clipboard text that reads as zero, such as "0.0", is dropped.
            if (clip.toDouble(&ok) == 0 && ok)
                return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TNumericEdit::changeEvent(QEvent *e)
{
    QLineEdit::changeEvent(e);
    // The direction-dependent setup from the constructor is repeated when the layout direction
    // changes.
    if (e->type() == QEvent::LayoutDirectionChange)
        KvpFocus::followDirection(this);
}
