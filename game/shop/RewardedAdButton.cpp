/*
 * Writes the configured reward amount on its label once, at Start.
 */
#include "game/shop/RewardedAdButton.h"

#include "engine/ui/Graphic.h"
#include "game/data/GameConfiguration.h"

void RewardedAdButton::Start() { coinsAmountText->SetText(FormatN0(GameConfiguration::RewardedAdCoinsAmount)); }

std::string RewardedAdButton::FormatN0(long long value) {
    // Negating as unsigned avoids overflow for the smallest long long.
    std::string digits = std::to_string(value < 0 ? -static_cast<unsigned long long>(value) : value);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // For 1500, three digits remain at i = 1, giving 1,500.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return value < 0 ? "-" + grouped : grouped;
}
