#include "salelist/gui/delegates.h"

#include "core/numbers.h"
#include "core/gui/table_look.h"
#include "salelist/pricing.h"

#include <QDoubleValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

ListCellDelegate::ListCellDelegate(QTableWidget *table, KeyFilterSource keyFilter, QObject *parent,
                                   QList<int> textColumns, QList<int> numberColumns)
    : QItemDelegate(parent)
    , m_table(table)
    , m_keyFilter(std::move(keyFilter))
    , m_textColumns(std::move(textColumns))
    , m_numberColumns(std::move(numberColumns))
{
}

// The key filter of the list table goes while an editor is open, so that Return, Enter and F5
// typed into the editor do not move the current cell or reload the list.
void ListCellDelegate::lift_key_filter() const
{
    QObject *filter = m_keyFilter ? m_keyFilter() : nullptr;
    if (m_table && filter)
        m_table->removeEventFilter(filter);
}

void ListCellDelegate::restore_key_filter() const
{
    // Installing an installed filter again leaves a single installation.
    QObject *filter = m_keyFilter ? m_keyFilter() : nullptr;
    if (m_table && filter)
        m_table->installEventFilter(filter);
}

bool ListCellDelegate::eventFilter(QObject *object, QEvent *event)
{
    // The standard handling commits on Return, Enter, Tab and loss of focus and closes without
    // a commit on Escape; the editor still receives every event.
    QItemDelegate::eventFilter(object, event);
    return false;
}

QWidget *ListCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &index) const
{
    const int column = index.column();
    if (!isEditableColumn(column))
        return nullptr;
    lift_key_filter();
    auto *line = new QLineEdit(parent);
    line->setStyleSheet(QStringLiteral("QLineEdit {border: None;}"));
    if (isNumberColumn(column)) {
        // Owned by the editor, so it goes when the edit ends.
        auto *validator = new QDoubleValidator(0, 9999999, 4, line);
        validator->setNotation(QDoubleValidator::StandardNotation);
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        validator->setLocale(c);
        line->setValidator(validator);
    }
    editor = line;
    return line;
}

void ListCellDelegate::setEditorData(QWidget *widget, const QModelIndex &index) const
{
    if (!isEditableColumn(index.column()))
        return;
    auto *line = qobject_cast<QLineEdit *>(widget);
    if (!line)
        return;
    old_text = index.data(Qt::EditRole); // no value for a cell without an item
    line->setText(salelist::field_text(old_text));
}

void ListCellDelegate::setModelData(QWidget *widget, QAbstractItemModel *model, const QModelIndex &index) const
{
    const int column = index.column();
    auto *line = qobject_cast<QLineEdit *>(widget);
    if (line && isEditableColumn(column)) {
        QVariant value;
        if (isNumberColumn(column)) {
            // A number is written as its plain number text (1000000.0, never 1e+06); a text that
            // is no number, and a number equal to the one the cell held, leave the cell as it was.
            const auto typed = num::read_number(line->text());
            const auto before = salelist::field_number(old_text);
            if (typed && !(before && *before == *typed))
                value = num::shortest_text(*typed);
            else
                value = old_text;
        } else {
            value = line->text();
        }
        model->setData(index, value, Qt::EditRole);
    }
    restore_key_filter();
}

void ListCellDelegate::updateEditorGeometry(QWidget *widget, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    if (isEditableColumn(index.column()))
        widget->setGeometry(option.rect);
}

bool ListCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (event->type() != QEvent::KeyPress)
        return QItemDelegate::editorEvent(event, model, option, index);

    // No key starts an edit: only a double-click does. Return and Enter move one cell on.
    const int key = static_cast<QKeyEvent *>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_table)
        tablelook::move_to_next_cell(m_table, tablelook::AtEnd::Stay);
    return true;
}

void ListCellDelegate::destroyEditor(QWidget *widget, const QModelIndex &index) const
{
    QItemDelegate::destroyEditor(widget, index);
    // However the edit ended (a commit, Escape, the table closing it), the key filter returns.
    restore_key_filter();
}

DoubleOnlyDelegate::DoubleOnlyDelegate(QTableWidget *table, KeyFilterSource keyFilter, QObject *parent)
    : ListCellDelegate(table, std::move(keyFilter), parent, {1, 2, 3, 4}, {5, 6})
{
}

DoubleOnlyDelegate_Bhs::DoubleOnlyDelegate_Bhs(QTableWidget *table, KeyFilterSource keyFilter, QObject *parent)
    : ListCellDelegate(table, std::move(keyFilter), parent, {1, 2, 3, 4}, {5, 9})
{
}
