// Faults half-way through every handler that writes. Each row sets up a fixture database and
// files, takes a snapshot of them, injects one fault and runs one handler through the main
// window with scripted boxes and dialogs. Afterwards the database (every table, dumped with
// its values' types) and every entry of the data folder and of the output folder (names and
// bytes) must be as they were, a box must tell of a failure, and nothing may tell of success.
//
// The faults:
// - a trigger that refuses the n-th row written to a table by inserts, updates or deletes,
//   counting rows across every statement of the run;
// - a full disk: a file-size limit (RLIMIT_FSIZE) makes writing fail at a chosen byte of a
//   chosen file, the sizes learnt from a run without the fault; SIGXFSZ is caught and counted,
//   so the row knows the limit was met. A variant stops the database file from growing;
// - the other kind of entry at the target: a folder where the file goes, a plain file where
//   the output folder should be;
// - a missing folder for the chosen file;
// - the workbook layer's before-replace hook failing the replacement of the file.

#include "../buyers/buyer_fixture.h"
#include "catalogue/buyers/gui/buyers_tab.h"
#include "catalogue/buyers/gui/khxx_win.h"
#include "catalogue/codes/gui/bm_win.h"
#include "catalogue/codes/gui/codes_tab.h"
#include "catalogue/codes/lookup_lists.h"
#include "core/errors.h"
#include "core/gui/msgbox.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/state.h"
#include "export/excel/save_paths.h"
#include "export/xml/invoice_files.h"
#include "mainwindow/gui/mainwin.h"
#include "platform/workbook/new_workbook.h"
#include "salelist/list_fixture.h"
#include "support/scripted.h"
#include "support/test_clock.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include <signal.h>
#include <sys/resource.h>

namespace {

const QString CODE = QStringLiteral("3070401000000000000"); // in ALLBM
const QString BUYER = QStringLiteral("某某科技有限公司");     // stored, as the XML export types it
const QDateTime STAMP(QDate(2021, 12, 25), QTime(15, 30, 45));
constexpr int IMPORTED = 400; // records in every import file

// What tells the user that a handler did its work, and words that every failure text holds.
const QStringList SUCCESS{"保存完毕", "已删除", "已清空", "导入完成", "导出完成", "导出完毕", "刷新完成", "已保存到"};
const QStringList FAILURE{"出错", "失败", "错误"};

// ---- the faults ----

struct Fault
{
    enum Kind { Trigger, DiskFull, DatabaseFull, Blocked, MissingFolder, Replacement };
    Kind kind = Trigger;
    QString op;    // Trigger: INSERT, UPDATE or DELETE
    QString table; // Trigger
    int n = 0;     // Trigger: the row write refused; DiskFull: the file that fails, 1-based
    double at = 0; // DiskFull: where in that file: 0 its first byte, 1 its last

    QString text() const
    {
        switch (kind) {
        case Trigger:
            return QStringLiteral("%1 on %2 refused at row %3").arg(op, table).arg(n);
        case DiskFull:
            return QStringLiteral("disk full in file %1 at %2").arg(n).arg(at == 0 ? "its first byte"
                                                                          : at == 1 ? "its last byte"
                                                                                    : "half-way");
        case DatabaseFull:
            return QStringLiteral("the database cannot grow");
        case Blocked:
            return QStringLiteral("the other kind of entry at the target");
        case MissingFolder:
            return QStringLiteral("missing folder");
        case Replacement:
            return QStringLiteral("replacement fails");
        }
        return QString();
    }
};

Fault trigger(const char *op, const char *table, int n)
{
    return {Fault::Trigger, op, table, n, 0};
}
Fault disk_full(int file, double at)
{
    return {Fault::DiskFull, {}, {}, file, at};
}
Fault simple(Fault::Kind kind)
{
    return {kind, {}, {}, 0, 0};
}

// The trigger of a fault: it counts the rows written by the operation and refuses the n-th.
// The count lives in a table of its own, so an aborted statement takes its counting back too.
QList<QVariantList> trigger_sql(const Fault &f)
{
    return {{"CREATE TABLE fault_count (k INTEGER)"},
            {"INSERT INTO fault_count VALUES (0)"},
            {QStringLiteral("CREATE TRIGGER fault_at_n BEFORE %1 ON %2 BEGIN "
                            "UPDATE fault_count SET k = k + 1; "
                            "SELECT RAISE(ABORT, 'injected') WHERE (SELECT k FROM fault_count) >= %3; END")
                 .arg(f.op, f.table)
                 .arg(f.n)}};
}

std::atomic<int> g_overruns{0};

extern "C" void count_overrun(int)
{
    g_overruns.fetch_add(1);
}

// While alive, no file of the process can grow beyond `bytes`: a write past it fails with
// EFBIG (and raises SIGXFSZ, which is counted instead of ending the process).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        struct sigaction sa = {};
        sa.sa_handler = count_overrun;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGXFSZ, &sa, &m_action);
        getrlimit(RLIMIT_FSIZE, &m_limit);
        const rlimit lower{rlim_t(bytes), m_limit.rlim_max};
        if (setrlimit(RLIMIT_FSIZE, &lower) != 0)
            qFatal("cannot lower the file-size limit");
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_limit);
        sigaction(SIGXFSZ, &m_action, nullptr);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_limit = {};
    struct sigaction m_action = {};
};

