/*
 * Loads the lookup workbook from the current folder into the catalogue lookup lists. It reads
 * worksheet 1 under the host's progress frame. It then stops with a warning when titles are
 * missing or codes may have lost digits, and publishes the names and codes only when neither
 * holds. rows_text shortens the row list that the second warning names.
 */
#include "coding/gui/lookup_workbook_run.h"

#include "catalogue/codes/lookup_lists.h"
#include "coding/lookup_workbook.h"
#include "core/gui/msgbox.h"
#include "core/gui/worker_host.h"
#include "core/helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QScopeGuard>

namespace {

void warn(QWidget *parent, const QString &text)
{
    notice(parent, text, pic::warning, 250);
}

// The first rows of a list, "3、5、9" (and "等" when there are more).
QString rows_text(const QList<int> &rows)
{
    QStringList shown;
    for (int i = 0; i < rows.size() && i < 10; ++i)
        shown << QString::number(rows.at(i));
    // Twelve rows, for example, show the first ten joined by 、 and then " 等".
    return shown.join(QStringLiteral("、")) + (rows.size() > 10 ? QStringLiteral(" 等") : QString());
}

} // namespace

void openbianma(QWidget *parent, WorkerHost &host)
{
    const QString path = QDir::current().filePath(coding::LOOKUP_WORKBOOK);
    if (!QFileInfo(path).isFile()) {
        warn(parent, QStringLiteral("<p>文件不存在！ </p><p>所选择的编码文件不存在！请重新选择。"));
        return;
    }
    guarded(parent, [&] {
        coding::LookupEntries entries;
        {
            const std::unique_ptr<wb::Workbook> book = wb::open_workbook(path);
            const wb::Worksheet &sheet = book->worksheets(1);
            host.bar()->setMinimum(2);
            host.bar()->setMaximum(sheet.used_range().last_row() + 1);
            host.show_frame();
            const auto hide = qScopeGuard([&host] { host.end_progress(); });
            entries = coding::read_lookup_entries(sheet, [&host](int r) { host.set_value(r); });
        }
        if (!entries.missingTitles.isEmpty()) {
            warn(parent, QStringLiteral("<p>编码文件中没找到[%1]列！</p><p>请确认文件是否正确。</p>")
                             .arg(html(entries.missingTitles.join(QStringLiteral("]和[")))));
            return;
        }
        // This is checked after the titles, so at most one warning shows; on either warning, the
        // lookup lists keep what they held.
        if (!entries.lostDigitRows.isEmpty()) {
            warn(parent, QStringLiteral("<p>编码文件第 %1 行的税收编码是超过15位的数字，Excel只保留15位有效数字，"
                                        "编码可能已经改变。</p><p>请把税收编码列设为文本格式并重新填写编码。</p>")
                             .arg(rows_text(entries.lostDigitRows)));
            return;
        }
        publish_catalogue(entries.names, entries.codes);
    });
}
