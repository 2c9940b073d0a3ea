/*
 * Reports whether one icon of the library's image resources exists.
 */
#include "vesmora.h"

#include <QFile>

bool vesmora_images_loaded()
{
    return QFile::exists(QStringLiteral(":/img/pic/piao64.ico"));
}
