#pragma once
// The test double of the system's clock: while the object lives, every reading of the clock
// gives the time the test chose; then the system's clock is back.

#include "core/clock.h"

#include <memory>

class TestClock
{
public:
    explicit TestClock(const QDateTime &time) { Clock::install(std::make_shared<Fixed>(time)); }
    ~TestClock() { Clock::install(nullptr); }
    TestClock(const TestClock &) = delete;
    TestClock &operator=(const TestClock &) = delete;

private:
    struct Fixed : Clock
    {
        explicit Fixed(const QDateTime &t) : time(t) {}
        QDateTime local_now() override { return time; }
        const QDateTime time;
    };
};
