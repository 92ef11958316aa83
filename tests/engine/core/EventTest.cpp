/*
 * Pins down how an event treats its handlers while it is being raised: they run in the order they
 * were added, one added during a raise waits for the next, and one may remove itself while
 * running. The handlers append to a shared list, so the whole order is compared at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"

using engine::Event;

TEST(Events, HandlersRunInSubscriptionOrderAndLateOnesNextTime) {
    Event<int> e;
    std::vector<std::string> calls;
    e.Invoke(1);  // no handler: nothing happens
    e += [&](int v) { calls.push_back("a" + std::to_string(v)); };
    e += [&](int v) {
        calls.push_back("b" + std::to_string(v));
        // Only the raise with 1 adds a handler, so the count ends at three.
        if (v == 1) e += [&](int w) { calls.push_back("late" + std::to_string(w)); };
    };
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2", "b2", "late2"}));
    EXPECT_EQ(e.HandlerCount(), 3u);
}

TEST(Events, ARemovedHandlerRunsNoMoreAndOthersKeepTheirOrder) {
    Event<> e;
    std::vector<std::string> calls;
    auto a = e.Add([&] { calls.push_back("a"); });
    // Declared ahead so that the lambda can capture it by reference; Add fills it in before the
    // first raise.
    Event<>::Subscription b = 0;
    b = e.Add([&] {
        calls.push_back("b");
        e.Remove(b);  // removing itself while raised: it has run this time, never again
    });
    e.Add([&] { calls.push_back("c"); });
    e.Invoke();
    EXPECT_TRUE(e.Remove(a));
    EXPECT_FALSE(e.Remove(a));  // already gone
    EXPECT_FALSE(e.Remove(0));  // names nothing
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "c"}));
    EXPECT_EQ(e.HandlerCount(), 1u);
}
