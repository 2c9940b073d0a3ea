// The product-code tab: the table's set-up and full load, the search and the refresh.
#include "catalogue/codes/lookup_lists.h"
#include "core/errors.h"
#include "core/helpers.h"
#include "core/msgbox.h"
#include "core/paths.h"
#include "core/state.h"
#include "mainwindow/mainwin.h"
#include "salelist/table_look.h"

#include <QTableWidget>

namespace {

const Qt::Alignment LEFT = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment CENTRE = Qt::AlignHCenter | Qt::AlignVCenter;

// Headers and cell alignments of table_bianma, in column order.
const QStringList &headers()
{
    static const QStringList h{QStringLiteral("名称"),         QStringLiteral("税率"),
                               QStringLiteral("规格型号"),     QStringLiteral("计量单位"),
                               QStringLiteral("单价"),         QStringLiteral("税收分类编码"),
                               QStringLiteral("编码简称"),     QStringLiteral("优惠政策类型"),
                               QStringLiteral("零税率标识"),   QStringLiteral("优惠政策说明")};
    return h;
}

Qt::Alignment alignment_of(int column)
{
    return (column == 0 || column == 5 || column == 6) ? LEFT : CENTRE;
}

// Puts one entry per row from row 0 on, each cell a new item with the stored text unchanged.
void fill_rows(QTableWidget *table, const spxx::Entries &entries)
{
    for (int row = 0; row < entries.size(); ++row) {
        const QStringList fields = entries.at(row).shown();
        for (int col = 0; col < fields.size(); ++col) {
            auto *item = new QTableWidgetItem(fields.at(col));
            item->setTextAlignment(alignment_of(col));
            table->setItem(row, col, item);
        }
    }
}

// Raises the refresh flag for one scope; it is lowered again whatever happens.
struct RefreshFlag
{
    RefreshFlag() { mod::is_refreshtable = true; }
    ~RefreshFlag() { mod::is_refreshtable = false; }
};

} // namespace

void MainWin::initable_bianma()
{
    load_table_bianma(nullptr);
}

bool MainWin::load_table_bianma(QString *error)
{
    QTableWidget *table = table_bianma;
    init_table_look(table, QLatin1String(tablelook::KEY_BIANMA), QLatin1String(tablelook::DEFAULT_BIANMA), headers(),
                    !mod::is_refreshtable, true, [table] {
                        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
                        table->setSelectionBehavior(QAbstractItemView::SelectRows);
                        table->setFocusPolicy(Qt::NoFocus);
                        table->setSelectionMode(QAbstractItemView::SingleSelection);
                    });
    try {
        spxx::Entries entries;
        {
            auto db = open_system_db();
            entries = spxx::select_all(*db);
        }
        table->setRowCount(entries.size());
        fill_rows(table, entries);
        publish_entries(entries);
        if (entries.isEmpty()) {
            table->setRowCount(13);
            cmd_spbm_del->setEnabled(false);
        } else {
            table->selectRow(0);
            cmd_spbm_del->setEnabled(true);
        }
        return true;
    } catch (const AppError &e) {
        if (error)
            *error = e.message();
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
    } catch (...) {
        if (error)
            *error = QStringLiteral("未知错误");
    }
    // The table keeps its set-up rows and the lookup lists the catalogue that was current.
    return false;
}

void MainWin::cha_bm()
{
    const QString text = txt_bm_cha->text().trimmed();
    try {
        spxx::Entries found;
        {
            auto db = open_system_db();
            found = spxx::search_like(*db, text);
        }
        table_bianma->setRowCount(found.size());
        table_bianma->clearContents();
        fill_rows(table_bianma, found);
        if (!found.isEmpty())
            table_bianma->selectRow(0);
    } catch (...) {
        // The search shows nothing of a failure: the table stays as it was.
    }
}

void MainWin::bm_refresh()
{
    QString error;
    bool loaded = false;
    {
        RefreshFlag flag;
        loaded = load_table_bianma(&error);
    }
    if (loaded) {
        show_msgbox(this, QStringLiteral("<p>刷新完成！ </p>"), QLatin1String(pic::information), 150,
                    {QStringLiteral("确定")});
    } else {
        show_msgbox(this,
                    QStringLiteral("<p>刷新失败，无法读取商品编码：</p><p>%1</p>").arg(html(error)),
                    QLatin1String(pic::warning), 420, {QStringLiteral("确定")});
    }
}
