#pragma once
// A replaceable function that a worker thread may call while the GUI thread (or a test) sets
// it: set() and get() are safe from any thread, and a caller works on the copy get() returned.

#include <QMutex>
#include <QMutexLocker>

#include <utility>

template <class Fn>
class SharedSeam
{
public:
    // Installs `fn`; an empty one restores the caller's default.
    void set(Fn fn)
    {
        QMutexLocker lock(&m_mutex);
        m_fn = std::move(fn);
    }
    // A copy of what is installed (empty when nothing is).
    Fn get() const
    {
        QMutexLocker lock(&m_mutex);
        return m_fn;
    }

private:
    mutable QMutex m_mutex;
    Fn m_fn;
};
