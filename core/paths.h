#pragma once
// The per-user data folder and the opener of the settings file (the database's is system_db.h).

#include "core/brannic_export.h"

#include <QString>
#include <memory>

class QSettings;

// The folder Tolvex under APPDATA (or the generic config location when APPDATA is not set),
// created with its parents when missing. Joined with "/".
BRANNIC_EXPORT QString get_datapath();

// Kelvoconfig.ini in the data folder, INI format with UTF-8 text.
BRANNIC_EXPORT std::unique_ptr<QSettings> open_config_ini();

// Path of a file in the data folder.
BRANNIC_EXPORT QString datafile(const QString &name);
