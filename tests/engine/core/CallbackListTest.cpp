// Callbacks kept by id: the order of a round, what adding and removing during a round does in
// each of the two kinds of round, and adding, removing and calling from several threads at once.
#include "engine/core/CallbackList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {
using engine::CallbackList;

TEST(CallbackListTest, IdsCountFromOneInAddingOrderAndAreNeverGivenTwice) {
    CallbackList<void(std::string&)> list;
    EXPECT_TRUE(list.Empty());
    int a = list.Add([](std::string& s) { s += 'a'; });
    int b = list.Add([](std::string& s) { s += 'b'; });
    int c = list.Add([](std::string& s) { s += 'c'; });
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    list.Remove(b);
    list.Remove(b);   // gone already
    list.Remove(42);  // never given
    EXPECT_EQ(list.Add([](std::string& s) { s += 'd'; }), 4);
    std::string calls;
    list.Call(calls);
    EXPECT_EQ(calls, "acd");
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.Add([](std::string&) {}), 5) << "ids go on counting after Clear";
}

// What the first callback of a round does to the list, and what each kind of round calls. The
// list starts with "a" (the first), "b" and "c"; "n" is a callback added during the round.
enum class Change { AddNew, RemoveSelf, RemoveNext, RemoveSelfAndAddNew };
struct RoundCase {
    const char* name;
    Change change;
    bool live;
    const char* firstRound;
    const char* secondRound;
};

// Each case by its name: a name made of the case's bytes would change with every link.
void PrintTo(const RoundCase& c, std::ostream* out) { *out << c.name; }

class CallbackListRoundTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(CallbackListRoundTest, ChangesDuringARoundTakeEffectAsTheRoundPromises) {
    const RoundCase& c = GetParam();
    CallbackList<void()> list;
    std::string calls;
    int self = 0, next = 0;
    bool changed = false;
    self = list.Add([&] {
        calls += 'a';
        if (changed) return;
        changed = true;
        if (c.change == Change::RemoveSelf || c.change == Change::RemoveSelfAndAddNew) list.Remove(self);
        if (c.change == Change::RemoveNext) list.Remove(next);
        if (c.change == Change::AddNew || c.change == Change::RemoveSelfAndAddNew) list.Add([&] { calls += 'n'; });
        calls += '!';  // the callback runs on after it was removed
    });
    next = list.Add([&] { calls += 'b'; });
    list.Add([&] { calls += 'c'; });
    auto round = [&] {
        if (c.live) {
            list.ForEachLive([](const std::function<void()>& callback) { callback(); });
        } else {
            list.ForEach([](const std::function<void()>& callback) { callback(); });
        }
    };
    round();
    EXPECT_EQ(calls, c.firstRound);
    calls.clear();
    round();
    EXPECT_EQ(calls, c.secondRound);
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, CallbackListRoundTest,
    ::testing::Values(RoundCase{"SnapshotAdd", Change::AddNew, false, "a!bc", "abcn"},
                      RoundCase{"SnapshotRemoveSelf", Change::RemoveSelf, false, "a!bc", "bc"},
                      RoundCase{"SnapshotRemoveNext", Change::RemoveNext, false, "a!bc", "ac"},
                      RoundCase{"SnapshotRemoveSelfAndAdd", Change::RemoveSelfAndAddNew, false, "a!bc", "bcn"},
                      RoundCase{"LiveAdd", Change::AddNew, true, "a!bcn", "abcn"},
                      RoundCase{"LiveRemoveSelf", Change::RemoveSelf, true, "a!bc", "bc"},
                      RoundCase{"LiveRemoveNext", Change::RemoveNext, true, "a!c", "ac"},
                      RoundCase{"LiveRemoveSelfAndAdd", Change::RemoveSelfAndAddNew, true, "a!bcn", "bcn"}),
    [](const ::testing::TestParamInfo<RoundCase>& info) { return std::string(info.param.name); });

// A round of many callbacks (more than a short round holds on the stack) is a snapshot as well:
// the first one removes the last and adds another, and every callback there as the round began
// is called once, in order.
TEST(CallbackListTest, ALongRoundCallsEveryCallbackThereAsItBegan) {
    CallbackList<void(std::string&)> list;
    int last = 0;
    bool changed = false;
    list.Add([&](std::string& calls) {
        calls += 'a';
        if (changed) return;
        changed = true;
        list.Remove(last);
        list.Add([](std::string& more) { more += 'n'; });
    });
    for (char name = 'b'; name <= 'j'; ++name) last = list.Add([name](std::string& calls) { calls += name; });
    std::string calls;
    list.Call(calls);
    EXPECT_EQ(calls, "abcdefghij");
    calls.clear();
    list.Call(calls);
    EXPECT_EQ(calls, "abcdefghin");
}

// A kept round calls what the list holds: its callbacks are taken again after every change (an
// add, a remove, a clear), and the rounds in between call the same ones.
TEST(CallbackListTest, AKeptRoundFollowsEveryChangeOfTheList) {
    using List = CallbackList<void(std::string&)>;
    List list;
    List::KeptRound kept;
    std::string calls;
    auto round = [&] {
        list.CallKept(kept, calls);
        calls += '|';
    };
    round();
    int a = list.Add([](std::string& s) { s += 'a'; });
    round();
    round();
    list.Add([](std::string& s) { s += 'b'; });
    round();
    list.Remove(a);
    round();
    list.Clear();
    round();
    list.Add([](std::string& s) { s += 'c'; });
    round();
    EXPECT_EQ(calls, "|a|a|ab|b||c|");
}

TEST(CallbackListTest, ACallbackKeepsItsStateFromOneRoundToTheNext) {
    CallbackList<void(std::vector<int>&)> list;
    list.Add([count = 0](std::vector<int>& seen) mutable { seen.push_back(++count); });
    std::vector<int> seen;
    list.Call(seen);
    list.ForEachLive([&](const auto& callback) { callback(seen); });
    list.Call(seen);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

// Threads add and remove their own callbacks while others run rounds of both kinds: nothing races
// (this suite runs under the thread sanitizer), and afterwards only the callback that stayed is left.
TEST(CallbackListTest, ThreadsAddRemoveAndCallAtOnce) {
    CallbackList<void(int)> list;
    std::atomic<int> sum{0};
    int resident = list.Add([&](int value) { sum += value; });
    std::atomic<bool> stop{false};
    std::vector<std::thread> callers;
    for (int t = 0; t < 3; ++t) {
        callers.emplace_back([&, t] {
            CallbackList<void(int)>::KeptRound kept;
            while (!stop) {
                if (t == 0) list.Call(1);
                else if (t == 1) list.ForEachLive([](const auto& callback) { callback(1); });
                else list.CallKept(kept, 1);
            }
        });
    }
    std::vector<std::thread> changers;
    std::atomic<int> visits{0};
    for (int t = 0; t < 4; ++t) {
        changers.emplace_back([&] {
            for (int i = 0; i < 500; ++i) list.Remove(list.Add([&visits](int) { ++visits; }));
        });
    }
    for (auto& changer : changers) changer.join();
    stop = true;
    for (auto& caller : callers) caller.join();
    const int before = sum;
    list.Call(1);
    EXPECT_EQ(sum, before + 1) << "only the callback that stayed is left";
    list.Remove(resident);
    list.Call(1);
    EXPECT_EQ(sum, before + 1);
    EXPECT_TRUE(list.Empty());
}

}  // namespace
