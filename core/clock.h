#pragma once
// The system's clock. Every "now" that ends up in what we write or propose (an invoice's stamp
// and file name, the proposed name of a list export) is read here, so that one double that a
// test installs pins them all. File times are not compared against it: they come from the file
// system's clock and are compared with that.

#include "core/brannic_export.h"

#include <QDateTime>

#include <memory>

class BRANNIC_EXPORT Clock
{
public:
    virtual ~Clock();

    // The local time now, read from the installed clock (the system's when none is installed).
    // Safe from any thread.
    static QDateTime now();

    // Installs a clock for every reader; nullptr restores the system's. Safe from any thread; a
    // reading already begun finishes on the clock it began with.
    static void install(std::shared_ptr<Clock> clock);

protected:
    // This clock's reading of the local time.
    virtual QDateTime local_now() = 0;
};
