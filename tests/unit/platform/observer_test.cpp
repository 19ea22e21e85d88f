// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/observer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace numora {
namespace {

// Drives an observer_list through a small owner, counter, whose bump calls changed on the
// subscribed observers. Each recorder adds its name and the number to a log shared by the test, so
// one vector comparison shows who was told and in what order. The on_change hook runs inside the
// notification, which lets a test unsubscribe, subscribe or destroy the owner while the list is
// still being walked.
struct counter_observer {
    virtual ~counter_observer() = default;
    virtual void changed(int n) = 0;
};

struct recorder final : counter_observer {
    std::string name;
    std::vector<std::string>* log;
    std::function<void()> on_change;
    recorder(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(&l) {}
    void changed(int n) override {
        // Logged before the hook runs, so an observer whose hook destroys the counter has already
        // recorded its own call.
        log->push_back(name + std::to_string(n));
        if (on_change) on_change();
    }
};

struct counter {
    observer_list<counter_observer> observers;
    void bump(int n) {
        observers.notify([n](counter_observer& o) { o.changed(n); });
    }
};

TEST(Observers, HearInTheOrderTheySubscribedUntilTheirSubscriptionEnds) {
    std::vector<std::string> log;
    counter c;
    recorder a("a", log), b("b", log);
    subscription sa = c.observers.subscribe(a);
    {
        subscription sb = c.observers.subscribe(b);
        c.bump(1);
    }
    c.bump(2);
    sa.reset();
    c.bump(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a2"}));
    EXPECT_TRUE(c.observers.empty());
}

TEST(Observers, ASubscriptionThatOutlivesItsListIsEmpty) {
    std::vector<std::string> log;
    recorder a("a", log);
    subscription s;
    {
        counter c;
        s = c.observers.subscribe(a);
        EXPECT_TRUE(s.active());
    }
    EXPECT_FALSE(s.active());
    s.reset();  // nothing left to reach
}

TEST(Observers, OneThatLeavesDuringANotificationHearsNothingMore) {
    std::vector<std::string> log;
    counter c;
    recorder a("a", log), b("b", log);
    subscription sa = c.observers.subscribe(a);
    subscription sb = c.observers.subscribe(b);
    // a is told first and ends b's subscription in the middle of bump(1), so b1 is never logged.
    a.on_change = [&] { sb.reset(); };
    c.bump(1);
    c.bump(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2"}));
}

TEST(Observers, OneThatSubscribesDuringANotificationHearsFromTheNextChangeOn) {
    std::vector<std::string> log;
    counter c;
    recorder a("a", log), b("b", log);
    subscription sa = c.observers.subscribe(a);
    subscription sb;
    a.on_change = [&] {
        // Without this check the second bump would subscribe b again.
        if (!sb.active()) sb = c.observers.subscribe(b);
    };
    c.bump(1);
    c.bump(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "b2"}));
}

TEST(Observers, AnObserverMayDestroyTheOwnerItListensTo) {
    std::vector<std::string> log;
    auto c = std::make_unique<counter>();
    recorder a("a", log), b("b", log);
    subscription sa = c->observers.subscribe(a);
    subscription sb = c->observers.subscribe(b);
    // The list dies while its own notify is running, so notify has to stop there: b1 stays out of
    // the log.
    a.on_change = [&] { c.reset(); };
    c->bump(1);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a1"}));
    EXPECT_FALSE(sb.active());
}

}  // namespace
}  // namespace numora
