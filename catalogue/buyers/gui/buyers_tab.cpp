// The buyer tab (see buyers_tab.h).
#include "catalogue/buyers/gui/buyers_tab.h"

#include "catalogue/buyers/buyer_save.h"
#include "catalogue/buyers/gui/buyer_imports.h"
#include "catalogue/buyers/gui/khxx_table.h"
#include "catalogue/buyers/gui/khxx_win.h"
#include "catalogue/gui/named_deletion.h"
#include "core/errors.h"
#include "core/settings.h"
#include "core/state.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTableWidget>

// The table controller is parented to the tab, and the three strings name the catalogue for the
// shared tab code.
BuyersTab::BuyersTab(const Widgets &widgets, QString startDir, int &selectrow, QObject *parent)
    : CatalogueTab(widgets.window, widgets.table, widgets.search, selectrow,
                   {QStringLiteral("购买方"), QStringLiteral("购买方信息"), "buyer"}, parent)
    , m_w(widgets)
    , m_startDir(std::move(startDir))
    , m_table(new KhxxTable(widgets.table, widgets.deleteButton, this))
{
}

CatalogueTable *BuyersTab::entries() const
{
    return m_table;
}

void BuyersTab::initable_khxx()
{
    // With no error string, a failed load is only logged and leaves the table empty.
    load_table(false, nullptr);
}

bool BuyersTab::load_table(bool keepWidths, QString *error)
{
    // The table is set up before loading, so its columns exist even when the load throws. With
    // keepWidths an empty width list goes to setup instead of the stored widths.
    emit tableSetUp(m_table->setup(keepWidths ? QVector<int>{} : settings::read_table_widths(settings::Key::TABLEKH)));
    try {
        m_table->load();
        return true;
    } catch (const AppError &e) {
        qWarning("buyer table not loaded: %s", e.what());
        if (error)
            *error = e.message();
    }
    return false;
}

void BuyersTab::select_khxx()
{
    // Columns 0 to 3 are name, taxpayer number, address and telephone, and bank and account.
    // E-mail and remark are not copied into the invoice.
    const QStringList texts = m_table->row_texts(take_current_row());
    m_w.name->setText(texts.at(0));
    m_w.taxNumber->setText(texts.at(1));
    m_w.address->setText(texts.at(2));
    m_w.account->setText(texts.at(3));
}

void BuyersTab::khxx_add()
{
    // Add has an empty key and no texts, so the dialog starts with empty fields.
    open_khxx_dialog({catalogue::DialogMode::Add, QString()}, {});
}

void BuyersTab::khxx_modofy()
{
    // A save keyed by a name the dialog does not show could change buyers the user never saw.
    const std::optional<QString> name = current_name(QStringLiteral("修改"));
    if (!name)
        return;
    // The chosen name is stored in mod::mc_modify before the dialog opens, and the dialog's fields
    // are filled from the selected row.
    mod::mc_modify = *name;
    open_khxx_dialog({catalogue::DialogMode::Modify, *name}, m_table->row_texts(selectrow()));
}

void BuyersTab::open_khxx_dialog(const catalogue::DialogMode &mode, const QStringList &texts)
{
    // The factory runs inside this call, so capturing `mode` by reference is enough. The owner
    // reloads the table after a save.
    run_catalogue_dialog(mod::is_khxxAdd, dialog_owner([this] { initable_khxx(); }), texts, [&] {
        // The dialog of an earlier opening has closed; nothing uses it any more.
        delete khxx;
        // `khxx` is a QPointer, so it is null once the old dialog is destroyed, and deleting null
        // does nothing.
        khxx = new khxxWin(mode);
        return khxx.data();
    });
}

void BuyersTab::khxx_del()
{
    // Only the buyer the user picked is deleted: without one, nothing is asked.
    const std::optional<QString> name = current_name(QStringLiteral("删除"));
    if (!name)
        return;
    // The row is taken before the deletion, so that after the reload the same position can be
    // selected again.
    const int row = selectrow();
    // The callbacks count and delete buyers by name, reload the table and reselect the old row.
    delete_named(m_w.window, *name,
                 {[](const QString &n) { return buyers::count_named(n); },
                  [](const QString &n) { buyers::delete_named(n); }, [this] { initable_khxx(); },
                  [this, row] {
                      // The row now at the old position, when it holds a buyer.
                      if (m_table->name_at(row))
                          m_w.table->selectRow(row);
                  },
                  300, QStringLiteral("<p>未找到，购买方信息中已没有该购买方。</p>"),
                  QStringLiteral("删除购买方信息时出错，购买方信息未删除：")});
}

void BuyersTab::import_bw_xml()
{
    // The table is reloaded only after an import that committed.
    buyers::from_bw_xml(m_w.window, m_startDir, [this] { initable_khxx(); });
}

void BuyersTab::import_hx_text()
{
    buyers::from_hx_text(m_w.window, m_startDir, [this] { initable_khxx(); });
}
