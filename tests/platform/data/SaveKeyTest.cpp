// The save key's ingredients: PBKDF2-HMAC-SHA1 and the ASCII form of the device identifier.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/data/SaveCrypto.h"

using DorvPlatform::Data::AsciiBytes;
using DorvPlatform::Data::Bytes;
using DorvPlatform::Data::DeriveKey;

namespace {

// Checks the two steps that turn a device identifier into a save key, each against known answers.
// Text enters DeriveKey as raw bytes and its result is compared as hex, while AsciiBytes is
// compared byte for byte. The tests share no state, so they can run in any order.
Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The buffer holds two digits and the terminating null. The width of 2 keeps leading zeros, so
// byte 0x0c becomes "0c" and not "c".
std::string Hex(const Bytes& bytes) {
    std::string hex;
    char digits[3];
    for (auto byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    return hex;
}

struct Pbkdf2Vector {
    std::string password;
    std::string salt;
    int iterations;
    std::size_t length;
    const char* key;
};

}  // namespace

// RFC 6070, less the one with 16,777,216 iterations.
TEST(DataSaveKey, MatchesRfc6070Vectors) {
    // SHA-1 yields 20 bytes a block, so the 25-byte key takes 5 bytes from a second block and the
    // 16-byte key is cut short. The explicit lengths 9 and 5 keep the null bytes inside the last
    // password and salt.
    const Pbkdf2Vector vectors[] = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const auto& vector : vectors) {
        SCOPED_TRACE(vector.password + " / " + std::to_string(vector.iterations));
        EXPECT_EQ(Hex(DeriveKey(BytesOf(vector.password), BytesOf(vector.salt), vector.iterations, vector.length)),
                  vector.key);
    }
}

// One question mark stands for a whole sequence, not for each of its bytes: E2 82 AC between a and
// b gives a?b, and the cut-off E2 82 gives one mark while the z after it survives.
TEST(DataSaveKey, PasswordIsTheIdentifierInAsciiWithQuestionMarks) {
    const struct {
        const char* name;
        std::string identifier;
        std::string ascii;
    } cases[] = {
        {"plain ASCII is kept", "test-device-0001", "test-device-0001"},
        {"empty", "", ""},
        {"control and DEL bytes are ASCII", std::string("a\x01\x7f", 3), std::string("a\x01\x7f", 3)},
        {"two-byte character", "caf\xC3\xA9", "caf?"},
        {"three-byte character between ASCII", "a\xE2\x82\xAC" "b", "a?b"},
        {"four-byte character", "\xF0\x9F\x98\x80!", "?!"},
        {"stray continuation byte", "x\x80y", "x?y"},
        {"invalid lead byte", "\xFF", "?"},
        {"cut-off sequence before ASCII", "\xE2\x82z", "?z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AsciiBytes(c.identifier), BytesOf(c.ascii));
    }
}