// ---- snapshots ----

struct Snapshot
{
    QMap<QString, QByteArray> entries; // "data:" or "out:" + relative path; folders end in "/"
    QStringList database;              // the schema, then every row of every table
};

void add_entries(QMap<QString, QByteArray> &entries, const QString &prefix, const QString &root)
{
    const QFileInfo top(root);
    if (!top.exists())
        return;
    if (!top.isDir()) {
        QFile f(root);
        entries.insert(prefix, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
        return;
    }
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString key = prefix + QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            entries.insert(key + '/', QByteArray());
        } else if (key == QLatin1String("data:System.db")) {
            entries.insert(key, QByteArray("<dumped>"));
        } else {
            QFile f(path);
            entries.insert(key, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
        }
    }
}

// Every object of the schema, then every row of every table in rowid order, each value quoted
// by SQLite (so 5 and '5' differ).
QStringList dump_database()
{
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("faults-dump"));
        db.setDatabaseName(fixture::db_path());
        if (!db.open())
            return {QStringLiteral("<cannot open>")};
        QStringList tables;
        QSqlQuery schema(db);
        schema.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
        while (schema.next()) {
            out << schema.value(0).toString() + ' ' + schema.value(1).toString() + ": " + schema.value(2).toString();
            if (schema.value(0).toString() == QLatin1String("table"))
                tables << schema.value(1).toString();
        }
        for (const QString &table : tables) {
            QStringList columns{QStringLiteral("rowid")};
            QSqlQuery info(db);
            info.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
            while (info.next())
                columns << QStringLiteral("quote(\"%1\")").arg(info.value(1).toString());
            QSqlQuery rows(db);
            rows.exec(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid").arg(columns.join(','), table));
            while (rows.next()) {
                QStringList values;
                for (int i = 0; i < columns.size(); ++i)
                    values << rows.value(i).toString();
                out << table + ": " + values.join('|');
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("faults-dump"));
    return out;
}

// ---- fixtures ----

QByteArray gbk(const QString &text)
{
    return QTextCodec::codecForName("GBK")->fromUnicode(text);
}

QList<QVariantList> fixture_database()
{
    QList<QVariantList> sql{fixture::create_spxx(),
                            {"CREATE TABLE ALLBM (SPBM19 TEXT, MC TEXT, SJBM TEXT, JC TEXT)"},
                            {"INSERT INTO ALLBM VALUES (?, '餐饮', '', '餐饮服务')", CODE}};
    const QStringList codes{"钢笔", "钢笔", "钢笔", "墨水", "纸"};
    for (int i = 0; i < codes.size(); ++i)
        sql << fixture::spxx_row(codes.at(i), CODE, QString::number(i));
    sql += fixture::buyers({"甲公司", "甲公司", "甲公司", "乙公司"});
    sql << QVariantList{"INSERT INTO KHXX (BM, MC, JM, SH, DZDH, YHZH) VALUES ('', ?, 'MMKJYXGS', ?, ?, ?)", BUYER,
                        "91310000123456789X", "上海市 021-12345678", "工商银行 6222000011112222"};
    return sql;
}

// The import files, IMPORTED records each.
QByteArray import_file(const QString &what, const QString &format)
{
    QString body;
    for (int i = 0; i < IMPORTED; ++i) {
        const QString n = QString::number(i);
        if (what == QLatin1String("codes") && format == QLatin1String("text"))
            body += QStringLiteral("%1~~品%1~~p~~~~0.13~~A-1~~支~~5~~~~~~~~%2~~优惠~~简称~~类型~~0\r\n").arg(n, CODE);
        else if (what == QLatin1String("codes"))
            body += QStringLiteral("<Row MC=\"品%1\" SL=\"0.13\" JLDW=\"支\" SPFLBM=\"%2\"/>").arg(n, CODE);
        else if (format == QLatin1String("text"))
            body += QStringLiteral("%1~~客户%1~~kh~~0091%1~~地址~~银行~~m~~b~~\r\n").arg(n);
        else
            body += QStringLiteral("<Row BM=\"%1\" MC=\"客户%1\" JM=\"kh\" NSRSBH=\"0091%1\" DZ=\"d\" YHZH=\"h\"/>").arg(n);
    }
    if (format == QLatin1String("text"))
        return gbk(body);
    const QString group = what == QLatin1String("codes") ? QStringLiteral("SPXX") : QStringLiteral("KHXX");
    return gbk(QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?><Data><%1>%2</%1></Data>").arg(group, body));
}

void write_file(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
}

void select_named(QTableWidget *table, const QString &name)
{
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0) && table->item(r, 0)->text() == name) {
            table->setCurrentCell(r, 0);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no row named %1").arg(name)));
}

// Runs `open`, which shows a modal dialog; once the dialog runs, `steps` work on it and the
// dialog is closed.
void in_dialog(const std::function<QDialog *()> &dialog, const std::function<void()> &open,
               const std::function<void()> &steps)
{
    bool ran = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QDialog *d = dialog();
        if (!d || !d->isVisible())
            return;
        ran = true;
        steps();
        d->close();
    });
    timer.start(0);
    open();
    QVERIFY2(ran, "the dialog did not open");
}

