#include "export/xml/invoice_files.h"

#include "core/naming_journal.h"
#include "export/xml/invoice_rows.h"
#include "export/xml/xml_tree.h"
#include "platform/text/gbk_encode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xml {

namespace {

QString code_point_text(uint cp)
{
    return QStringLiteral("U+%1").arg(QString::number(cp, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

bool is_control(uint cp)
{
    return cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r';
}

// The code point at `i` (a surrogate pair as one).
uint code_point_at(const QString &text, int i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    return c.unicode();
}

// Position of the first character that cannot be written, or -1.
int first_unwritable(const QString &text)
{
    const ushort *p = text.utf16();
    for (int i = 0, n = text.size(); i < n; ++i)
        if (!writable(p[i]))
            return i;
    return -1;
}

enum class Renamed { Done, Exists, Failed };

// Renames `from` to `to` unless `to` exists; never replaces a file.
Renamed rename_no_replace(const QString &from, const QString &to)
{
    const QByteArray f = QFile::encodeName(from);
    const QByteArray t = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return Renamed::Done;
    if (errno == EEXIST)
        return Renamed::Exists;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return Renamed::Failed;
#endif
    // File systems without the no-replace rename: a hard link fails when the name exists.
    if (::link(f.constData(), t.constData()) == 0) {
        ::unlink(f.constData());
        return Renamed::Done;
    }
    if (errno == EEXIST)
        return Renamed::Exists;
    return Renamed::Failed;
}

QString candidate_name(const QString &name, int attempt)
{
    if (attempt == 1)
        return name;
    const QFileInfo info(name);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    return QStringLiteral("%1(%2)%3").arg(stem, QString::number(attempt),
                                          suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

} // namespace

QString file_prefix(const QString &buyerName)
{
    static const QString kept_out = QStringLiteral("\\/:*?\"<>|");
    const QVector<uint> cps = buyerName.toUcs4();
    QString prefix;
    for (int i = 0; i < cps.size() && i < 4; ++i) {
        const uint cp = cps.at(i);
        if (cp < 0x20 || (cp < 0x80 && kept_out.contains(QChar(cp))))
            continue;
        prefix.append(QString::fromUcs4(&cp, 1));
    }
    return prefix;
}

QString invoice_file_name(const QString &buyerName, const QDateTime &stamp, int number, int count)
{
    QString name = file_prefix(buyerName) + time_stamp(stamp);
    if (count > 1)
        name += QLatin1Char('-') + QString::number(number);
    return name + QStringLiteral(".xml");
}

bool writable(char16_t unit)
{
    return !is_control(unit) && gbk::can_encode(unit);
}

TextRefusal::TextRefusal(int row, int column, const QString &itemName, const QString &fieldLabel, uint codePoint)
    : AppError(compose(row, column, itemName, fieldLabel, codePoint, QStringList()))
    , m_row(row)
    , m_column(column)
    , m_itemName(itemName)
    , m_fieldLabel(fieldLabel)
    , m_codePoint(codePoint)
{
}

QString TextRefusal::text(const QStringList &columnTitles) const
{
    return compose(m_row, m_column, m_itemName, m_fieldLabel, m_codePoint, columnTitles);
}

QString TextRefusal::compose(int row, int column, const QString &itemName, const QString &fieldLabel,
                             uint codePoint, const QStringList &columnTitles)
{
    QString where;
    if (row < 0) {
        where = QStringLiteral("“%1”").arg(fieldLabel);
    } else {
        const QString title = column >= 0 && column < columnTitles.size() ? columnTitles.at(column)
                                                                          : QStringLiteral("第 %1 列").arg(column + 1);
        where = itemName.isEmpty() || column == salelist::C_MC
                    ? QStringLiteral("第 %1 行的“%2”").arg(QString::number(row + 1), title)
                    : QStringLiteral("第 %1 行（%2）的“%3”").arg(QString::number(row + 1), itemName, title);
    }
    if (is_control(codePoint))
        return QStringLiteral("%1中有控制字符 %2，发票文件（XML）中不能写入这个字符。")
            .arg(where, code_point_text(codePoint));
    return QStringLiteral("%1中有字符“%2”（%3），GBK 编码中没有这个字符，无法写入发票文件。")
        .arg(where, QString::fromUcs4(&codePoint, 1), code_point_text(codePoint));
}

void check_texts(const TableCells &cells, const InvoiceFields &f, Layout layout)
{
    struct Field
    {
        const QString *text;
        const char *label;
        bool electronicOnly;
    };
    const Field fields[] = {
        {&f.gmf_name, "购买方名称", false},      {&f.gmf_suihao, "购买方税号", false},
        {&f.gmf_dizi, "购买方地址电话", false},  {&f.gmf_zhanghao, "购买方银行账号", false},
        {&f.xsf_name, "销售方名称", true},       {&f.xsf_suihao, "销售方税号", true},
        {&f.xsf_dizi, "销售方地址电话", true},   {&f.xsf_zhanghao, "销售方银行账号", true},
        {&f.kpr, "开票人", true},                {&f.skr, "收款人", false},
        {&f.fhr, "复核人", false},               {&f.beizu, "备注", false},
        {&f.bbh, "编码表版本号", false},
    };
    for (const Field &field : fields) {
        if (field.electronicOnly && layout != Layout::Electronic)
            continue;
        const int bad = first_unwritable(*field.text);
        if (bad >= 0)
            throw TextRefusal(-1, -1, QString(), QString::fromUtf8(field.label), code_point_at(*field.text, bad));
    }
    static constexpr int columns[] = {salelist::C_MC, salelist::C_BM, salelist::C_GGXH, salelist::C_DW, salelist::C_SUILV};
    for (int r = 0; r < cells.size(); ++r) {
        for (int c : columns) {
            const QString &text = cells.at(r)[size_t(c)];
            const int bad = first_unwritable(text);
            if (bad >= 0)
                throw TextRefusal(r, c, cells.at(r)[salelist::C_MC], QString(), code_point_at(text, bad));
        }
    }
}

QVector<InvoiceFile> prepare_files(const TableCells &cells, const QVector<RowNumbers> &numbers, const Plan &plan,
                                   const InvoiceFields &fields, Layout layout,
                                   const std::function<QDateTime()> &clock)
{
    QVector<InvoiceFile> files;
    files.reserve(plan.size());
    const int count = plan.size();
    for (int j = 0; j < count; ++j) {
        const Invoice inv = invoice_rows(cells, numbers, plan, j);
        const XmlElement doc = build_invoice(layout, j + 1, inv, fields, clock());
        QByteArray bytes = gbk::encode(serialize(doc));
        files.append({invoice_file_name(fields.gmf_name, clock(), j + 1, count), std::move(bytes)});
    }
    return files;
}

namespace {

AppError write_failure(const QDir &dir, const QString &name, const QString &why)
{
    return AppError(QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(dir.filePath(name)), why));
}

// Writes `bytes` to a temporary file of `dir` created new, hidden and named after `name`:
// ".<name>.<tag>.tmp", the tag being 1 to 8 lower-case hexadecimal digits. Returns its path.
// Throws AppError when it cannot be written whole; nothing is left behind then.
QString write_temporary(const QDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile tmp;
    for (int attempt = 0;; ++attempt) {
        const quint32 tag = QRandomGenerator::global()->generate();
        tmp.setFileName(dir.filePath(QStringLiteral(".%1.%2.tmp").arg(name, QString::number(tag, 16))));
        if (tmp.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        if (!tmp.exists() || attempt >= 50)
            throw write_failure(dir, name, tmp.errorString());
    }
    const bool complete = tmp.write(bytes) == bytes.size() && tmp.flush();
    // A full disk may shorten a write without an error being set.
    const QString writeError =
        tmp.error() == QFile::NoError ? QStringLiteral("文件未能完整写入，磁盘可能已满") : tmp.errorString();
    tmp.close();
    if (!complete || tmp.error() != QFile::NoError) {
        const QString why = complete ? tmp.errorString() : writeError;
        tmp.remove();
        throw write_failure(dir, name, why);
    }
    tmp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                       | QFileDevice::ReadOther);
    return tmp.fileName();
}

// Gives the temporary file `tmp` of `dir` the name `name`, or "stem(2).xml", "stem(3).xml", ...
// when that is taken; never replaces a file. Returns the path. Throws AppError when the rename
// fails; the temporary file stays then.
QString give_name(const QDir &dir, const QString &tmp, const QString &name)
{
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QString target = dir.filePath(candidate_name(name, attempt));
        const Renamed r = rename_no_replace(tmp, target);
        if (r == Renamed::Done)
            return target;
        if (r == Renamed::Failed)
            throw write_failure(dir, name, QString::fromLocal8Bit(std::strerror(errno)));
    }
    throw write_failure(dir, name, QStringLiteral("同名文件过多"));
}

} // namespace

QString write_new_file(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QDir dir(folder);
    const QString tmp = write_temporary(dir, name, bytes);
    try {
        return give_name(dir, tmp, name);
    } catch (const AppError &) {
        QFile::remove(tmp);
        throw;
    }
}

namespace {

// The naming of one run: its lock taken and its journal in place (written under a temporary
// name first, so that a journal is always whole), until done() takes both away.
class Naming
{
public:
    Naming(const QDir &dir, const QStringList &temporaries, const QVector<InvoiceFile> &files)
    {
        // A tag whose journal or lock is there already belongs to another run.
        for (int attempt = 0;; ++attempt) {
            const QString tag = QString::number(QRandomGenerator::global()->generate(), 16);
            m_journal = dir.filePath(journal::journal_name(tag));
            const bool taken = QFileInfo::exists(m_journal);
            m_lock = taken ? journal::RunLock() : journal::RunLock::create(dir.filePath(journal::lock_name(tag)));
            if (m_lock.held())
                break;
            const int error = m_lock.error();
            if (attempt >= 50 || (!taken && error != EEXIST && error != EWOULDBLOCK)) {
                const bool denied = error == EACCES || error == EPERM || error == EROFS;
                throw write_failure(dir, journal::journal_name(tag),
                                    denied ? QStringLiteral("没有写入权限") : QStringLiteral("无法锁定"));
            }
        }
        try {
            put_journal(dir, temporaries, files);
        } catch (const AppError &) {
            m_lock.remove();
            throw;
        }
    }
    ~Naming() { done(); }
    Naming(const Naming &) = delete;
    Naming &operator=(const Naming &) = delete;

    void done()
    {
        if (!m_lock.held())
            return;
        QFile::remove(m_journal);
        m_lock.remove();
    }

private:
    // Writes the journal of the names to give under a temporary name, then puts it in place.
    void put_journal(const QDir &dir, const QStringList &temporaries, const QVector<InvoiceFile> &files) const
    {
        QVector<journal::Entry> entries;
        entries.reserve(files.size());
        for (int k = 0; k < files.size(); ++k)
            entries.append({QFileInfo(temporaries.at(k)).fileName(), files.at(k).name});
        const QString part = write_temporary(dir, QFileInfo(m_journal).fileName(), journal::compose(entries));
        if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(m_journal).constData()) != 0) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            QFile::remove(part);
            throw write_failure(dir, QFileInfo(m_journal).fileName(), why);
        }
    }

    QString m_journal;
    journal::RunLock m_lock;
};

} // namespace

