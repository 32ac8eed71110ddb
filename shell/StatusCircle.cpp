/*
 * Draws a small fixed-size circle filled with the set colour. An invalid colour means unknown: it
 * gets a grey circle with a question mark and the unknown-state tooltip, which a valid colour
 * clears.
 */
#include "StatusCircle.h"

#include <QPainter>

namespace {
const char *const UnknownText = "وضعيت نامشخص";
}

TStatusCircle::TStatusCircle(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
    setToolTip(QString::fromUtf8(UnknownText));
}

void TStatusCircle::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    setToolTip(color.isValid() ? QString() : QString::fromUtf8(UnknownText));
    update();
}

void TStatusCircle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Two pixels less than the shorter side keeps the 1-pixel pen inside the widget, so at 18x18
    // the side is 16 with its top-left at (1,1).
    const int side = qMin(width(), height()) - 2;
    const QRectF circle((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    if (!m_color.isValid()) {
        // Not known yet: a grey circle with a question mark, never a colour
        // that could be read as running or stopped.
        p.setPen(QPen(Qt::gray, 1));
        p.setBrush(QColor(220, 220, 220));
        p.drawEllipse(circle);
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(std::max(side - 6, 6));
        p.setFont(f);
        p.setPen(Qt::darkGray);
        p.drawText(circle, Qt::AlignCenter, QStringLiteral("?"));
        return;
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(m_color);
    p.drawEllipse(circle);
}
