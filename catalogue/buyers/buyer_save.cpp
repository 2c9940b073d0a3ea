// Changes to the buyer catalogue (see buyer_save.h).
#include "catalogue/buyers/buyer_save.h"

#include "core/errors.h"
#include "core/helpers.h"
#include "core/system_db.h"

namespace buyers {

QString check(const Fields &fields)
{
    if (fields.name.trimmed().isEmpty())
        return QStringLiteral("购买方名称不能为空！");
    if (fields.sh.trimmed().isEmpty())
        return QStringLiteral("购买方税号不能为空！");
    return QString();
}

khxx::Buyer record(const Fields &fields)
{
    const QString name = fields.name.trimmed();
    return {QString(QLatin1String("")), name, get_acronym(name), fields.sh.trimmed(), fields.dzdh, fields.yhzh,
            fields.yx, fields.bz};
}

SaveOutcome save_buyer(const khxx::Buyer &buyer, const std::optional<QString> &modifyKey,
                       const std::function<bool(int count)> &confirmUpdate)
{
    auto db = open_system_db();
    if (modifyKey) {
        db->begin();
        if (khxx::modify_by_name(*db, *modifyKey, buyer) == 0)
            throw AppError(QStringLiteral("要修改的购买方已不在数据库中（可能已被删除或改名），没有保存任何内容。"
                                          "请刷新表格后重新选择。"));
    } else {
        // The question runs before the transaction begins: no lock is held while it waits.
        const int count = khxx::count_by_name(*db, buyer.MC);
        if (count > 0 && !confirmUpdate(count))
            return SaveOutcome::Cancelled;
        db->begin();
        if (count == 0)
            khxx::insert(*db, buyer);
        else
            khxx::update_by_name(*db, buyer.MC, buyer);
    }
    db->commit();
    return SaveOutcome::Saved;
}

QString export_failure_text(const std::exception &error)
{
    if (const auto *db = dynamic_cast<const DbError *>(&error))
        return db->library_text();
    return error_text(error);
}


int count_named(const QString &name)
{
    auto db = open_system_db();
    return khxx::count_by_name(*db, name);
}

void delete_named(const QString &name)
{
    // The connection rolls back what is not committed when a statement throws.
    auto db = open_system_db();
    db->begin();
    khxx::delete_by_name(*db, name);
    db->commit();
}

void save_gmf(const QString &kh_mc, const QString &kh_sh, const QString &kh_dz, const QString &kh_zh)
{
    auto db = open_system_db();
    db->begin();
    khxx::save_gmf(*db, kh_mc, kh_sh, kh_dz, kh_zh);
    db->commit();
}

} // namespace buyers