WriteOutcome write_files(const QString &folder, const QVector<InvoiceFile> &files)
{
    const QDir dir(folder);
    WriteOutcome out;
    // Every file is written under its temporary name before any is named, so that a run cut
    // short leaves hidden temporaries but never a part of the set under invoice names; the
    // journal lets a later run finish a naming that was cut short.
    QStringList temporaries;
    try {
        for (const InvoiceFile &file : files)
            temporaries << write_temporary(dir, file.name, file.bytes);
        Naming naming(dir, temporaries, files);
        for (int k = 0; k < files.size(); ++k)
            out.written << give_name(dir, temporaries.at(k), files.at(k).name);
        naming.done();
        return out;
    } catch (const AppError &e) {
        out.error = e.message();
    }
    // A failed run takes back what it named and drops the temporaries not named yet.
    QStringList left;
    const QStringList ours = out.written + temporaries.mid(out.written.size());
    for (const QString &path : ours)
        if (!QFile::remove(path)) {
            qWarning("invoice file of a failed export not removed: %s", qPrintable(path));
            left << path;
        }
    out.written = left;
    return out;
}

namespace {

// What the finishing of one journal came to.
struct Finishing
{
    QStringList named;    // paths named
    int missing = 0;      // files neither under their temporary name nor under their name
    bool unnamed = false; // a temporary that is there could not be named
};

// Whether the two paths are one file: a temporary linked to its name by a run cut before it
// removed the temporary (the naming of file systems without the no-replace rename).
bool same_file(const QString &a, const QString &b)
{
    struct stat sa{}, sb{};
    return ::lstat(QFile::encodeName(a).constData(), &sa) == 0 && ::lstat(QFile::encodeName(b).constData(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Gives every temporary of `entries` that is still in `dir` its name, never over a file.
Finishing name_listed(const QDir &dir, const QVector<journal::Entry> &entries)
{
    Finishing f;
    for (const journal::Entry &e : entries) {
        const QString path = dir.filePath(e.temporary);
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink()) {
            // Named before the cut, or gone.
            if (!QFileInfo::exists(dir.filePath(e.name)))
                ++f.missing;
            continue;
        }
        if (!info.isFile() || info.isSymLink())
            continue;
        const QString named = dir.filePath(e.name);
        if (same_file(path, named)) {
            // Named already; only the temporary's removal was cut.
            if (QFile::remove(path))
                f.named << named;
            else
                f.unnamed = true;
            continue;
        }
        try {
            f.named << give_name(dir, path, e.name);
        } catch (const AppError &err) {
            qWarning("invoice file of a cut export not named: %s", qPrintable(err.message()));
            f.unnamed = true;
        }
    }
    return f;
}

// Finishes the naming of the run `tag` of `dir` unless a living process holds its lock. Returns
// the paths named.
QStringList finish_run(const QDir &dir, const QString &tag, const QString &folder, const LostSetTeller &tell)
{
    // A living process holds the lock while it names: its run is not ours to finish.
    journal::RunLock lock = journal::RunLock::take(dir.filePath(journal::lock_name(tag)));
    if (!lock.held())
        return {};
    QFile file(dir.filePath(journal::journal_name(tag)));
    if (!file.exists()) { // finished by another meanwhile; the lock is the one just taken
        lock.remove();
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("journal of a cut export not read: %s", qPrintable(file.fileName()));
        return {};
    }
    const QVector<journal::Entry> entries = journal::parse(file.readAll());
    file.close();
    const Finishing f = name_listed(dir, entries);
    // The journal keeps the files it lists from being cleaned away: it stays while one of them
    // waits for its name, and while a set with files gone has not been told.
    if (f.unnamed || (f.missing > 0 && !tell))
        return f.named;
    if (f.missing > 0)
        tell(LostSet{folder, entries.size(), f.missing});
    file.remove();
    lock.remove();
    return f.named;
}

} // namespace

QStringList finish_cut_runs(const QString &folder, const LostSetTeller &tell)
{
    QStringList named;
    if (folder.isEmpty())
        return named;
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        const QString tag = journal::tag_of(entry);
        if (!tag.isEmpty())
            named += finish_run(dir, tag, folder, tell);
    }
    return named;
}

} // namespace xml
