#include "RtlMenuStyle.h"

#include <QPainter>
#include <QStyleOption>

void TRtlMenuStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    if (element == CE_MenuItem && option && painter && option->direction == Qt::RightToLeft) {
        painter->save();
        painter->setLayoutDirection(Qt::RightToLeft);
        QProxyStyle::drawControl(element, option, painter, widget);
        painter->restore();
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
