/*
 * A clock widget: a one-second timer calls Tick, which emits second, minute and hour signals by
 * comparing the shown time with the previous tick. The face and its hour marks are painted into
 * m_face whenever the size or colours change. The hands are drawn over a copy of m_face into
 * m_picture, and paintEvent only blits m_picture. Hour and minute offsets shift the shown time
 * away from local time.
 */
#include "Clock.h"

#include <QPainter>
#include <QTimer>
#include <QtMath>

TClock::TClock(QWidget *parent)
    : QWidget(parent)
    , m_faceColor(palette().color(QPalette::Button))
{
    resize(66, 66);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] { Tick(QTime::currentTime()); });
    m_timer->start();
    // The first tick compares against the time at construction.
    m_previous = QTime::currentTime();
}

void TClock::SetClkArrowColor(const QColor &value)
{
    m_arrowColor = value;
    drawFace();
    update();
}

void TClock::SetClkFaceColor(const QColor &value)
{
    m_faceColor = value;
    drawFace();
    update();
}

void TClock::SetDifHour(int value)
{
    // % keeps the sign, so -13 becomes -1, and a negative offset is wrapped later in ShownTime.
    m_difHour = value % 12;
    drawHands(QTime::currentTime());
}

void TClock::SetDifMinute(int value)
{
    m_difMinute = value % 60;
    drawHands(QTime::currentTime());
}

void TClock::SetSecArrow(bool value)
{
    m_secArrow = value;
    drawFace();
    update();
}

TClock::Shown TClock::ShownTime(const QTime &local) const
{
    // Total minutes with a single wrap. With offset -1 h at 00:30, the total is -30 + 1440 = 1410,
    // shown as 23:30. A large positive total can push the hour past 23, and drawHands takes the
    // hour modulo 12.
    int total = m_difHour * 60 + m_difMinute + local.hour() * 60 + local.minute();
    if (total < 0)
        total += 1440;
    return {total / 60, total % 60, local.second()};
}

int TClock::MarkSize() const
{
    const int r = radius();
    // Below radius 48 the mark is a fixed 6 pixels, otherwise an eighth of the radius: radius 80
    // gives 10.
    return r < 48 ? 6 : r / 8;
}

int TClock::UsableRadius() const
{
    return radius() - (MarkSize() + 2);
}

void TClock::Tick(const QTime &local)
{
    const Shown now = ShownTime(local);
    const Shown before = ShownTime(m_previous);
    Q_EMIT OnSecond();
    // A new minute is seen when the seconds fall (59 to 0), and a new hour when the shown minute
    // falls.
    const bool newMinute = now.second < before.second;
    if (newMinute)
        Q_EMIT OnMinute();
    if (now.minute < before.minute)
        Q_EMIT OnHour();
    m_previous = local;
    // Without the second hand, the hands are redrawn only once a minute.
    if (m_secArrow || newMinute)
        drawHands(local);
}

void TClock::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    drawFace();
}

void TClock::drawFace()
{
    // A zero-sized widget cannot hold a pixmap, so the previous face stays.
    if (width() <= 0 || height() <= 0)
        return;
    m_face = QPixmap(size());
    m_face.fill(m_faceColor);
    QPainter p(&m_face);
    const QPoint centre(width() / 2, height() / 2);
    const int mark = MarkSize();
    const int distance = UsableRadius() + mark / 2;
    // Twelve marks, one every five minutes. Those at 0, 15, 30 and 45 are full mark-sized squares,
    // and the rest are 4×4.
    for (int position = 0; position < 60; position += 5) {
        const double angle = position * 2 * M_PI / 60;
        const int x = centre.x() + int(distance * qSin(angle));
        const int y = centre.y() - int(distance * qCos(angle));
        const bool quarter = position % 15 == 0;
        const QRect square = quarter ? QRect(x - mark / 2, y - mark / 2, mark, mark) : QRect(x - 2, y - 2, 4, 4);
        // A raised frame: light top and left, shadow bottom and right.
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(square.topLeft(), square.topRight());
        p.drawLine(square.topLeft(), square.bottomLeft());
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(square.bottomLeft(), square.bottomRight());
        p.drawLine(square.topRight(), square.bottomRight());
    }
    p.end();
    drawHands(QTime::currentTime());
}

void TClock::drawHands(const QTime &local)
{
    if (m_face.isNull())
        return;
    const Shown t = ShownTime(local);
    // Hands are drawn on a copy, so m_face stays bare for the next redraw.
    QPixmap picture = m_face;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2, height() / 2);
    const double usable = UsableRadius();
    auto hand = [&](double angle, double length, int width) {
        p.setPen(QPen(m_arrowColor, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centre, QPointF(centre.x() + length * qSin(angle), centre.y() - length * qCos(angle)));
    };
    const double minuteAngle = t.minute * 2 * M_PI / 60;
    if (m_secArrow)
        hand(t.second * 2 * M_PI / 60, usable, 1);
    hand(minuteAngle, 0.95 * usable, 3);
    // The hour hand moves a twelfth of the minute angle: at 3:30 it stands at 90° plus 15°.
    hand((t.hour % 12) * 2 * M_PI / 12 + minuteAngle / 12, 0.6 * usable, 6);
    p.end();
    m_picture = picture;
    ++m_handsDrawn;
    update();
}

void TClock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}
