#pragma once
#include <QColor>
#include <QPixmap>
#include <QTime>
#include <QWidget>

class QTimer;

// An analogue clock face with hour, minute and optional second hands showing
// the workstation's time, shifted by DifHour:DifMinute, and signals when a
// second, a minute or an hour passes.
class TClock : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor ClkArrowColor READ ClkArrowColor WRITE SetClkArrowColor)
    Q_PROPERTY(QColor ClkFaceColor READ ClkFaceColor WRITE SetClkFaceColor)
    Q_PROPERTY(int DifHour READ DifHour WRITE SetDifHour)
    Q_PROPERTY(int DifMinute READ DifMinute WRITE SetDifMinute)
    Q_PROPERTY(bool SecArrow READ SecArrow WRITE SetSecArrow)

public:
    explicit TClock(QWidget *parent = nullptr);

    QColor ClkArrowColor() const { return m_arrowColor; }
    void SetClkArrowColor(const QColor &value);
    QColor ClkFaceColor() const { return m_faceColor; }
    void SetClkFaceColor(const QColor &value);
    int DifHour() const { return m_difHour; }
    void SetDifHour(int value);       // stored modulo 12
    int DifMinute() const { return m_difMinute; }
    void SetDifMinute(int value);     // stored modulo 60
    bool SecArrow() const { return m_secArrow; }
    void SetSecArrow(bool value);

    // The time the hands show for a local time: hour (may pass 12), minute, second.
    struct Shown { int hour, minute, second; };
    Shown ShownTime(const QTime &local) const;

    // Face geometry of the current size.
    int MarkSize() const;
    int UsableRadius() const;

    // One tick of the clock's timer at the given local time (the timer calls it every second).
    void Tick(const QTime &local);
    // How often the hands have been drawn.
    int HandsDrawn() const { return m_handsDrawn; }

Q_SIGNALS:
    void OnSecond();
    void OnMinute();
    void OnHour();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int radius() const { return qMin(width() / 2, height() / 2); }
    void drawFace();
    void drawHands(const QTime &local);

    QColor m_arrowColor = Qt::black;
    QColor m_faceColor;
    int m_difHour = 0;
    int m_difMinute = 0;
    bool m_secArrow = true;
    QTimer *m_timer = nullptr;
    QTime m_previous;
    QPixmap m_face;
    QPixmap m_picture;
    int m_handsDrawn = 0;
};
