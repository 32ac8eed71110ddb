#pragma once
#include <QProxyStyle>

// Menu entries of a right-to-left menu start at the right edge: the base
// style paints their text without a horizontal alignment, which the painter
// reads as its own (left-to-right) leading edge.
class TRtlMenuStyle : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};
