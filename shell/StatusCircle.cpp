#include "StatusCircle.h"

#include <QPainter>

TStatusCircle::TStatusCircle(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void TStatusCircle::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void TStatusCircle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(m_color);
    const int side = qMin(width(), height()) - 2;
    p.drawEllipse(QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side));
}
