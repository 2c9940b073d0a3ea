#pragma once
// The message-box runner of the picture programs in this folder: every box runs modally on the
// real screen, and once it has been shown for a moment a picture is taken and the box is
// answered.

#include "core/gui/msgbox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>

// Installs the runner: 800 ms after a box opens, `take` is called, then the box's first button
// whose text is one of `answers` is clicked (its first button when none is).
inline void answer_boxes_after_picture(const std::function<void()> &take, const QStringList &answers)
{
    set_box_runner([take, answers](QMessageBox &box) -> QAbstractButton * {
        QTimer::singleShot(800, &box, [&box, take, answers] {
            take();
            for (QAbstractButton *b : box.buttons())
                if (answers.contains(b->text())) {
                    b->click();
                    return;
                }
            box.buttons().value(0)->click();
        });
        box.exec();
        return box.clickedButton();
    });
}
