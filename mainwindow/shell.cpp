#include "mainwindow/shell.h"

#include <algorithm>

QString app_title(const QString &type_fapiao)
{
    return QStringLiteral("Lumo开票清单导入助手v202111 ")
        + (type_fapiao == QLatin1String("ZZ") ? QStringLiteral("(纸质发票版)") : QStringLiteral("(电子发票版)"));
}

QPoint center_position(const QSize &screen, const QRect &available, const QSize &window)
{
    const QPoint centred((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
    return QPoint(std::max(centred.x(), available.left()), std::max(centred.y(), available.top()));
}
