#include "mainwindow/settings.h"

#include "core/errors.h"
#include "core/numbers.h"
#include "core/paths.h"
#include "salelist/table_look.h"

#include <QDir>
#include <QSettings>

#include <cmath>

namespace settings {

namespace {

bool is_blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

QString read_text(QSettings &ini, const QString &key)
{
    const QVariant value = ini.value(key);
    // A hand-edited value with commas comes back from the INI reader as a list.
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

QString read_fpxe(const QString &stored)
{
    static const QStringList allowed{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                     QStringLiteral("3")};
    return allowed.contains(stored) ? stored : QStringLiteral("0");
}

QString read_defaultslv(const QString &stored)
{
    // A text that is no rate at all (say a lone "." saved while typing) falls back too.
    if (is_blank(stored) || !num::parse_number(stored.trimmed()))
        return QStringLiteral("0.01");
    return stored;
}

QString read_bbh(const QString &stored)
{
    return is_blank(stored) ? QStringLiteral("39.0") : stored;
}

QString read_type_qindan(const QString &stored)
{
    static const QStringList allowed{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                     QStringLiteral("4")};
    return allowed.contains(stored) ? stored : QStringLiteral("3");
}

QString read_type_djlx(const QString &stored)
{
    if (stored == QLatin1String("1") || stored == QLatin1String("2"))
        return stored;
    return QString();
}

bool read_ishebin(const QString &stored)
{
    return stored == QLatin1String("1");
}

QString suilv_percent(const QString &rate)
{
    const std::optional<double> x = num::parse_number(rate.trimmed());
    if (!x)
        return QString();
    const double percent = std::trunc(*x * 100.0) + 0.0; // + 0.0 turns -0 into 0
    if (std::fabs(percent) >= 1e15)
        return QString();
    return QString::number(percent, 'f', 0) + QLatin1Char('%');
}

SetupValues load_setup()
{
    SetupValues v;
    auto ini = open_config_ini();
    auto get = [&](const char *key) { return read_text(*ini, QStringLiteral("/SETUP/") + QLatin1String(key)); };
    v.xlmdir = get("XLMDIR");
    v.fpxe = read_fpxe(get("FPXE"));
    v.defaultslv = read_defaultslv(get("defaultslv"));
    v.bbh = read_bbh(get("BMB_BBH"));
    v.type_qindan = read_type_qindan(get("TYPE_QINDAN"));
    v.type_djlx = read_type_djlx(get("TYPE_DJLX"));
    v.ishebin = read_ishebin(get("ISHEBIN"));
    v.xsf_nsrsbh = get("XSF_NSRSBH");
    v.xsf_mc = get("XSF_MC");
    v.xsf_dzdh = get("XSF_DZDH");
    v.xsf_yhzh = get("XSF_YHZH");
    v.kpr = get("KPR");
    v.fhr = get("FHR");
    v.skr = get("SKR");
    return v;
}

QVector<int> read_table_widths(const QString &key, const QString &defaults)
{
    auto ini = open_config_ini();
    const QVariant stored = ini->value(key);
    return tablelook::widths_from_string(read_text(*ini, key), stored.isValid(), defaults,
                                         defaults.count(QLatin1Char('-')) + 1);
}

void sync_or_throw(QSettings &ini)
{
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw AppError(QStringLiteral("<p>设置保存失败！</p><p>无法写入设置文件：%1</p>")
                           .arg(QDir::toNativeSeparators(ini.fileName()).toHtmlEscaped()));
}

} // namespace settings
