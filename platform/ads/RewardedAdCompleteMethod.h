#pragma once
#include <functional>

namespace DorvPlatform {

// The outcome of a rewarded advertisement: called exactly once per request, on the main thread,
// with true only when the reward was earned.
using RewardedAdCompleteMethod = std::function<void(bool userEarnedReward)>;

}  // namespace DorvPlatform