// Six rows of 1 unit each, tax included: 999, 499, 499, 300, 300, 300 make three invoices of
// one, two and three rows under the 1000 limit, each file larger than the one before.
ListRows export_rows()
{
    ListRows rows;
    const QStringList prices{"999", "499", "499", "300", "300", "300"};
    for (int i = 0; i < prices.size(); ++i)
        rows << list_row(QStringLiteral("商品%1").arg(i), QStringLiteral("1"), prices.at(i));
    return rows;
}

} // namespace

// ---- the handlers ----

struct Ctx
{
    MainWin *w = nullptr;
    QString out;    // the output folder
    QString inputs; // a folder beside it, for the files the imports read
    QString target; // the file (or folder) that the handler writes
};

struct Handler
{
    QString name;
    std::function<void(Ctx &)> prepare; // widgets, selection and target, once the window is up
    std::function<void(Ctx &)> run;     // runs the handler; a worker it starts is awaited later
    QStringList buttons;                // clicked wherever a box offers them
    QString armAt;                      // a full disk starts when a box with this text is answered
};
Q_DECLARE_METATYPE(Handler)
Q_DECLARE_METATYPE(Fault)

namespace {

Handler code_dialog(const QString &name, const QString &row, void (MainWin::*opener)(), const QString &field,
                    const QString &value, const QStringList &buttons = {})
{
    return {name, [row](Ctx &c) { select_named(c.w->table_bianma, row); },
            [opener, field, value](Ctx &c) {
                in_dialog([&c] { return c.w->codes_tab()->frmbm.data(); }, [&c, opener] { (c.w->*opener)(); },
                          [&c, field, value] {
                              c.w->codes_tab()->frmbm->findChild<QLineEdit *>(field)->setText(value);
                              c.w->codes_tab()->frmbm->cmd_bm_ok->click();
                          });
            },
            buttons, QString()};
}

Handler buyer_dialog(const QString &name, const QString &row, void (MainWin::*opener)(), const QString &buyer,
                     const QStringList &buttons = {})
{
    return {name,
            [row](Ctx &c) {
                if (!row.isEmpty())
                    select_named(c.w->table_khxx, row);
            },
            [opener, buyer](Ctx &c) {
                in_dialog([&c] { return c.w->buyers_tab()->khxx.data(); }, [&c, opener] { (c.w->*opener)(); },
                          [&c, buyer] {
                              c.w->buyers_tab()->khxx->txt_khmc->setText(buyer);
                              c.w->buyers_tab()->khxx->txt_khsh->setText(QStringLiteral("91000000000000000Z"));
                              c.w->buyers_tab()->khxx->cmd_ok->click();
                          });
            },
            buttons, QString()};
}

Handler import(const QString &what, const QString &format, const QString &choice)
{
    const QString name = QStringLiteral("%1 import from the %2 export, %3").arg(what, format, choice);
    return {name,
            [what, format](Ctx &c) {
                c.target = c.inputs + '/' + what + (format == QLatin1String("text") ? ".txt" : ".xml");
                write_file(c.target, import_file(what, format));
            },
            [what, format](Ctx &c) {
                ScriptedDialogs dialogs;
                dialogs.answer(c.target);
                const bool text = format == QLatin1String("text");
                QAction *action = what == QLatin1String("codes") ? (text ? c.w->bm_hard : c.w->bm_simple)
                                                                 : (text ? c.w->kh_hard : c.w->kh_simple);
                action->trigger();
            },
            {choice}, QString()};
}

Handler xml_export(const QString &name, const QString &buyer)
{
    return {name,
            [buyer](Ctx &c) {
                c.w->fill_qindantable(export_rows());
                c.w->txt_gmf_name->setText(buyer);
                c.w->txt_gmf_suihao->setText(QStringLiteral("91310000123456789X"));
                c.w->txt_gmf_dizi->setText(QStringLiteral("上海市 021-12345678"));
                c.w->txt_gmf_zhanghao->setText(QStringLiteral("工商银行 6222000011112222"));
                c.w->txt_xsf_name->setText(QStringLiteral("销售方公司"));
                c.w->txt_xsf_suihao->setText(QStringLiteral("91110000000000000A"));
                c.w->txt_kpr->setText(QStringLiteral("张三"));
                c.w->txt_input_xml->setText(c.out);
                c.w->cmb_xiane->setCurrentIndex(0);
                c.target = c.out;
            },
            [](Ctx &c) { c.w->cmd_output_xml->click(); },
            {QStringLiteral("继续导出")}, QStringLiteral("张发票开具")};
}

// A workbook handler saving over an older file of the chosen name.
Handler workbook(const QString &name, const QString &file, void (MainWin::*handler)())
{
    return {name,
            [file](Ctx &c) {
                c.w->fill_qindantable(three_rows());
                c.target = c.out + '/' + file;
                write_file(c.target, "an older file of that name");
            },
            [handler](Ctx &c) {
                ScriptedDialogs dialogs;
                dialogs.answer(c.target);
                (c.w->*handler)();
            },
            {}, QString()};
}

const QMap<QString, Handler> &handlers()
{
    static const QMap<QString, Handler> all = [] {
        QList<Handler> list{
            {"settings save",
             [](Ctx &c) {
                 c.w->txt_kpr->setText(QStringLiteral("李四"));
                 c.target = datafile(QStringLiteral("Kelvoconfig.ini"));
             },
             [](Ctx &c) { c.w->saveset(); }, {}, QString()},
            code_dialog("product-code save of a new entry", "墨水", &MainWin::bm_copyadd, "txt_bm_mc", "新品"),
            code_dialog("product-code save over a name of three entries", "钢笔", &MainWin::bm_copyadd, "txt_bm_dj",
                        "9", {"更新"}),
            code_dialog("product-code modify", "墨水", &MainWin::bm_modify, "txt_bm_mc", "蓝墨水"),
            {"product-code delete of a name of three entries",
             [](Ctx &c) { select_named(c.w->table_bianma, QStringLiteral("钢笔")); },
             [](Ctx &c) { c.w->bm_del(); }, {"删除"}, QString()},
            {"product-code clear", [](Ctx &) {}, [](Ctx &c) { c.w->empty_Bm(); }, {"确认清空"}, QString()},
            buyer_dialog("buyer save of a new buyer", QString(), &MainWin::khxx_add, "新客户"),
            buyer_dialog("buyer save over a name of three buyers", QString(), &MainWin::khxx_add, "甲公司",
                         {"更新"}),
            buyer_dialog("buyer modify", "乙公司", &MainWin::khxx_modofy, "丙公司"),
            {"buyer delete of a name of three buyers",
             [](Ctx &c) { select_named(c.w->table_khxx, QStringLiteral("甲公司")); },
             [](Ctx &c) { c.w->khxx_del(); }, {"删除"}, QString()},
            xml_export("XML export for a stored buyer", BUYER),
            xml_export("XML export for a new buyer", QStringLiteral("新买方有限公司")),
            workbook("workbook export", "清单.xlsx", &MainWin::table_toexcel),
            workbook("template", "标准清单模板.xlsx", &MainWin::downLoadMoBan),
        };
        for (const char *what : {"codes", "buyers"})
            for (const char *format : {"text", "XML"})
                for (const char *choice : {"直接增加", "清空"})
                    list << import(what, QString(format).toLower(), choice);
        QMap<QString, Handler> map;
        for (const Handler &h : list)
            map.insert(h.name, h);
        return map;
    }();
    return all;
}

} // namespace

class TstFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void faultHalfWay_data();
    void faultHalfWay();

private:
    // Fresh data folder, database, settings file, output folder and window for the handler.
    void set_up(const Handler &h, const Fault *fault);
    void tear_down();
    // Runs the handler, with the fault armed when given, and awaits the worker it started.
    void go(const Handler &h, const Fault *fault, qint64 limit);
    Snapshot snapshot() const;
    // Sizes of the files at or in the target that differ between the snapshots, in name order.
    QVector<qint64> written_sizes(const Snapshot &before, const Snapshot &after) const;

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<MainWin> m_w;
    std::unique_ptr<TestClock> m_clock;
    Ctx m_ctx;
    QStringList m_asked;
    std::unique_ptr<ScriptedOpener> m_opener;
    bool m_hookCalled = false;
};

void TstFaults::initTestCase()
{
    m_clock = std::make_unique<TestClock>(STAMP);
    m_opener = std::make_unique<ScriptedOpener>();
}

void TstFaults::cleanup()
{
    tear_down();
}

void TstFaults::set_up(const Handler &h, const Fault *fault)
{
    tear_down();
    QDir(get_datapath()).removeRecursively();
    publish_catalogue({}, {});
    reset_module_state();
    m_asked.clear();
    m_opener->clear();
    m_hookCalled = false;

    m_root = std::make_unique<QTemporaryDir>();
    m_ctx = Ctx{};
    m_ctx.out = m_root->filePath(QStringLiteral("out"));
    m_ctx.inputs = m_root->filePath(QStringLiteral("inputs"));
    QVERIFY(QDir().mkpath(m_ctx.out) && QDir().mkpath(m_ctx.inputs));
    write_file(m_ctx.out + QStringLiteral("/其他文件.txt"), "a file nobody writes");

    fixture::sql(fixture_database());
    settings::write_keys({{settings::Key::TYPE_DJLX, QStringLiteral("1")},
                          {settings::Key::XSF_MC, QStringLiteral("销售方公司")},
                          {settings::Key::KPR, QStringLiteral("张三")},
                          {settings::Key::XLMDIR, m_ctx.out},
                          {settings::Key::ISHEBIN, QStringLiteral("0")}});

    m_w = std::make_unique<MainWin>();
    mod::window = m_w.get();
    m_ctx.w = m_w.get();
    m_w->initable_khxx();
    h.prepare(m_ctx);
    if (QTest::currentTestFailed())
        return;

    if (fault && fault->kind == Fault::MissingFolder)
        m_ctx.target = m_ctx.out + QStringLiteral("/missing/") + QFileInfo(m_ctx.target).fileName();
    // The workbook handlers remember the chosen folder before they write, whatever then
    // happens; the settings file holds that folder already, so it stays as it is.
    settings::write_keys({{settings::Key::LASTSAVEDIR, excel::folder_of(m_ctx.target)}});

    if (!fault)
        return;
    switch (fault->kind) {
    case Fault::Trigger:
        fixture::sql(trigger_sql(*fault));
        break;
    case Fault::Blocked:
        if (QFileInfo(m_ctx.target).isDir()) {
            QVERIFY(QDir(m_ctx.target).removeRecursively());
            write_file(m_ctx.target, "a plain file");
        } else {
            QFile::remove(m_ctx.target);
            QVERIFY(QDir().mkpath(m_ctx.target + QStringLiteral("/inside")));
        }
        break;
    case Fault::Replacement:
        wb::set_before_replace_hook([this](const QString &) {
            m_hookCalled = true;
            throw AppError(QStringLiteral("injected"));
        });
        break;
    default:
        break;
    }
}

