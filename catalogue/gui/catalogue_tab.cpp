// What the catalogue tabs share (see catalogue_tab.h).
#include "catalogue/gui/catalogue_tab.h"

#include "catalogue/gui/catalogue_table.h"
#include "core/errors.h"
#include "core/gui/msgbox.h"
#include "core/helpers.h"
#include "core/state.h"

#include <QLineEdit>
#include <QTableWidget>

// Keeps a reference to the window's int, not a copy, so each write by take_current_row changes the
// window's selectrow; that int must outlive the tab.
CatalogueTab::CatalogueTab(QWidget *window, QTableWidget *table, QLineEdit *search, int &selectrow, Words words,
                           QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_tableWidget(table)
    , m_search(search)
    , m_selectrow(selectrow)
    , m_words(std::move(words))
{
}

int CatalogueTab::take_current_row()
{
    m_selectrow = m_tableWidget->currentRow();
    return m_selectrow;
}

std::optional<QString> CatalogueTab::current_name(const QString &action)
{
    // A row of -1, or one of the empty rows, has no item in column 0, so name_at gives none and
    // the user is asked to select one; an item with empty text still counts as a name.
    const std::optional<QString> name = entries()->name_at(take_current_row());
    if (!name)
        notice(m_window, QStringLiteral("<p>请先选择要%1的%2。</p>").arg(action, m_words.entry), pic::information, 200);
    return name;
}

void CatalogueTab::search()
{
    try {
        entries()->search(m_search->text().trimmed());
    } catch (const AppError &e) {
        // The search shows nothing of a failure: the table stays as it was.
        qWarning("%s search failed: %s", m_words.log, e.what());
    }
}

void CatalogueTab::refresh()
{
    QString error;
    bool loaded = false;
    {
        // The refresh scope ends with this block, so it no longer holds when either box below is
        // shown.
        const mod::RefreshScope reload;
        loaded = load_table(true, &error);
    }
    if (loaded)
        notice(m_window, QStringLiteral("<p>刷新完成！ </p>"), pic::information, 150);
    else
        notice(m_window,
               QStringLiteral("<p>刷新失败，无法读取%1：</p><p>%2</p>").arg(m_words.catalogue, html(error)),
               pic::warning, 420);
}

CatalogueDialog::Owner CatalogueTab::dialog_owner(std::function<void()> reload) const
{
    return {m_window, std::move(reload), entries()};
}
