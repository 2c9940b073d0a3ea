#pragma once
// Runs the independent programs that make and check workbooks (/usr/bin/python3 with openpyxl
// and xlwt; the python3 on PATH may lack them).

#include <QProcess>
#include <QString>
#include <QStringList>

struct PyResult
{
    bool ok = false;
    QByteArray out;
    QString err;
};

inline PyResult run_python(const QString &script, const QStringList &args, int timeoutMs = 120000)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{script} + args);
    PyResult r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("python did not finish: ") + p.errorString();
        return r;
    }
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return r;
}
