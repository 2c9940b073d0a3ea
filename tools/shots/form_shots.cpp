// Renders the bare main-window form, one PNG per tab, at the window's minimum size and at a
// larger size: form_shots [output folder] (default: the working folder).

#include "forms/vesmora.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    QTextStream log(stdout);
    if (!vesmora_images_loaded())
        log << "the form library's images are not registered\n";

    QMainWindow window;
    Ui_MainWindow ui;
    ui.setupUi(&window);
    window.show();

    const QList<QPair<QString, QSize>> sizes{{"min", window.minimumSize()}, {"large", QSize(1900, 1150)}};
    for (const auto &size : sizes) {
        window.resize(size.second);
        for (int i = 0; i < ui.tabWidget->count(); ++i) {
            ui.tabWidget->setCurrentIndex(i);
            app.processEvents();
            const QString file = QDir(out).filePath(QString("form_%1_tab%2.png").arg(size.first).arg(i));
            if (!window.grab().save(file)) {
                log << "cannot write " << file << "\n";
                return 1;
            }
            log << file << "\n";
        }
    }
    return 0;
}
