// The listener lifetime of the ad controller: a guarded callback runs only while its gate is open,
// closing the gate waits for a callback inside, and a held ad's listeners come off (and the ad is
// destroyed once) when it is released.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/ads/ListenerLife.h"
#include "sdk/ads/MobileAds.h"

namespace {

using DorvPlatform::HeldAd;
using DorvPlatform::ListenerLife;

// An ad with one event and a count of how often it was destroyed.
struct FakeAd {
    sdk::ads::AdEvent<int> OnEvent;
    int destroyed = 0;
    void Destroy() { ++destroyed; }
};

// No destroy: such an ad is only dropped.
struct DroppedAd {
    sdk::ads::AdEvent<> OnEvent;
};

TEST(ListenerLife, AGuardedCallbackRunsOnlyWhileTheGateIsOpen) {
    ListenerLife life;
    int sum = 0;
    auto guarded = life.Guard([&](int value) { sum += value; });
    guarded(2);
    auto copy = guarded;  // copies share the gate
    life.End();
    guarded(5);
    copy(7);
    EXPECT_EQ(sum, 2);
}

struct Owner {
    int calls = 0;
    const void* lastSender = nullptr;
    int lastValue = 0;
    void Handle(const void* sender, int value) {
        ++calls;
        lastSender = sender;
        lastValue = value;
    }
};

TEST(ListenerLife, AnOwnersMethodGetsTheSenderFirst) {
    ListenerLife life;
    Owner owner;
    int ad = 0;
    auto guarded = life.Guard(&owner, &Owner::Handle, &ad);
    guarded(42);
    EXPECT_EQ(owner.calls, 1);
    EXPECT_EQ(owner.lastSender, &ad);
    EXPECT_EQ(owner.lastValue, 42);
    life.End();
    guarded(1);
    EXPECT_EQ(owner.calls, 1);
}

// The end of the owner waits for a callback that is inside on another thread, and none enters
// afterwards: the callback's write happens before End returns.
TEST(ListenerLife, EndWaitsForTheCallbackInside) {
    ListenerLife life;
    std::atomic<bool> inside{false};
    std::atomic<bool> finished{false};
    auto guarded = life.Guard([&] {
        inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
    });
    std::thread sdkThread([&] { guarded(); });
    while (!inside) std::this_thread::yield();
    life.End();
    EXPECT_TRUE(finished);
    sdkThread.join();
}

TEST(HeldAd, ReleaseTakesTheListenersOffAndDestroysOnce) {
    auto ad = std::make_shared<FakeAd>();
    int heard = 0;
    HeldAd<FakeAd> held;
    held.ad = ad;
    held.Listen(ad->OnEvent, [&](int) { ++heard; });
    held.Listen(ad->OnEvent, [&](int) { ++heard; });
    ad->OnEvent.Raise(1);
    EXPECT_EQ(heard, 2);
    held.Release();
    ad->OnEvent.Raise(1);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(ad->destroyed, 1);
    EXPECT_EQ(held.ad, nullptr);
    held.Release();  // nothing left to destroy
    EXPECT_EQ(ad->destroyed, 1);
}

TEST(HeldAd, AnAdDestroyedAlreadyIsNotDestroyedAgain) {
    auto ad = std::make_shared<FakeAd>();
    HeldAd<FakeAd> held;
    held.ad = ad;
    held.destroyed = true;  // as a hidden banner still loading is
    held.Release();
    EXPECT_EQ(ad->destroyed, 0);
}

TEST(HeldAd, AnAdWithoutDestroyIsOnlyDropped) {
    auto ad = std::make_shared<DroppedAd>();
    int heard = 0;
    HeldAd<DroppedAd> held;
    held.ad = ad;
    held.Listen(ad->OnEvent, [&] { ++heard; });
    held.Release();
    ad->OnEvent.Raise();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(ad.use_count(), 1);  // the held one let it go
}

// Replacing releases the ad that was there, outside the lock (its listeners are off).
TEST(HeldAd, ReplaceReleasesTheOldAd) {
    std::mutex mutex;
    auto first = std::make_shared<FakeAd>();
    auto second = std::make_shared<FakeAd>();
    int heard = 0;
    HeldAd<FakeAd> slot;
    slot.ad = first;
    slot.Listen(first->OnEvent, [&](int) { ++heard; });
    HeldAd<FakeAd> fresh;
    fresh.ad = second;
    DorvPlatform::Replace(mutex, slot, std::move(fresh));
    first->OnEvent.Raise(1);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(first->destroyed, 1);
    EXPECT_EQ(slot.ad, second);
    EXPECT_EQ(second->destroyed, 0);
}

}  // namespace
