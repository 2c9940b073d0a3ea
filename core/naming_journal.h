#pragma once
// The journal of a set of files being given their names, and the lock of the run that gives
// them. A run that wrote a set under hidden temporary names puts a journal of the names to give
// into the folder (".invoices.<tag>.journal", one line "<temporary>\t<name>" per file, UTF-8; the
// tag is 1 to 8 lower-case hexadecimal digits) before it gives the first name, and takes it away
// after the last. For its whole life the run holds a kernel lock (flock) on its lock file
// ".invoices.<tag>.lock", which the kernel lets go when the process ends, however it ends. So a
// lock file that nobody holds is a dead run's, whatever process id it may record (a process id
// proves nothing: in a PID namespace every start of the program gets the same one), and a
// journal whose lock nobody holds is a naming cut short, waiting to be finished.

#include "core/brannic_export.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVector>

#include <optional>

namespace journal {

struct Entry
{
    QString temporary; // the hidden file of the folder that holds the file
    QString name;      // the name it is to be given
};

// ".invoices.<tag>.journal" and ".invoices.<tag>.lock".
BRANNIC_EXPORT QString journal_name(const QString &tag);
BRANNIC_EXPORT QString lock_name(const QString &tag);
// The tag of a journal's file name; empty when `fileName` is not a journal's.
BRANNIC_EXPORT QString tag_of(const QString &fileName);

// The text of a journal of `entries`, in their order.
BRANNIC_EXPORT QByteArray compose(const QVector<Entry> &entries);
// The entries of a journal's text, in order. A line that names anything but files of the
// folder as a run names them (a folder part, a temporary that is not hidden, an empty or hidden
// name) is left out.
BRANNIC_EXPORT QVector<Entry> parse(const QByteArray &text);

// Every file name of `folder` that belongs to a journal there: each journal, its lock, and the
// temporaries and names it lists. Nothing when the folder is missing; nullopt when a journal
// cannot be read (what it lists is unknown then).
BRANNIC_EXPORT std::optional<QSet<QString>> listed_files(const QString &folder);

// The kernel lock of one lock file, held while the object lives (the file stays when it goes).
class BRANNIC_EXPORT RunLock
{
public:
    // Creates the file `path` new and takes its lock: a new run's lock. Not held when the file
    // exists already or cannot be made or locked; error() says why.
    static RunLock create(const QString &path);
    // Takes the lock of the file `path`, made when missing, unless another holds it (a living
    // run, or another process finishing that run). Not held then, nor when the file cannot be
    // opened or locked, nor when it was replaced or removed while the lock was being taken.
    static RunLock take(const QString &path);
    // The same for a file that exists already; a missing file is not made.
    static RunLock take_existing(const QString &path);
    // A lock not held.
    RunLock() = default;

    RunLock(RunLock &&other) noexcept;
    RunLock &operator=(RunLock &&other) noexcept;
    RunLock(const RunLock &) = delete;
    RunLock &operator=(const RunLock &) = delete;
    ~RunLock();

    bool held() const { return m_fd >= 0; }
    // The errno of the failure when not held (EWOULDBLOCK: another holds the lock).
    int error() const { return m_error; }
    // Removes the file while the lock is held, then lets the lock go. Returns whether the file
    // was removed; false when the lock was not held.
    bool remove();
    // Lets the lock go; the file stays.
    void release();

private:
    static RunLock open_locked(const QString &path, int flags);

    QString m_path;
    int m_fd = -1;
    int m_error = 0;
};

} // namespace journal
