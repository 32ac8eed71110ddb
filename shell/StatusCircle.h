#pragma once
#include <QColor>
#include <QWidget>

// A filled circle that shows a server's state by its colour (the dashboard's
// "is it running" lamps).
class TStatusCircle : public QWidget
{
    Q_OBJECT
public:
    explicit TStatusCircle(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = QColor(0, 255, 0);
};
