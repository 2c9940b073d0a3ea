#pragma once
// Runs a sales-list reader to its end in its own thread and records what it emitted, answering
// its messages the way the main window does: a C1 message is confirmed, a C2 question answered
// from a script (true = 跳过继续, false = 中止; 中止 once the script runs out). Also the
// workbooks of the reader tests (make_lists.py) and the catalogue of the worked examples.

#include "../workbook/fixtures.h"
#include "catalogue/codes/lookup_lists.h"
#include "core/listrow.h"
#include "salelist/readers.h"

#include <QEventLoop>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

struct ReadLog
{
    QStringList events;           // in the order received: "max N", "value m", "msg code|kind|detail", "rows n"
    int maximum = -1;
    QList<int> values;
    QStringList messages;         // "code|kind|detail"
    std::optional<ListRows> rows; // what update_date handed over, if it came
    bool finished = false;
};

inline ReadLog run_reader(salelist::Reader *reader, QList<bool> answers = {})
{
    std::unique_ptr<salelist::Reader> owner(reader);
    ReadLog log;
    QObject context;
    QEventLoop loop;
    QObject::connect(reader, &Worker::pbar_maxvalue, &context, [&log](int n) {
        log.maximum = n;
        log.events << QStringLiteral("max %1").arg(n);
    });
    QObject::connect(reader, &Worker::valueChange, &context, [&log](int m) {
        log.values << m;
        log.events << QStringLiteral("value %1").arg(m);
    });
    QObject::connect(reader, &Worker::message_signal, &context,
                     [&log, &answers, reader](const QString &code, const QString &kind, const QString &detail) {
                         const QString m = code + QLatin1Char('|') + kind + QLatin1Char('|') + detail;
                         log.messages << m;
                         log.events << QStringLiteral("msg ") + m;
                         const bool answer = kind == QLatin1String("C2") ? (!answers.isEmpty() && answers.takeFirst())
                                                                         : true;
                         reader->openGate(answer);
                     });
    QObject::connect(reader, &ReaderWorker::update_date, &context, [&log](const ListRows &rows) {
        log.rows = rows;
        log.events << QStringLiteral("rows %1").arg(rows.size());
    });
    QObject::connect(reader, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    reader->start();
    loop.exec();
    log.finished = reader->wait(1000);
    return log;
}

// The catalogue of the worked examples: 钢管, 螺丝, 不锈钢螺丝, 水泥, 砂石, 混合料 with the
// codes C1 .. C6.
inline CatalogueCopy worked_catalogue()
{
    const QStringList names{"钢管", "螺丝", "不锈钢螺丝", "水泥", "砂石", "混合料"};
    QStringList codes;
    for (int i = 1; i <= names.size(); ++i)
        codes << QStringLiteral("C%1").arg(i);
    return CatalogueCopy{names, codes, int(names.size())};
}

// A list row as a reader builds it: fields 0 to 6, the rate, and 0 in the computed fields.
inline ListRow read_row(const QString &full, const QString &name, const QString &code, const QString &guige,
                        const QString &unit, const QString &quantity, const QString &price,
                        const QString &rate = QStringLiteral("0.13"))
{
    return ListRow{full, name, code, guige, unit, quantity, price, 0, 0, rate, 0, 0, 0};
}

// Rows as text, one line per row, every field with its type, for readable comparisons.
inline QString show_rows(const ListRows &rows)
{
    QStringList lines;
    for (const ListRow &row : rows) {
        QStringList fields;
        for (const QVariant &v : row)
            fields << QStringLiteral("%1:%2").arg(QString::fromLatin1(v.typeName()), v.toString());
        lines << fields.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n'));
}

// The workbooks of make_lists.py, written once per test program.
class ListFiles
{
public:
    bool make(QString *error)
    {
        if (!m_dir.isValid()) {
            *error = QStringLiteral("no temporary folder");
            return false;
        }
        const PyResult r = run_python(QStringLiteral(TEST_SOURCE_DIR "/make_lists.py"), {m_dir.path()});
        *error = r.err;
        return r.ok;
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// The column map of zdy.xlsx (title row 2).
inline QMap<QString, int> zdy_map()
{
    return {{"商品全名", 2}, {"货物或应税劳务名称", 3}, {"单位", 4}, {"数量", 5}, {"单价(含税或不含税)", 6},
            {"规格型号", 7}, {"titleRow", 2}};
}

// The reader of a layout, as the window makes it.
inline salelist::Reader *make_reader(const salelist::ReadJob &job, bool hebin = false,
                                     const CatalogueCopy &catalogue = worked_catalogue())
{
    if (job.layout == salelist::Layout::bz)
        return new salelist::Thread_bz(nullptr, hebin, catalogue, job);
    if (job.layout == salelist::Layout::zdy)
        return new salelist::Thread_zdy(nullptr, hebin, catalogue, job);
    return new salelist::Thread(nullptr, hebin, catalogue, job);
}
