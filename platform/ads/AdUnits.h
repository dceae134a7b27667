#pragma once
// The game's AdMob ad units, as the AdMob account gives them. The controller tries each list from
// its last entry to its first. No banner unit is set: the game shows no banners.
#include <string>
#include <vector>

namespace DorvPlatform::AdUnits {

inline const std::vector<std::string> Interstitial = {
    "ca-app-pub-7310642958163071/4096113537",
    "ca-app-pub-7310642958163071/6522941870",
    "ca-app-pub-7310642958163071/8915207344",
};

inline const std::vector<std::string> Rewarded = {
    "ca-app-pub-7310642958163071/1873304629",
    "ca-app-pub-7310642958163071/3359816402",
    "ca-app-pub-7310642958163071/5740268913",
};

}  // namespace DorvPlatform::AdUnits
