#include "core/settings.h"

#include "core/errors.h"
#include "core/helpers.h"
#include "core/paths.h"
#include "core/taxrate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>

#include <cstdio>

namespace settings {

namespace {

struct KeyInfo
{
    const char *path;
    QString (*rule)(const QString &stored); // nullptr: the stored text as it is
    const char *defaultWidths;              // TABLESIZE keys only
};

QString fpxe_rule(const QString &s) { return read_fpxe(s); }
QString bbh_rule(const QString &s) { return read_bbh(s); }
QString type_qindan_rule(const QString &s) { return read_type_qindan(s); }
QString type_djlx_rule(const QString &s) { return read_type_djlx(s); }
QString rate_rule(const QString &s) { return taxrate::stored_default(s); }
QString lastdir_rule(const QString &s) { return read_lastdir(s); }

const KeyInfo &info(Key key)
{
    static const KeyInfo table[] = {
        /* XLMDIR      */ {"/SETUP/XLMDIR", nullptr, nullptr},
        /* FPXE        */ {"/SETUP/FPXE", fpxe_rule, nullptr},
        /* defaultslv  */ {"/SETUP/defaultslv", rate_rule, nullptr},
        /* BMB_BBH     */ {"/SETUP/BMB_BBH", bbh_rule, nullptr},
        /* TYPE_QINDAN */ {"/SETUP/TYPE_QINDAN", type_qindan_rule, nullptr},
        /* TYPE_DJLX   */ {"/SETUP/TYPE_DJLX", type_djlx_rule, nullptr},
        /* ISHEBIN     */ {"/SETUP/ISHEBIN", nullptr, nullptr},
        /* XSF_NSRSBH  */ {"/SETUP/XSF_NSRSBH", nullptr, nullptr},
        /* XSF_MC      */ {"/SETUP/XSF_MC", nullptr, nullptr},
        /* XSF_DZDH    */ {"/SETUP/XSF_DZDH", nullptr, nullptr},
        /* XSF_YHZH    */ {"/SETUP/XSF_YHZH", nullptr, nullptr},
        /* KPR         */ {"/SETUP/KPR", nullptr, nullptr},
        /* FHR         */ {"/SETUP/FHR", nullptr, nullptr},
        /* SKR         */ {"/SETUP/SKR", nullptr, nullptr},
        /* LASTDIR     */ {"/SETUP/LASTDIR", lastdir_rule, nullptr},
        /* LASTSAVEDIR */ {"/SETUP/LASTSAVEDIR", nullptr, nullptr},
        /* TITLEROW    */ {"/SETUP/TITLEROW", nullptr, nullptr},
        /* SPQM        */ {"/SETUP/SPQM", nullptr, nullptr},
        /* SSMC        */ {"/SETUP/SSMC", nullptr, nullptr},
        /* DW          */ {"/SETUP/DW", nullptr, nullptr},
        /* SL          */ {"/SETUP/SL", nullptr, nullptr},
        /* DJ          */ {"/SETUP/DJ", nullptr, nullptr},
        /* GGXH        */ {"/SETUP/GGXH", nullptr, nullptr},
        /* TABLEQD     */ {"/TABLESIZE/TABLEQD", nullptr, "250-150-180-90-70-90-70-90-90-90-70-70"},
        /* TABLEBM     */ {"/TABLESIZE/TABLEBM", nullptr, "120-70-120-80-70-200-160-110-100-110"},
        /* TABLEKH     */ {"/TABLESIZE/TABLEKH", nullptr, "250-200-200-200-180-300"},
    };
    static_assert(sizeof table / sizeof table[0] == int(Key::TABLEKH) + 1, "one row per key");
    return table[int(key)];
}

bool is_blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// A part that passes the loose numeric test but is no plain whole number (90.5, ２０) gives
// the default, as does a width beyond any screen.
int width_of_part(const QString &part, int fallback)
{
    if (!isNum(part))
        return fallback;
    bool ok = false;
    const int w = part.toInt(&ok);
    if (!ok || w < 0 || w > 100000)
        return fallback;
    for (QChar ch : part)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return fallback;
    return w;
}

} // namespace

const QVector<Key> &setup_keys()
{
    static const QVector<Key> keys{Key::XLMDIR,     Key::FPXE,   Key::defaultslv, Key::BMB_BBH, Key::TYPE_QINDAN,
                                   Key::TYPE_DJLX,  Key::ISHEBIN, Key::XSF_NSRSBH, Key::XSF_MC, Key::XSF_DZDH,
                                   Key::XSF_YHZH,   Key::KPR,    Key::FHR,        Key::SKR};
    return keys;
}

QString path(Key key)
{
    return QLatin1String(info(key).path);
}

QString read_raw(QSettings &ini, Key key)
{
    const QVariant value = ini.value(path(key));
    // A hand-edited value with commas comes back from the INI reader as a list.
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

QString read(QSettings &ini, Key key)
{
    const QString stored = read_raw(ini, key);
    const auto rule = info(key).rule;
    return rule ? rule(stored) : stored;
}

QString read(Key key)
{
    auto ini = open_config_ini();
    return read(*ini, key);
}

void PendingDelete::operator()(QSettings *ini) const
{
    const QString name = ini->fileName();
    delete ini;
    QFile::remove(name);
}

PendingSettings open_for_writing()
{
    // Whether the reader met a fault is not told reliably (the settings of a file are cached per
    // process), so the keys of the table are always taken over and everything else dropped.
    auto ini = open_config_ini();
    QVector<QPair<Key, QVariant>> kept;
    for (int k = 0; k <= int(Key::TABLEKH); ++k)
        if (ini->contains(path(Key(k))))
            kept.append({Key(k), ini->value(path(Key(k)))});
    // The keys go to a new file beside the settings file; sync_or_throw puts it in place.
    const QString name = QStringLiteral("%1/.Kelvoconfig.%2.tmp")
                             .arg(QFileInfo(ini->fileName()).absolutePath())
                             .arg(QRandomGenerator::global()->generate64(), 0, 16);
    PendingSettings pending(new QSettings(name, QSettings::IniFormat));
    pending->setIniCodec("UTF-8");
    for (const auto &kv : kept)
        write(*pending, kv.first, kv.second);
    return pending;
}

void write(QSettings &ini, Key key, const QVariant &value)
{
    ini.setValue(path(key), value);
}

namespace {

QString text_of(const QVariant &value)
{
    return value.type() == QVariant::StringList ? value.toStringList().join(QLatin1Char('\n')) : value.toString();
}

// Whether the file that `ini` wrote is whole: it ends with a line end and reads back with every
// key and value the object holds. It is read through a copy of its own: the settings of a file
// name are cached per process, and the writer's file name would give the values written rather
// than those that reached the disk.
bool reads_back(const QSettings &ini)
{
    QFile file(ini.fileName());
    if (!file.open(QIODevice::ReadOnly) || (file.size() > 0 && (!file.seek(file.size() - 1) || file.read(1) != "\n")))
        return false;
    file.close();
    const QString copy = ini.fileName() + QStringLiteral(".check");
    QFile::remove(copy);
    if (!QFile::copy(ini.fileName(), copy))
        return false;
    bool same = false;
    {
        QSettings read(copy, QSettings::IniFormat);
        read.setIniCodec("UTF-8");
        QStringList written = ini.allKeys();
        QStringList found = read.allKeys();
        written.sort();
        found.sort();
        same = read.status() == QSettings::NoError && found == written;
        for (const QString &key : qAsConst(written))
            same = same && text_of(read.value(key)) == text_of(ini.value(key));
    }
    QFile::remove(copy);
    return same;
}

// Puts the written file in the place of the settings file in one rename. The settings of a file
// are read anew only when its size or time stamp changed; a new file of the old size written
// within the same tick of the file-system clock is given a later time stamp.
bool replace_settings_file(const QString &written, const QString &target)
{
    const QFileInfo before(target);
    const bool existed = before.exists();
    const qint64 size = before.size();
    const QDateTime stamp = before.lastModified();
    if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    const QFileInfo after(target);
    if (existed && after.size() == size && after.lastModified() == stamp) {
        QFile file(target);
        if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(stamp.addMSecs(1), QFileDevice::FileModificationTime))
            qWarning("settings file's time stamp not advanced: %s", qPrintable(file.errorString()));
    }
    return true;
}

} // namespace

void sync_or_throw(QSettings &ini)
{
    const QString target = datafile(QStringLiteral("Kelvoconfig.ini"));
    const QString written = ini.fileName();
    ini.sync();
    if (QFileInfo(written) == QFileInfo(target)) {
        // A settings object on the file itself: QSettings replaced the file.
        if (ini.status() != QSettings::AccessError)
            return;
    } else if (ini.status() == QSettings::NoError && reads_back(ini) && replace_settings_file(written, target)) {
        return;
    } else {
        // A file written only in part (a full disk shortens a write without saying so) never
        // takes the place of the settings file.
        QFile::remove(written);
    }
    throw AppError(QStringLiteral("<p>设置保存失败！</p><p>无法写入设置文件：%1</p>")
                       .arg(QDir::toNativeSeparators(target).toHtmlEscaped()));
}

void write_keys(const QVector<QPair<Key, QVariant>> &values)
{
    auto ini = open_for_writing();
    for (const auto &kv : values)
        write(*ini, kv.first, kv.second);
    sync_or_throw(*ini);
}

QString read_fpxe(const QString &stored)
{
    static const QStringList allowed{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                     QStringLiteral("3")};
    return allowed.contains(stored) ? stored : QStringLiteral("0");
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

QString read_lastdir(const QString &stored)
{
    return stored == QLatin1String("None") ? QString() : stored;
}

QString default_widths(Key key)
{
    return QLatin1String(info(key).defaultWidths);
}

QVector<int> widths_from_string(const QString &stored, bool present, const QString &defaults, int columns)
{
    const QStringList defaultParts = defaults.split(QLatin1Char('-'));
    QString text = stored;
    if (!present || text.count(QLatin1Char('-')) != columns - 1)
        text = defaults;
    const QStringList parts = text.split(QLatin1Char('-'));
    QVector<int> widths;
    widths.reserve(columns);
    for (int i = 0; i < columns; ++i) {
        const int fallback = i < defaultParts.size() ? defaultParts.at(i).toInt() : 100;
        widths << width_of_part(i < parts.size() ? parts.at(i) : QString(), fallback);
    }
    return widths;
}

QVector<int> read_table_widths(Key key)
{
    auto ini = open_config_ini();
    const QString defaults = default_widths(key);
    const bool present = ini->contains(path(key));
    return widths_from_string(read_raw(*ini, key), present, defaults, defaults.count(QLatin1Char('-')) + 1);
}

QString width_string(const QVector<int> &widths)
{
    QStringList parts;
    for (int w : widths)
        parts << QString::number(w);
    return parts.join(QLatin1Char('-'));
}

QString last_dir_start(const QString &cwd)
{
    const QString stored = read(Key::LASTDIR);
    const QString start = stored.isEmpty() ? cwd + QStringLiteral("/示例") : stored;
    return QFileInfo(start).isDir() ? start : cwd;
}

QString last_save_dir_start(const QString &cwd)
{
    const QString stored = read(Key::LASTSAVEDIR);
    return !stored.isEmpty() && QFileInfo(stored).isDir() ? stored : cwd;
}

} // namespace settings
