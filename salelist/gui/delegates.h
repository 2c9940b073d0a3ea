#pragma once
// The cell-editing delegates of the list table, one per price mode. They decide which columns
// open an editor, give the quantity and the unit price of the price mode a numeric editor,
// write the edited value back, and lift the table's key filter while an editor is open.

#include "core/brannic_export.h"

#include <QItemDelegate>
#include <QPointer>
#include <QVariant>

#include <functional>

class QLineEdit;
class QTableWidget;

// The key filter that the table has while no editor is open (nullptr: none yet).
using KeyFilterSource = std::function<QObject *()>;

// What both delegates share; each subclass names its text and number columns.
class BRANNIC_EXPORT ListCellDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    bool eventFilter(QObject *object, QEvent *event) override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

    bool isNumberColumn(int column) const { return m_numberColumns.contains(column); }
    bool isEditableColumn(int column) const
    {
        return m_textColumns.contains(column) || m_numberColumns.contains(column);
    }

protected:
    ListCellDelegate(QTableWidget *table, KeyFilterSource keyFilter, QObject *parent, QList<int> textColumns,
                     QList<int> numberColumns);

private:
    void lift_key_filter() const;
    void restore_key_filter() const;

    QPointer<QTableWidget> m_table;
    KeyFilterSource m_keyFilter;
    QList<int> m_textColumns;
    QList<int> m_numberColumns;
    mutable QPointer<QLineEdit> editor; // the line edit made last; the table owns it
    mutable QVariant old_text;          // the cell value loaded into the editor last
};

// Prices entered with tax: columns 1 to 4 take text, 5 (数量) and 6 (含税单价) numbers.
class BRANNIC_EXPORT DoubleOnlyDelegate : public ListCellDelegate
{
    Q_OBJECT
public:
    DoubleOnlyDelegate(QTableWidget *table, KeyFilterSource keyFilter, QObject *parent);
};

// Prices entered without tax: columns 1 to 4 take text, 5 (数量) and 9 (不含税单价) numbers.
class BRANNIC_EXPORT DoubleOnlyDelegate_Bhs : public ListCellDelegate
{
    Q_OBJECT
public:
    DoubleOnlyDelegate_Bhs(QTableWidget *table, KeyFilterSource keyFilter, QObject *parent);
};
