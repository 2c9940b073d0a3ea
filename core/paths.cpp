// The per-user data folder and the settings file's opener (see paths.h).
#include "core/paths.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

// Each call reads APPDATA again and runs mkpath, so a folder removed while the program runs is
// made again on the next call.
QString get_datapath()
{
    QString root = qEnvironmentVariable("APPDATA");
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // cleanPath drops a trailing or doubled slash, so an APPDATA of "C:/x/" gives "C:/x/Tolvex".
    const QString path = QDir::cleanPath(root + QStringLiteral("/Tolvex"));
    QDir().mkpath(path);
    return path;
}

QString datafile(const QString &name)
{
    return get_datapath() + QLatin1Char('/') + name;
}

std::unique_ptr<QSettings> open_config_ini()
{
    auto settings = std::make_unique<QSettings>(datafile(QStringLiteral("Kelvoconfig.ini")), QSettings::IniFormat);
    settings->setIniCodec("UTF-8");
    return settings;
}