void TstFaults::tear_down()
{
    wb::set_before_replace_hook({});
    m_w.reset();
    mod::window = nullptr;
    m_root.reset();
}

void TstFaults::go(const Handler &h, const Fault *fault, qint64 limit)
{
    std::optional<FileSizeLimit> full;
    const bool limited = fault && (fault->kind == Fault::DiskFull || fault->kind == Fault::DatabaseFull);
    std::function<void()> arm;
    if (limited)
        arm = [&full, limit] { full.emplace(limit); };
    if (arm && h.armAt.isEmpty()) {
        arm();
        arm = nullptr;
    }
    struct RunnerReset
    {
        ~RunnerReset() { set_box_runner({}); }
    } runnerReset;
    set_box_runner([&](QMessageBox &box) -> QAbstractButton * {
        m_asked << box.text();
        if (arm && box.text().contains(h.armAt)) {
            arm();
            arm = nullptr;
        }
        for (QAbstractButton *b : box.buttons())
            if (h.buttons.contains(b->text()))
                return b;
        if (box.defaultButton())
            return box.defaultButton();
        return box.escapeButton() ? box.escapeButton() : box.buttons().value(0);
    });
    h.run(m_ctx);
    QTRY_VERIFY_WITH_TIMEOUT(!m_w->_thread, 30000);
    QCoreApplication::processEvents();
}

