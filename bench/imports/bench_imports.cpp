// Importing 50,000 product codes, from the 航信 text export and from the 百望 XML export, into
// an empty SPXX of a database whose national code table holds 4,200 codes: reading and decoding
// the file, cutting or parsing it, one code look-up per record and one insert per record, all in
// one transaction. Beside it, in the same run, a bare SQLite insert (the C library, one prepared
// statement, one transaction) of the same 50,000 rows already formed. Aim: within 2 times.

#include "bench/timing.h"
#include "catalogue/codes/database_setup.h"
#include "catalogue/codes/import_text.h"
#include "catalogue/codes/import_xml.h"
#include "catalogue/codes/spxx_store.h"
#include "catalogue/imports/bw_xml_paths.h"
#include "catalogue/imports/import_procedure.h"
#include "core/paths.h"
#include "core/system_db.h"
#include "platform/text/gbk_reader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <sqlite3.h>

#include <cstdio>
#include <functional>

namespace {

constexpr int RECORDS = 50000;
constexpr int NATIONAL_CODES = 4200;

QString national_code(int i)
{
    return QStringLiteral("10%1").arg(qint64(1010101000000000) + i * 1000LL, 17, 10, QLatin1Char('0'));
}

// The rows the import stores, in order: MC, SL, GGXH, JLDW, DJ, SSFLBM, BMJC, JM, YHZCLX,
// LSLBS, YHZC. With `unknownCodes`, every tenth code is no national code and takes the
// record's own short name (the text export's fallback; the XML import accepts national codes
// only).
QVector<QStringList> make_rows(bool unknownCodes)
{
    QVector<QStringList> rows;
    rows.reserve(RECORDS);
    for (int i = 0; i < RECORDS; ++i) {
        const bool known = !unknownCodes || i % 10 != 0;
        const int n = (i * 7919) % NATIONAL_CODES;
        const QString code = known ? national_code(n) : QStringLiteral("1099%1").arg(i % 500, 15, 10, QLatin1Char('0'));
        rows << QStringList{QStringLiteral("不锈钢管材%1号").arg(i), QStringLiteral("0.13"), QStringLiteral("DN%1").arg(i % 97),
                            QStringLiteral("米"), QString::number(10 + i % 300), code,
                            known ? QStringLiteral("简称%1").arg(n) : QStringLiteral("自拟简称"),
                            QStringLiteral("bxggc"), QString(), QStringLiteral("0"), QString()};
    }
    return rows;
}

QByteArray text_export(const QVector<QStringList> &rows)
{
    QString out = QStringLiteral("//序号~~名称~~简码~~~~税率~~规格型号~~单位~~单价\r\n");
    for (const QStringList &r : rows) {
        // Field map: 1 MC, 2 JM, 4 SL, 5 GGXH, 6 JLDW, 7 DJ, 11 code, 12 YHZC, 13 short name,
        // 14 YHZCLX, 15 LSLBS.
        const QStringList f{QStringLiteral("0"), r[0], r[7], QString(), r[1], r[2], r[3], r[4], QString(), QString(),
                            QString(), r[5], r[10], r[6], r[8], r[9]};
        out += f.join(QStringLiteral("~~")) + QStringLiteral("\r\n");
    }
    return QTextCodec::codecForName("GBK")->fromUnicode(out);
}

QByteArray xml_export(const QVector<QStringList> &rows)
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>\n<Data><SPXX>\n");
    for (const QStringList &r : rows)
        out += QStringLiteral("<Row MC=\"%1\" SL=\"%2\" GGXH=\"%3\" JLDW=\"%4\" DJ=\"%5\" SPFLBM=\"%6\" JM=\"%7\" "
                              "SYYHBZ=\"%8\" SLLX=\"%9\" YHZC=\"%10\"/>\n")
                   .arg(r[0], r[1], r[2], r[3], r[4], r[5], r[7], r[8], r[9])
                   .arg(r[10]);
    out += QStringLiteral("</SPXX></Data>\n");
    return QTextCodec::codecForName("GBK")->fromUnicode(out);
}

void write_file(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void exec_or_die(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK)
        qFatal("%s: %s", sql, err);
}

