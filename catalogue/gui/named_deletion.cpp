// Deleting the entries of a name (see named_deletion.h).
#include "catalogue/gui/named_deletion.h"

#include "core/gui/msgbox.h"
#include "core/helpers.h"

void delete_named(QWidget *window, const QString &name, const NamedDeletion &how)
{
    // A throw from count or remove leaves the lambda before the reload runs; guarded shows it
    // under failureHeading.
    guarded(window, how.failureHeading, [&] {
        const int count = how.count(name);
        if (count > 0) {
            const QString question = QStringLiteral("<p>%1 信息共有 %2行。</p><p>删除后将无法恢复，确认删除吗？</p>")
                                         .arg(html(name), QString::number(count));
            // Button 0 is 删除 and button 1, 取消, is the default; any answer but 0 returns without
            // deleting or reloading.
            if (show_msgbox(window, question, pic::information, how.questionWidth,
                            {QStringLiteral("删除"), QStringLiteral("取消")}, 1)
                != 0)
                return;
            how.remove(name);
        }
        // Runs for a count of 0 too, so the table is loaded again before the not-found warning
        // shows.
        how.reload();
        how.reselect();
        if (count > 0)
            notice(window, QStringLiteral("<p>%1</p><p>已删除！ </p>").arg(html(name)), pic::information, 200);
        else
            notice(window, QStringLiteral("<p>%1</p>").arg(html(name)) + how.notFound, pic::warning, 250);
    });
}
