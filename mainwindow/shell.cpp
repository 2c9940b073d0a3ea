#include "mainwindow/shell.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>

QString app_title(const QString &type_fapiao)
{
    return QStringLiteral("Lumo开票清单导入助手v202111 ")
        + (type_fapiao == QLatin1String("ZZ") ? QStringLiteral("(纸质发票版)") : QStringLiteral("(电子发票版)"));
}

namespace {
// Along one side: the frame's start at `centred`, moved the least that puts its `extent` inside
// [first, first + room); where it is larger than that, at first.
int place_along(int centred, int extent, int first, int room)
{
    if (extent > room)
        return first;
    return std::clamp(centred, first, first + room - extent);
}
} // namespace

QPoint center_position(const QSize &screen, const QRect &available, const QSize &window, const QSize &frame)
{
    const QPoint centred((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
    const QSize framed = window + frame;
    return QPoint(place_along(centred.x(), framed.width(), available.left(), available.width()),
                  place_along(centred.y(), framed.height(), available.top(), available.height()));
}

bool install_qt_translation(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        qWarning("Qt's Chinese translation not found in %s", qPrintable(folder));
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
