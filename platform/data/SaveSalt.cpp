/*
 * Turns the salt's hex text into bytes during compilation, so a malformed setting stops the build
 * and SaveSalt() merely returns a finished constant.
 */
#include "platform/data/SaveSalt.h"

#include <string_view>

#ifndef EGGSCEND_SAVE_SALT_HEX
#error "EGGSCEND_SAVE_SALT_HEX is set by platform/data/CMakeLists.txt"
#endif

namespace DorvPlatform::Data {
namespace {

constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr bool IsSaltHex(std::string_view hex) {
    if (hex.size() != 2 * SaveSaltBytes{}.size()) return false;
    for (char c : hex)
        if (HexDigit(c) < 0) return false;
    return true;
}

// Expects text that IsSaltHex() accepts: it checks neither the length nor the -1 that HexDigit()
// gives for other characters.
constexpr SaveSaltBytes ParseSalt(std::string_view hex) {
    SaveSaltBytes salt{};
    for (std::size_t i = 0; i < salt.size(); ++i) {
        // The high digit comes first: "3f" gives 3 * 16 + 15 = 63.
        salt[i] = static_cast<std::uint8_t>(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1]));
    }
    return salt;
}

static_assert(IsSaltHex(EGGSCEND_SAVE_SALT_HEX), "EGGSCEND_SAVE_SALT must be 64 hex digits");
constexpr SaveSaltBytes kSalt = ParseSalt(EGGSCEND_SAVE_SALT_HEX);

}  // namespace

const SaveSaltBytes& SaveSalt() { return kSalt; }

}  // namespace DorvPlatform::Data
