#pragma once
// Writes the rewarded diamonds' amount on a rewarded-ad control.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

class RewardedAdButton : public engine::Component {
public:
    engine::Text* coinsAmountText = nullptr;  // scene setting

    // Shows the amount as a whole number with digit grouping ("20", "1,500").
    void Start() override;

    // A whole number with a comma between groups of three digits, as the invariant number format "n0".
    static std::string FormatN0(long long value);
};
