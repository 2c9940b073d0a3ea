// The product-code tab (see codes_tab.h).
#include "catalogue/codes/gui/codes_tab.h"

#include "catalogue/codes/code_changes.h"
#include "catalogue/codes/gui/bianma_table.h"
#include "catalogue/codes/gui/bm_win.h"
#include "catalogue/codes/gui/code_imports.h"
#include "catalogue/gui/named_deletion.h"
#include "core/errors.h"
#include "core/gui/msgbox.h"
#include "core/settings.h"
#include "core/state.h"

#include <QAbstractButton>
#include <QFrame>
#include <QProgressBar>
#include <QTableWidget>

CodesTab::CodesTab(const Widgets &widgets, std::function<slices::Progress()> frameProgress, QString startDir,
                   int &selectrow, QObject *parent)
    : CatalogueTab(widgets.window, widgets.table, widgets.search, selectrow,
                   {QStringLiteral("商品编码"), QStringLiteral("商品编码"), "product-code"}, parent)
    , m_w(widgets)
    , m_frameProgress(std::move(frameProgress))
    , m_startDir(std::move(startDir))
    , m_table(new BianmaTable(widgets.table, widgets.deleteButton, this))
{
    m_w.copyButton->setText(QStringLiteral("复制新增"));
}

CatalogueTable *CodesTab::entries() const
{
    return m_table;
}

void CodesTab::initable_bianma()
{
    m_catalogueError.clear();
    load_table(false, &m_catalogueError);
}

bool CodesTab::load_table(bool keepWidths, QString *error)
{
    set_up_table_bianma(keepWidths);
    return fill_table_bianma(error);
}

void CodesTab::set_up_for_later()
{
    m_catalogueError.clear();
    set_up_table_bianma(false);
}

void CodesTab::load_catalogue_after_show()
{
    fill_table_bianma(&m_catalogueError);
}

void CodesTab::set_up_table_bianma(bool keepWidths)
{
    m_w.bar->setValue(1);
    // The entries are read aside while the table is set up.
    m_table->start_load();
    emit tableSetUp(m_table->setup(keepWidths ? QVector<int>{} : settings::read_table_widths(settings::Key::TABLEBM)));
}

bool CodesTab::fill_table_bianma(QString *error)
{
    // The progress frame is the running worker's while there is one.
    const slices::Progress progress = m_frameProgress ? m_frameProgress() : slices::Progress();
    bool loaded = false;
    try {
        m_table->finish_load(progress);
        loaded = true;
    } catch (const AppError &e) {
        // The table keeps its set-up rows and the lookup lists the catalogue that was current.
        if (error)
            *error = e.message();
    }
    if (progress) {
        m_w.bar->hide();
        m_w.frame->hide();
        m_w.bar->setValue(1);
    }
    return loaded;
}

void CodesTab::open_bm_dialog(const QStringList &values, const catalogue::DialogMode &mode)
{
    run_catalogue_dialog(mod::is_bmAdd, dialog_owner([this] { initable_bianma(); }), values, [&] {
        // The dialog of an earlier opening has closed; nothing uses it any more.
        delete frmbm;
        frmbm = new bmWin(mode);
        return frmbm.data();
    });
}

void CodesTab::bm_copyadd()
{
    open_bm_dialog(m_table->row_texts(take_current_row()), {catalogue::DialogMode::Add, QString()});
}

void CodesTab::bm_modify()
{
    // A save keyed by a name the dialog does not show could change entries the user never saw.
    const std::optional<QString> name = current_name(QStringLiteral("修改"));
    if (!name)
        return;
    mod::mc_modify = *name;
    open_bm_dialog(m_table->row_texts(selectrow()), {catalogue::DialogMode::Modify, *name});
}

void CodesTab::bm_del()
{
    const std::optional<QString> name = current_name(QStringLiteral("删除"));
    if (!name)
        return;
    const int row = selectrow();
    delete_named(m_w.window, *name,
                 {[](const QString &n) { return codes::count_named(n); },
                  [](const QString &n) { codes::delete_named(n); }, [this] { initable_bianma(); },
                  [this, row] {
                      // The row above the one deleted, when the reloaded table has more than two rows.
                      if (m_w.table->rowCount() > 2 && row - 1 >= 0)
                          m_w.table->selectRow(row - 1);
                  },
                  350, QStringLiteral("<p>未找到，编码表中已没有该商品编码。</p>"),
                  QStringLiteral("删除编码信息时出错，编码信息未删除：")});
}

void CodesTab::empty_Bm()
{
    const int answer = show_msgbox(
        m_w.window, QStringLiteral("<p>此操作将会全部删除编码信息且无法再恢复。</p><p>确认清空吗？</p>"),
        pic::information, 350, {QStringLiteral("确认清空"), QStringLiteral("取消")}, 1);
    if (answer != 0)
        return;
    QString failure;
    guarded(codes::delete_every_code, [&failure](const QString &text) { failure = text; });
    // The table shows what the catalogue holds now, whether the clearing went through or not.
    initable_bianma();
    if (failure.isEmpty())
        notice(m_w.window, QStringLiteral("<p>编码信息已清空。</p>"), pic::information, 150);
    else
        show_error_box(m_w.window, QStringLiteral("清空编码信息时出错，编码信息未删除：") + failure);
}

void CodesTab::import_bw_xml()
{
    codes::from_bw_xml(m_w.window, m_startDir, [this] { initable_bianma(); });
}

void CodesTab::import_hx_text()
{
    codes::from_hx_text(m_w.window, m_startDir, [this] { initable_bianma(); });
}
