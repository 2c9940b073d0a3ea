// Proposed names, the remembered save folder and the replace check of the workbook writers.
#include "export/excel/save_paths.h"

#include "core/errors.h"
#include "core/settings.h"

#include <QFileInfo>

namespace excel {

QString template_proposal(const QString &startFolder)
{
    return startFolder + QStringLiteral("/标准清单模板");
}

QString export_proposal(const QString &startFolder, const QDateTime &now)
{
    return startFolder + QStringLiteral("/清单导出数据") + now.toString(QStringLiteral("_yy_MM_dd_HH_mm_ss"));
}

QString with_xlsx_extension(const QString &chosen)
{
    // The search for a point starts after the last slash, so a point in a folder name does not
    // count: "/a/b.c/name" gives "/a/b.c/name.xlsx". With no slash, slash is -1 and the whole name
    // is searched.
    const int slash = chosen.lastIndexOf(QLatin1Char('/'));
    if (chosen.indexOf(QLatin1Char('.'), slash + 1) >= 0)
        return chosen;
    return chosen + QStringLiteral(".xlsx");
}

QString folder_of(const QString &chosen)
{
    const int slash = chosen.lastIndexOf(QLatin1Char('/'));
    // A bare name with no slash has no folder and gives the empty text, which is then what
    // remember_save_folder writes.
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : chosen.left(slash);
}

std::optional<QString> replace_refusal(const QString &path)
{
    const QFileInfo target(path);
    if (!target.exists())
        return std::nullopt;
    // A folder at the path is refused before the permission checks, whatever its permissions.
    if (target.isDir())
        return QStringLiteral("同名的文件夹已存在");
    if (!target.isWritable())
        return QStringLiteral("文件是只读的");
    // A writable file in a write-protected folder is refused as well.
    const QFileInfo folder(target.absolutePath());
    if (!folder.isWritable())
        return QStringLiteral("文件夹不允许写入");
    return std::nullopt;
}

bool remember_save_folder(const QString &chosen)
{
    try {
        settings::write_keys({{settings::Key::LASTSAVEDIR, folder_of(chosen)}});
        return true;
    } catch (const AppError &e) {
        qWarning("save folder not remembered: %s", e.what());
        return false;
    }
}

} // namespace excel
