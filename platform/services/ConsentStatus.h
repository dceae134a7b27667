#pragma once
// The user's advertising consent. Only Accept and Deny are ever stored; the ad services treat
// Unset like Deny.
#include <string>

namespace DorvPlatform {

enum class ConsentStatus : int { Unset = 0, Accept = 1, Deny = 2 };

// "Unset", "Accept" or "Deny"; a stored value outside the three reads as its number.
inline std::string ConsentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unset: return "Unset";
        case ConsentStatus::Accept: return "Accept";
        case ConsentStatus::Deny: return "Deny";
    }
    return std::to_string(static_cast<int>(status));
}

}  // namespace DorvPlatform
