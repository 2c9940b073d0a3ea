#include "mainwindow/gui/field_looks.h"

#include <QAbstractButton>
#include <QCursor>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
// Smallest point size a total is shrunk to.
constexpr qreal FLOOR_POINT_SIZE = 6.0;

// Width that the field has for its text.
int text_room(QLineEdit *field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    const QMargins margins = field->textMargins();
    // QLineEdit keeps two pixels of horizontal margin on each side of its text.
    return contents.width() - margins.left() - margins.right() - 4;
}
} // namespace

void show_number_whole(QLineEdit *field)
{
    QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString &text) {
        // The font the field has from its parents first; a smaller one only when needed.
        field->setFont(QFont());
        QFont font = field->font();
        const int room = text_room(field);
        while (QFontMetrics(font).horizontalAdvance(text) > room && font.pointSizeF() > FLOOR_POINT_SIZE)
            font.setPointSizeF(std::max(FLOOR_POINT_SIZE, font.pointSizeF() - 0.5));
        if (font != field->font())
            field->setFont(font);
        field->setCursorPosition(0);
    });
}

void refresh_hover(QAbstractButton *button)
{
    const bool under = button->isVisible() && button->rect().contains(button->mapFromGlobal(QCursor::pos()));
    if (button->testAttribute(Qt::WA_UnderMouse) == under)
        return;
    button->setAttribute(Qt::WA_UnderMouse, under);
    button->update();
}
