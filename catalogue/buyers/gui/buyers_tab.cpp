// The buyer tab (see buyers_tab.h).
#include "catalogue/buyers/gui/buyers_tab.h"

#include "catalogue/buyers/buyer_save.h"
#include "catalogue/buyers/gui/buyer_imports.h"
#include "catalogue/buyers/gui/khxx_table.h"
#include "catalogue/buyers/gui/khxx_win.h"
#include "catalogue/gui/named_deletion.h"
#include "core/errors.h"
#include "core/gui/msgbox.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/state.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTableWidget>

BuyersTab::BuyersTab(const Widgets &widgets, QString startDir, QObject *parent)
    : QObject(parent)
    , m_w(widgets)
    , m_startDir(std::move(startDir))
    , m_table(new KhxxTable(widgets.table, widgets.deleteButton, this))
{
}

void BuyersTab::initable_khxx()
{
    load_table_khxx(false, nullptr);
}

bool BuyersTab::load_table_khxx(bool keepWidths, QString *error)
{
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

void BuyersTab::khxx_refresh()
{
    QString error;
    bool loaded = false;
    {
        mod::RefreshScope reload;
        loaded = load_table_khxx(true, &error);
    }
    if (loaded)
        notice(m_w.window, QStringLiteral("<p>刷新完成！ </p>"), pic::information, 150);
    else
        notice(m_w.window, QStringLiteral("<p>刷新失败，无法读取购买方信息：</p><p>%1</p>").arg(html(error)),
               pic::warning, 420);
}

void BuyersTab::cha_khxx()
{
    try {
        m_table->search(m_w.search->text().trimmed());
    } catch (const AppError &e) {
        // The search shows nothing of a failure: the table stays as it was.
        qWarning("buyer search failed: %s", e.what());
    }
}

void BuyersTab::select_khxx()
{
    selectrow = m_w.table->currentRow();
    const QStringList texts = m_table->row_texts(selectrow);
    m_w.name->setText(texts.at(0));
    m_w.taxNumber->setText(texts.at(1));
    m_w.address->setText(texts.at(2));
    m_w.account->setText(texts.at(3));
}

void BuyersTab::khxx_add()
{
    open_khxx_dialog({DialogMode::Add, QString()}, {});
}

std::optional<QString> BuyersTab::current_khxx_name(const QString &action)
{
    selectrow = m_w.table->currentRow();
    const std::optional<QString> name = m_table->name_at(selectrow);
    if (!name)
        notice(m_w.window, QStringLiteral("<p>请先选择要%1的购买方。</p>").arg(action), pic::information, 200);
    return name;
}

void BuyersTab::khxx_modofy()
{
    // A save keyed by a name the dialog does not show could change buyers the user never saw.
    const std::optional<QString> name = current_khxx_name(QStringLiteral("修改"));
    if (!name)
        return;
    mod::mc_modify = *name;
    open_khxx_dialog({DialogMode::Modify, *name}, m_table->row_texts(selectrow));
}

void BuyersTab::open_khxx_dialog(const DialogMode &mode, const QStringList &texts)
{
    run_catalogue_dialog(m_w.window, mod::is_khxxAdd, mode, [&] {
        // The dialog of an earlier opening has closed; nothing uses it any more.
        delete khxx;
        khxx = new khxxWin(mode);
        khxx->set_owner({m_w.window, [this] { initable_khxx(); }, m_table});
        if (mode.kind == DialogMode::Modify) {
            QLineEdit *fields[] = {khxx->txt_khmc, khxx->txt_khsh, khxx->txt_khdzdh,
                                   khxx->txt_khyhzh, khxx->txt_khyx, khxx->txt_khbz};
            for (int i = 0; i < 6; ++i)
                fields[i]->setText(texts.value(i));
        }
        return khxx.data();
    });
}

void BuyersTab::khxx_del()
{
    // Only the buyer the user picked is deleted: without one, nothing is asked.
    const std::optional<QString> name = current_khxx_name(QStringLiteral("删除"));
    if (!name)
        return;
    delete_named(m_w.window, *name,
                 {[](const QString &n) { return buyers::count_named(n); },
                  [](const QString &n) { buyers::delete_named(n); }, [this] { initable_khxx(); },
                  [this] {
                      // The row now at the old position, when it holds a buyer.
                      if (m_table->name_at(selectrow))
                          m_w.table->selectRow(selectrow);
                  },
                  300, QStringLiteral("<p>未找到，购买方信息中已没有该购买方。</p>"),
                  QStringLiteral("删除购买方信息时出错，购买方信息未删除：")});
}

void BuyersTab::import_bw_xml()
{
    buyers::from_bw_xml(m_w.window, m_startDir, [this] { initable_khxx(); });
}

void BuyersTab::import_hx_text()
{
    buyers::from_hx_text(m_w.window, m_startDir, [this] { initable_khxx(); });
}
