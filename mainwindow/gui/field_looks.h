#pragma once
// Small fixes of how the main window's fields and buttons look, made in code because the form
// stays as it is.

class QAbstractButton;
class QLineEdit;

// A read-only number field: whenever its text changes it shows the number from its start, in a
// font as much smaller as the field's width needs (down to a floor), so a long total never
// loses its leading digits and fits whole where the field allows.
void show_number_whole(QLineEdit *field);

// A button whose pointer left while a menu or a modal dialog held the mouse gets no leave
// event and keeps its hover look; this sets its hover state from where the pointer is now.
void refresh_hover(QAbstractButton *button);