Snapshot TstFaults::snapshot() const
{
    Snapshot s;
    add_entries(s.entries, QStringLiteral("data:"), get_datapath());
    add_entries(s.entries, QStringLiteral("out:"), m_ctx.out);
    s.database = dump_database();
    return s;
}

QVector<qint64> TstFaults::written_sizes(const Snapshot &before, const Snapshot &after) const
{
    // The target's key, or the prefix of the keys of the files in it.
    const QString target = m_ctx.target == m_ctx.out ? QStringLiteral("out:")
                           : m_ctx.target.startsWith(m_ctx.out + '/')
                               ? QStringLiteral("out:") + m_ctx.target.mid(m_ctx.out.size() + 1)
                               : QStringLiteral("data:") + QFileInfo(m_ctx.target).fileName();
    QVector<qint64> sizes;
    for (auto it = after.entries.cbegin(); it != after.entries.cend(); ++it) {
        const bool under = it.key() == target || (target.endsWith(':') && it.key().startsWith(target));
        if (under && !it.key().endsWith('/') && before.entries.value(it.key(), "<none>") != it.value())
            sizes << it.value().size();
    }
    return sizes;
}

void TstFaults::faultHalfWay_data()
{
    QTest::addColumn<Handler>("handler");
    QTest::addColumn<Fault>("fault");
    const auto row = [](const char *handler, const Fault &fault) {
        QTest::addRow("%s: %s", handler, qPrintable(fault.text())) << handlers().value(handler) << fault;
    };
    for (double at : {0.0, 0.5, 1.0})
        row("settings save", disk_full(1, at));
    row("settings save", simple(Fault::Blocked));

    row("product-code save of a new entry", trigger("INSERT", "SPXX", 1));
    for (int n : {1, 2, 3})
        row("product-code save over a name of three entries", trigger("UPDATE", "SPXX", n));
    row("product-code modify", trigger("UPDATE", "SPXX", 1));
    for (int n : {1, 2, 3})
        row("product-code delete of a name of three entries", trigger("DELETE", "SPXX", n));
    for (int n : {1, 3, 5})
        row("product-code clear", trigger("DELETE", "SPXX", n));

    for (const char *what : {"codes", "buyers"}) {
        const char *table = QLatin1String(what) == QLatin1String("codes") ? "SPXX" : "KHXX";
        for (const char *format : {"text", "xml"}) {
            const QByteArray append = QStringLiteral("%1 import from the %2 export, 直接增加").arg(what, format).toUtf8();
            const QByteArray clear = QStringLiteral("%1 import from the %2 export, 清空").arg(what, format).toUtf8();
            for (int n : {1, IMPORTED / 2, IMPORTED})
                row(append.constData(), trigger("INSERT", table, n));
            row(clear.constData(), trigger("DELETE", table, format == QLatin1String("text") ? 1 : 4));
            row(clear.constData(), trigger("INSERT", table, IMPORTED));
        }
        row(QStringLiteral("%1 import from the text export, 直接增加").arg(what).toUtf8().constData(),
            simple(Fault::DatabaseFull));
        row(QStringLiteral("%1 import from the xml export, 清空").arg(what).toUtf8().constData(),
            simple(Fault::DatabaseFull));
    }

    row("buyer save of a new buyer", trigger("INSERT", "KHXX", 1));
    for (int n : {1, 2, 3})
        row("buyer save over a name of three buyers", trigger("UPDATE", "KHXX", n));
    row("buyer modify", trigger("UPDATE", "KHXX", 1));
    for (int n : {1, 2, 3})
        row("buyer delete of a name of three buyers", trigger("DELETE", "KHXX", n));

    row("XML export for a new buyer", trigger("INSERT", "KHXX", 1));
    row("XML export for a stored buyer", trigger("UPDATE", "KHXX", 1));
    for (int file : {1, 2, 3})
        row("XML export for a stored buyer", disk_full(file, 0.5));
    row("XML export for a stored buyer", simple(Fault::Blocked));

    for (const char *handler : {"workbook export", "template"}) {
        for (double at : {0.0, 0.5, 1.0})
            row(handler, disk_full(1, at));
        row(handler, simple(Fault::Replacement));
        row(handler, simple(Fault::Blocked));
        row(handler, simple(Fault::MissingFolder));
    }
}

