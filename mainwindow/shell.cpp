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

QPoint center_position(const QSize &screen, const QRect &available, const QSize &window)
{
    const QPoint centred((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
    return QPoint(std::max(centred.x(), available.left()), std::max(centred.y(), available.top()));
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
