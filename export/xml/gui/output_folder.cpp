// The output folder made ready for a write: cut invoice sets finished and told, then cleaned.
#include "export/xml/gui/output_folder.h"

#include "core/gui/msgbox.h"
#include "core/helpers.h"
#include "core/stale_temp.h"
#include "export/xml/invoice_files.h"

#include <QDir>

namespace xml {

void finish_cut_sets(QWidget *parent, const QString &folder)
{
    finish_cut_runs(folder, [parent](const LostSet &lost) {
        notice(parent,
               QStringLiteral("<p>文件夹 %1 中有一次被中断的发票导出：这一组共 %2 张发票，其中 %3 "
                              "张的发票文件已经不在了，无法恢复。</p><p>请核对这个文件夹中的发票文件，"
                              "补导缺少的发票。</p>")
                   .arg(html(QDir::toNativeSeparators(lost.folder)), QString::number(lost.invoices),
                        QString::number(lost.missing)),
               pic::warning, 400);
    });
}

void prepare_output_folder(QWidget *parent, const QString &folder)
{
    finish_cut_sets(parent, folder);
    staletemp::clean_export_folder(folder);
}

} // namespace xml
