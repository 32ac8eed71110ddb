#pragma once
#include <QColor>
#include <QWidget>

// A filled circle that shows a server's state by its colour (the dashboard's
// "is it running" lamps). Until a colour is set the state is unknown: an
// invalid colour, drawn as a grey circle with a question mark and the hint
// "وضعيت نامشخص".
class TStatusCircle : public QWidget
{
    Q_OBJECT
public:
    explicit TStatusCircle(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    bool isUnknown() const { return !m_color.isValid(); }
    void setColor(const QColor &color);

    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;   // invalid: unknown
};