// A fresh System.db with the schema and the national code table (no index: the delivered
// database has none).
void fresh_database(const QString &path)
{
    QFile::remove(path);
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    exec_or_die(db, "BEGIN");
    for (const auto &statement : codes::schema_statements())
        exec_or_die(db, statement.second.toUtf8().constData());
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO ALLBM (SPBM19, MC, SJBM, BMJC, SM) VALUES (?,?,?,?,?)", -1, &st, nullptr);
    for (int i = 0; i < NATIONAL_CODES; ++i) {
        const QByteArray code = national_code(i).toUtf8();
        const QByteArray name = QStringLiteral("简称%1").arg(i).toUtf8();
        sqlite3_bind_text(st, 1, code.constData(), code.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, name.constData(), name.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, "", 0, SQLITE_STATIC);
        sqlite3_bind_text(st, 4, name.constData(), name.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, "", 0, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec_or_die(db, "COMMIT");
    sqlite3_close(db);
}

// The reference: the formed rows into SPXX through the C library, one statement, one
// transaction.
void bare_insert(const QString &dbPath, const QVector<QByteArray> &utf8)
{
    sqlite3 *db = nullptr;
    sqlite3_open(dbPath.toUtf8().constData(), &db);
    exec_or_die(db, "BEGIN");
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO SPXX (MC,SL,GGXH,JLDW,DJ,SSFLBM,BMJC,JM,YHZCLX,LSLBS,YHZC) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    for (int i = 0; i < utf8.size(); i += 11) {
        for (int c = 0; c < 11; ++c)
            sqlite3_bind_text(st, c + 1, utf8[i + c].constData(), utf8[i + c].size(), SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_DONE)
            qFatal("bare insert failed");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec_or_die(db, "COMMIT");
    sqlite3_close(db);
}

int count_spxx(const QString &dbPath)
{
    sqlite3 *db = nullptr;
    sqlite3_open(dbPath.toUtf8().constData(), &db);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM SPXX", -1, &st, nullptr);
    sqlite3_step(st);
    const int n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

} // namespace

QVector<QByteArray> utf8_of(const QVector<QStringList> &rows)
{
    QVector<QByteArray> out;
    for (const QStringList &r : rows)
        for (const QString &v : r)
            out << v.toUtf8();
    return out;
}

void check_stored(const QString &dbPath, const char *what)
{
    const int n = count_spxx(dbPath);
    if (n != RECORDS)
        qFatal("%s stored %d rows", what, n);
}

int main(int argc, char **argv)
{
    QTemporaryDir data;
    qputenv("APPDATA", data.path().toUtf8());
    QCoreApplication app(argc, argv);
    const QString dbPath = datafile(QStringLiteral("System.db"));
    const QVector<QStringList> textRows = make_rows(true);
    const QVector<QStringList> xmlRows = make_rows(false);
    const QString textPath = data.filePath(QStringLiteral("codes.txt"));
    const QString xmlPath = data.filePath(QStringLiteral("codes.xml"));
    write_file(textPath, text_export(textRows));
    write_file(xmlPath, xml_export(xmlRows));

    const auto prepare = [&] { fresh_database(dbPath); };
    // As the import runs it, with a progress told (the dialog's arithmetic left out).
    qint64 told = 0;
    const imports::Progress progress = [&](qint64 done) { told = done; };
    const auto import = [&](const std::function<void(SystemDb &)> &write) {
        const bool committed = imports::write_records(
            {[](SystemDb &db) { return spxx::has_rows(db); }, [](SystemDb &db) { spxx::delete_all(db); },
             [&](SystemDb &db, const imports::Progress &) { write(db); }},
            [] { return imports::Choice::Cancel; });
        if (!committed)
            qFatal("the import did not commit");
    };

    const QVector<QByteArray> textUtf8 = utf8_of(textRows);
    const double bareText = best_of(5, prepare, [&] { bare_insert(dbPath, textUtf8); });
    check_stored(dbPath, "the bare insert");
    const double text = best_of(5, prepare, [&] {
        const auto records = codes::read_hx_text(gbk::read_file(textPath));
        if (!records)
            qFatal("no records in the text export");
        import([&](SystemDb &db) { codes::insert_hx_records(db, *records); });
    });
    check_stored(dbPath, "the text import");

    const QVector<QByteArray> xmlUtf8 = utf8_of(xmlRows);
    const double bareXml = best_of(5, prepare, [&] { bare_insert(dbPath, xmlUtf8); });
    const double xml = best_of(5, prepare, [&] {
        const auto rows = codes::read_bw_xml(gbk::read_file(xmlPath));
        if (!rows)
            qFatal("no product codes in the XML export");
        import([&](SystemDb &db) { codes::insert_bw_rows(db, *rows, progress); });
    });
    check_stored(dbPath, "the XML import");
    if (told != RECORDS)
        qFatal("the XML import told progress up to %lld records", told);

    // Where the XML import's time goes: decoding the file and reading the records (which the
    // scanner of plain exports does for this file). Beside them, the full XML parser that reads
    // any file the scanner gives up on: its bare pass over the decoded text with nothing done per
    // token, and its reading of the records.
    QString xmlText;
    const double decode = best_of(5, [&] { xmlText = gbk::read_file(xmlPath); });
    const double parse = best_of(5, [&] {
        QXmlStreamReader reader(xmlText);
        while (!reader.atEnd())
            reader.readNext();
        if (reader.hasError())
            qFatal("the XML export is not well-formed");
    });
    const double readRows = best_of(5, [&] {
        if (!codes::read_bw_xml(xmlText))
            qFatal("no product codes in the XML export");
    });
    const QStringList names{"MC", "SL", "GGXH", "JLDW", "DJ", "SPFLBM", "JM", "SYYHBZ", "SLLX", "YHZC"};
    if (!imports::bwxml::read_plain(xmlText, QStringLiteral("SPXX"), names))
        qFatal("the scanner gave up on the XML export");
    const double parsedRows = best_of(5, [&] {
        if (!imports::bwxml::read_parsed(xmlText, QStringLiteral("SPXX"), names))
            qFatal("the XML export is not well-formed");
    });

    std::printf("product-code import of %d records into an empty catalogue (national code table of %d codes), "
                "best of 5:\n",
                RECORDS, NATIONAL_CODES);
    std::printf("  text export: import %8.1f ms, bare SQLite insert of the same rows %8.1f ms, ratio %.2f\n", text,
                bareText, text / bareText);
    std::printf("  XML export:  import %8.1f ms, bare SQLite insert of the same rows %8.1f ms, ratio %.2f\n", xml,
                bareXml, xml / bareXml);
    std::printf("               of which reading and decoding the file %.1f ms, reading the records %.1f ms; the "
                "full XML parser (when the scanner gives up) would take %.1f ms, of which its bare pass %.1f ms\n",
                decode, readRows, parsedRows, parse);
    std::printf("  peak memory of the run: %.0f MiB\n", peak_mib());
    return 0;
}
