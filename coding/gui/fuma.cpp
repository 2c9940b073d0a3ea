#include "coding/gui/fuma.h"

#include "catalogue/codes/name_index.h"
#include "core/gui/msgbox.h"
#include "core/gui/slices.h"
#include "core/gui/worker_host.h"
#include "core/helpers.h"
#include "salelist/gui/list_table.h"
#include "salelist/pricing.h"

#include <QFrame>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTableWidget>

void fuma(QWidget *parent, QindanTable &list, WorkerHost &host)
{
    const bool read = guarded(
        [] {
            // A catalogue of many codes takes a while to read: it is read aside.
            const CatalogueCopy entries = slices::aside<CatalogueCopy>(read_catalogue);
            publish_catalogue(entries.names, entries.codes);
        },
        [parent](const QString &failure) {
            // Coding against the lists of an earlier load would give codes the user cannot see.
            notice(parent, QStringLiteral("<p>无法读取商品编码，未赋码：</p><p>%1</p>").arg(html(failure)),
                   pic::warning, 350);
        });
    if (!read)
        return;
    const CatalogueCopy catalogue = catalogue_copy();
    if (catalogue.count == 0) {
        notice(parent,
               QStringLiteral("<p>未发现商品编码信息！</p><p>请先在【商品编码】选项卡内新增或导入编码信息。</p>"),
               pic::information, 300);
        return;
    }
    xinghao(parent, list, host, catalogue);
}

void xinghao(QWidget *parent, QindanTable &list, WorkerHost &host, const CatalogueCopy &catalogue)
{
    QTableWidget *table = list.table();
    // Loading a list fills every cell; a blank quantity in row 0 means no list is shown. A cell
    // of blanks is not empty.
    const QTableWidgetItem *quantity = table->item(0, salelist::C_SL);
    if (!quantity || quantity->text().isEmpty()) {
        notice(parent, QStringLiteral("<p>表格为空！</p>"), pic::information, 150);
        return;
    }

    const int rows = table->rowCount();
    QProgressBar *bar = host.bar();
    bar->setRange(0, rows);
    bar->setValue(1);
    host.show_frame();
    // The bar moves by the row number: through the item names read, then the codes written.
    QStringList names;
    names.reserve(rows);
    {
        slices::Slicer slicer([bar, rows](int done, int) { bar->setValue(done / 2); }, rows);
        for (int r = 0; r < rows; ++r) {
            const QTableWidgetItem *name = table->item(r, salelist::C_MC);
            names << (name ? name->text() : QString());
            slicer.breathe(r);
        }
    }
    // The look-ups need no widget: they run aside.
    const QStringList codes = slices::aside<QStringList>([&catalogue, &names] {
        const codes::NameIndex index(catalogue);
        QStringList found;
        found.reserve(names.size());
        for (const QString &name : names)
            found << index.code_for(name);
        return found;
    });
    {
        // The writes below must not reach the table's cell-change handler.
        const QSignalBlocker blocker(table);
        list.write_column(
            salelist::C_BM,
            [&codes](int r) {
                auto *code = new QTableWidgetItem(r < codes.size() ? codes.at(r) : QString());
                code->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
                return code;
            },
            [bar, rows](int done, int) { bar->setValue(rows / 2 + done / 2); });
    }
    host.hide_frame();
    notice(parent, QStringLiteral("<p>赋码完成！</p>"), pic::information, 150);
}