void TstFaults::faultHalfWay()
{
    QFETCH(Handler, handler);
    QFETCH(Fault, fault);
    QVERIFY2(handler.run, "no such handler");

    // The limit of a full disk: learnt from a run without the fault.
    qint64 limit = 0;
    if (fault.kind == Fault::DiskFull) {
        set_up(handler, nullptr);
        if (QTest::currentTestFailed())
            return;
        const Snapshot before = snapshot();
        go(handler, nullptr, 0);
        const QVector<qint64> sizes = written_sizes(before, snapshot());
        QVERIFY2(sizes.size() >= fault.n, qPrintable(m_asked.join(" | ")));
        for (int i = 1; i < sizes.size(); ++i)
            QVERIFY2(sizes.at(i) > sizes.at(i - 1), "the files must grow for a limit to stop one of them");
        const qint64 last = sizes.at(fault.n - 1);
        const qint64 previous = fault.n > 1 ? sizes.at(fault.n - 2) : 0;
        limit = std::min(previous + qint64(fault.at * double(last - previous)), last - 1);
    }

    set_up(handler, &fault);
    if (QTest::currentTestFailed())
        return;
    if (fault.kind == Fault::DatabaseFull)
        limit = QFileInfo(fixture::db_path()).size();
    const Snapshot before = snapshot();
    const int overruns = g_overruns.load();
    go(handler, &fault, limit);
    const Snapshot after = snapshot();

    const QString asked = m_asked.join(QStringLiteral(" | "));
    // Everything as it was.
    QCOMPARE(after.entries.keys(), before.entries.keys());
    for (auto it = before.entries.cbegin(); it != before.entries.cend(); ++it)
        QVERIFY2(after.entries.value(it.key()) == it.value(),
                 qPrintable(QStringLiteral("%1 changed (%2 bytes, now %3); boxes: %4")
                                .arg(it.key())
                                .arg(it.value().size())
                                .arg(after.entries.value(it.key()).size())
                                .arg(asked)));
    QCOMPARE(after.database, before.database);
    // No success told, a failure told.
    for (const QString &word : SUCCESS)
        QVERIFY2(!asked.contains(word), qPrintable(asked));
    QVERIFY2(m_opener->asked().isEmpty(), qPrintable(m_opener->asked().join(' ')));
    bool failureTold = false;
    for (const QString &text : m_asked)
        for (const QString &word : FAILURE)
            failureTold = failureTold || text.contains(word);
    QVERIFY2(failureTold, qPrintable(asked));
    // The fault struck.
    switch (fault.kind) {
    case Fault::Trigger:
        QVERIFY2(asked.contains(QStringLiteral("injected")), qPrintable(asked));
        break;
    case Fault::DiskFull:
    case Fault::DatabaseFull:
        QVERIFY2(g_overruns.load() > overruns, "the file-size limit was never met");
        break;
    case Fault::Replacement:
        QVERIFY(m_hookCalled);
        break;
    default:
        break;
    }
}

QTEST_MAIN(TstFaults)
#include "tst_faults.moc"
#include "support/module_state.h"
