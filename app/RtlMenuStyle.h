#pragma once
#include <QProxyStyle>

// The station's style over the platform's: two mends for right-to-left
// windows.
// - Menu entries of a right-to-left menu start at the right edge: the base
//   style paints their text without a horizontal alignment, which the painter
//   reads as its own (left-to-right) leading edge.
// - A left-to-right text (a path, a date, "*.pdf", a version number) shown
//   in a right-to-left list or combo box keeps its own order ("/tmp", not
//   "tmp/"), standing where the box's texts stand.
class TRtlMenuStyle : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};
