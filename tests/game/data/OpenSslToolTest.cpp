// The save format checked against independent tools: Python's hashlib for the key, the openssl
// command line for AES-256-CBC. Files go both ways.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "SaveTestSupport.h"
#include "game/data/GameDataStore.h"
#include "platform/data/EncryptedJsonSaver.h"
#include "platform/data/SaveText.h"

#ifndef EGGSCEND_TEST_SAVE_SALT_HEX
#error "EGGSCEND_TEST_SAVE_SALT_HEX is set by tests/game/data/CMakeLists.txt"
#endif

using DorvPlatform::Data::EncryptedJsonSaver;
using savetest::ReadBytes;
using savetest::WriteBytes;

namespace {

// Runs a shell command; its standard output without the trailing newline, or nothing on failure.
std::optional<std::string> Shell(const std::string& command) {
    // The deleter closes the pipe if an exception leaves the function early.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
    if (!pipe) return std::nullopt;
    std::string output;
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
    // release() gives up ownership so that pclose runs once, here, where its result is needed: a
    // command that ends with a nonzero status counts as failed even if it printed something.
    if (pclose(pipe.release()) != 0) return std::nullopt;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return output;
}

// Two lowercase digits per byte. The loop variable is unsigned because a negative char would be
// widened with its sign: 0xC3 would print as ffffffc3, cut to "ff" by the buffer.
std::string Hex(const std::string& bytes) {
    std::string hex;
    char digits[3];
    for (unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    return hex;
}

// A device identifier with a character outside ASCII, to check the "?" rule as well.
const std::string kDeviceId = "tool-check-d\xC3\xA9vice-7";

// The key comes from Python and not from the game's own code, so a mistake in the game's
// derivation cannot cancel itself out when both sides are compared.
class DataOpenSslTool : public savetest::GameDataFolderTest {
protected:
    void SetUp() override {
        // A skip here returns from SetUp and keeps the test body from running. TearDown still
        // runs, with device null.
        if (!Shell("openssl version")) GTEST_SKIP() << "the openssl command line tool is not installed";
        if (!Shell("python3 -c 'import hashlib'")) GTEST_SKIP() << "python3 with hashlib is not installed";
        // Python decodes the identifier before replacing, so the two bytes C3 A9 are one character
        // and give one "?": the password is "tool-check-d?vice-7". The 32 derived bytes print as
        // the 64 digits checked below.
        device = std::make_unique<savetest::DeviceIdentifier>(kDeviceId);
        // Python's own PBKDF2, from the identifier's UTF-8 bytes and the build's salt setting.
        auto derived = Shell("python3 -c 'import hashlib,sys; "
                           "pw=bytes.fromhex(sys.argv[1]).decode(\"utf-8\").encode(\"ascii\",\"replace\"); "
                           "print(hashlib.pbkdf2_hmac(\"sha1\",pw,bytes.fromhex(sys.argv[2]),1000,32).hex())' " +
                           Hex(kDeviceId) + " " + EGGSCEND_TEST_SAVE_SALT_HEX);
        ASSERT_TRUE(derived.has_value());
        ASSERT_EQ(derived->size(), 64u);
        key = *derived;
    }
    void TearDown() override {
        device.reset();
    }

    std::unique_ptr<savetest::DeviceIdentifier> device;
    std::string key;
    EncryptedJsonSaver<GameDataStore> saver{"gamedata.dat"};
};

}  // namespace

// The file is the 16-byte vector followed by the ciphertext. openssl gets the two separately, with
// the raw key, so it derives nothing itself and expects no header of its own.
TEST_F(DataOpenSslTool, GameFileDecryptsWithOpensslToTheExactText) {
    auto store = DorvPlatform::Data::FromSaveText<GameDataStore>(savetest::kExampleText);
    saver.Save(*store);

    const std::string file = ReadBytes(SavePath());
    // More than 16 bytes means a whole vector and some ciphertext, which both substr calls below
    // need.
    ASSERT_GT(file.size(), 16u);
    WriteBytes(PathOf("cipher.bin"), file.substr(16));
    ASSERT_TRUE(Shell("openssl enc -d -aes-256-cbc -K " + key + " -iv " + Hex(file.substr(0, 16)) + " -in '" +
                    PathOf("cipher.bin") + "' -out '" + PathOf("plain.txt") + "'"));
    EXPECT_EQ(ReadBytes(PathOf("plain.txt")), savetest::kExampleText);
}

// The opposite direction: openssl encrypts, and the game's loader has to read the vector from the
// front of the file. The test writes no check file beside it, so Load must accept a file without
// one.
TEST_F(DataOpenSslTool, OpensslFileLoadsInTheGame) {
    const std::string text =
        R"({"coins":1234,"level":57,"unlockedHats":["cap","crown"],"selectedHat":"crown","rateUsLastLevel":40,"rateUsRated":true})";
    const std::string iv = "00112233445566778899aabbccddeeff";
    WriteBytes(PathOf("plain.txt"), text);
    ASSERT_TRUE(Shell("openssl enc -aes-256-cbc -K " + key + " -iv " + iv + " -in '" + PathOf("plain.txt") +
                    "' -out '" + PathOf("cipher.bin") + "'"));
    // Shell strips trailing newline and carriage return bytes even from binary output. This vector
    // ends in ff and comes through whole; one ending in 0a or 0d would lose bytes.
    auto ivBytes = Shell("python3 -c 'import sys; sys.stdout.buffer.write(bytes.fromhex(sys.argv[1]))' " + iv);
    ASSERT_TRUE(ivBytes.has_value());
    WriteBytes(SavePath(), *ivBytes + ReadBytes(PathOf("cipher.bin")));

    std::unique_ptr<GameDataStore> loaded;
    ASSERT_TRUE(saver.Load(loaded));
    EXPECT_EQ(loaded->coins, 1234);
    EXPECT_EQ(loaded->level, 57);
    EXPECT_TRUE(loaded->unlockedHatsDict.ContainsKey("cap"));
    EXPECT_TRUE(loaded->unlockedHatsDict.ContainsKey("crown"));
    EXPECT_EQ(loaded->selectedHat, "crown");
    EXPECT_EQ(loaded->rateUsLastLevel, 40);
    EXPECT_TRUE(loaded->rateUsRated);
    // Writing the record back also pins what the single checks leave open: the order of the fields
    // and of the hats.
    EXPECT_EQ(DorvPlatform::Data::ToSaveText(*loaded), text);
}
