#include "RtlMenuStyle.h"

#include <QPainter>
#include <QStyleOption>

namespace {
// A text that reads left to right by its own letters: its first letter of a
// fixed direction is a Latin one, or it has none at all (digits, "/", ".").
bool readsLeftToRight(const QString &text)
{
    return !text.isEmpty() && !text.isRightToLeft();
}
}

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
    if (element == CE_ItemViewItem && painter) {
        const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
        if (item && item->direction == Qt::RightToLeft && readsLeftToRight(item->text)) {
            // Laid out left to right, placed where the right-to-left cell puts it.
            QStyleOptionViewItem ltr(*item);
            ltr.direction = Qt::LeftToRight;
            ltr.displayAlignment = QStyle::visualAlignment(Qt::RightToLeft, item->displayAlignment) | Qt::AlignAbsolute;
            if (ltr.decorationPosition == QStyleOptionViewItem::Left)
                ltr.decorationPosition = QStyleOptionViewItem::Right;
            else if (ltr.decorationPosition == QStyleOptionViewItem::Right)
                ltr.decorationPosition = QStyleOptionViewItem::Left;
            QProxyStyle::drawControl(element, &ltr, painter, widget);
            return;
        }
    }
    if (element == CE_ComboBoxLabel && painter) {
        const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        if (combo && readsLeftToRight(combo->currentText)) {
            painter->save();
            painter->setLayoutDirection(Qt::LeftToRight);
            QProxyStyle::drawControl(element, option, painter, widget);
            painter->restore();
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
