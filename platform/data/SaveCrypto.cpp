#include "platform/data/SaveCrypto.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/hmac.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <climits>
#include <optional>

#include "engine/device/Application.h"
#include "platform/data/SaveSalt.h"

namespace DorvPlatform::Data {
namespace {

struct CipherContextDeleter {
    // Frees the context on every way out, the throws in NewCipher and in the constructors
    // included.
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

[[noreturn]] void RaiseCryptoError(const std::string& what) {
    std::string message = what;
    if (unsigned long code = ERR_get_error(); code != 0) {
        char reason[256];
        ERR_error_string_n(code, reason, sizeof reason);
        message += std::string(": ") + reason;
    }
    // ERR_get_error took only the oldest entry. The rest are dropped so that a later failure on
    // this thread does not report them as its reason.
    ERR_clear_error();
    throw SaveFileError(message);
}

CipherContext NewCipher(std::span<const std::uint8_t> key, const std::uint8_t* iv, bool encrypt) {
    // OpenSSL gets a bare pointer and reads as many bytes as the cipher needs, so a shorter key
    // would be read past its end.
    if (key.size() != kSaveKeyLength) throw SaveFileError("The save key must be 32 bytes");
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) RaiseCryptoError("Cannot make a cipher context");
    // AES-256-CBC; PKCS #7 padding is EVP's default.
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv, encrypt ? 1 : 0) != 1) {
        RaiseCryptoError("Cannot set up AES-256-CBC");
    }
    return context;
}

int CheckedLength(std::size_t size) {
    // OpenSSL takes these lengths as int. The margin of 32 leaves room for output that is up to a
    // block longer than the input.
    if (size > static_cast<std::size_t>(INT_MAX - 32)) throw SaveFileError("Save text too long");
    return static_cast<int>(size);
}

Bytes Hmac(std::span<const std::uint8_t> key, std::string_view data) {
    // Room for the longest digest OpenSSL has; SHA-256 fills 32 bytes and the rest is cut off
    // below.
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), key.data(), CheckedLength(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
             static_cast<std::size_t>(CheckedLength(data.size())), out.data(), &length) == nullptr) {
        RaiseCryptoError("Cannot compute the check of the save file");
    }
    out.resize(length);
    return out;
}

// The check file holds the check of the file's new content, then the check of the content it
// replaces (when that was good). It is replaced first, the file second, each atomically: a run
// stopped at any point leaves a file that passes its check, as the last save or the one on its way.
constexpr std::size_t kCheckLength = 32;

bool HoldsCheck(std::string_view checks, const Bytes& check) {
    // One check is 32 bytes and two are 64; an empty file or one of 40 or 96 bytes is refused
    // whole.
    if (checks.empty() || checks.size() % kCheckLength != 0 || checks.size() > 2 * kCheckLength) return false;
    for (std::size_t at = 0; at < checks.size(); at += kCheckLength) {
        // Compares in a time that does not depend on where the bytes differ. `check` must hold 32
        // bytes, as FileCheck returns.
        if (CRYPTO_memcmp(checks.data() + at, check.data(), kCheckLength) == 0) return true;
    }
    return false;
}

// The check of the file now on the disk, when it passes (files of earlier versions have none).
// An odd file there (a folder, a FIFO, a link) is no good file, and is simply replaced.
std::optional<Bytes> CheckOfGoodFile(const std::string& path, std::span<const std::uint8_t> key) {
    // A file that cannot be read counts as no good file, so it does not stop the save that is
    // about to replace it.
    try {
        auto bytes = ReadFileIfPresent(path);
        if (!bytes) return std::nullopt;
        Bytes check = FileCheck(key, *bytes);
        auto checks = ReadFileIfPresent(CheckFilePath(path));
        if (checks && !HoldsCheck(*checks, check)) return std::nullopt;
        return check;
    } catch (const SaveFileError&) {
        return std::nullopt;
    }
}

// The whole content of an encrypted save file: a fresh vector, then the text encrypted under it.
std::string EncryptedFileBytes(std::string_view text, std::span<const std::uint8_t> key) {
    std::array<std::uint8_t, kSaveIvLength> iv{};
    if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1) {
        RaiseCryptoError("No random bytes for the initialisation vector");
    }
    CipherContext cipher = NewCipher(key, iv.data(), true);
    std::string bytes(kSaveIvLength + text.size() + EVP_MAX_BLOCK_LENGTH, '\0');
    std::copy(iv.begin(), iv.end(), bytes.begin());
    auto* out = reinterpret_cast<unsigned char*>(bytes.data() + kSaveIvLength);
    int length = 0;
    int last = 0;
    if (EVP_EncryptUpdate(cipher.get(), out, &length, reinterpret_cast<const unsigned char*>(text.data()),
                          CheckedLength(text.size())) != 1) {
        RaiseCryptoError("Cannot encrypt the save text");
    }
    if (EVP_EncryptFinal_ex(cipher.get(), out + length, &last) != 1) {
        RaiseCryptoError("Cannot finish the encrypted save text");
    }
    bytes.resize(kSaveIvLength + static_cast<std::size_t>(length + last));
    return bytes;
}

// The check file first (the new content's check, then that of the good content it replaces), the
// file second, each replaced atomically.
void ReplaceCheckedFile(const std::string& path, const std::string& bytes, std::span<const std::uint8_t> key) {
    Bytes checks = FileCheck(key, bytes);
    if (auto previous = CheckOfGoodFile(path, key); previous && *previous != checks) {
        checks.insert(checks.end(), previous->begin(), previous->end());
    }
    ReplaceSaveFile(CheckFilePath(path), {reinterpret_cast<const char*>(checks.data()), checks.size()});
    ReplaceSaveFile(path, bytes);
}

// The text is encrypted and stored, with its check, when the writer is closed.
class EncryptingFileWriter final : public TextWriter {
public:
    EncryptingFileWriter(const std::string& path, std::span<const std::uint8_t> key)
        : m_path(path), m_key(key.begin(), key.end()) {}

    void Write(std::string_view text) override { m_text.append(text); }
    void Close() override { ReplaceCheckedFile(m_path, EncryptedFileBytes(m_text, m_key), m_key); }

private:
    std::string m_path;
    Bytes m_key;
    std::string m_text;
};

class DecryptingFileReader final : public TextReader {
public:
    DecryptingFileReader(const std::string& path, std::span<const std::uint8_t> key)
        : m_path(path), m_bytes(ReadWholeFile(path)) {
        // A save never leaves such a file behind complete; it is damaged, not empty of progress.
        if (m_bytes.size() < kSaveIvLength) {
            throw SaveFileError(path + " is too short to hold an initialisation vector (" +
                                std::to_string(m_bytes.size()) + " bytes)");
        }
        if (m_bytes.size() == kSaveIvLength) throw SaveFileError(path + " holds no encrypted text");
        // Files of earlier versions have no check; a check that is there must match.
        auto checks = ReadFileIfPresent(CheckFilePath(path));
        if (checks && !HoldsCheck(*checks, FileCheck(key, m_bytes))) {
            throw SaveFileError(path + " fails its check (damaged, or written with another key)");
        }
        m_integrity = checks ? Integrity::Checked : Integrity::Unchecked;
        m_cipher = NewCipher(key, reinterpret_cast<const std::uint8_t*>(m_bytes.data()), false);
    }

    std::string ReadToEnd() override {
        std::string_view cipherText = std::string_view(m_bytes).substr(kSaveIvLength);
        std::string text(cipherText.size() + EVP_MAX_BLOCK_LENGTH, '\0');
        int length = 0;
        int last = 0;
        auto* out = reinterpret_cast<unsigned char*>(text.data());
        // The update holds back the last block until the final step has checked and removed its
        // padding. For 40 bytes of text in 48 of ciphertext, `length` is 32 and `last` is 8.
        if (EVP_DecryptUpdate(m_cipher.get(), out, &length, reinterpret_cast<const unsigned char*>(cipherText.data()),
                              CheckedLength(cipherText.size())) != 1 ||
            EVP_DecryptFinal_ex(m_cipher.get(), out + length, &last) != 1) {
            RaiseCryptoError("Cannot decrypt " + m_path + " (damaged, or written with another key)");
        }
        text.resize(static_cast<std::size_t>(length + last));
        StripByteOrderMark(text);
        return text;
    }

    Integrity integrity() const override { return m_integrity; }

private:
    std::string m_path;
    std::string m_bytes;
    CipherContext m_cipher;
    Integrity m_integrity = Integrity::Unchecked;
};

}  // namespace

// The same inputs give the same key, so changing the salt, the iteration count or the length makes
// existing files unreadable. The iterations are what makes a call slow.
Bytes DeriveKey(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt, int iterations,
                std::size_t length) {
    Bytes key(length);
    if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password.data()), CheckedLength(password.size()),
                          salt.data(), CheckedLength(salt.size()), iterations, EVP_sha1(), CheckedLength(length),
                          key.data()) != 1) {
        RaiseCryptoError("Cannot derive the save key");
    }
    return key;
}

// The device identifier passes through here on its way to the key, so another replacement rule
// would change the key wherever the identifier is not plain ASCII.
Bytes AsciiBytes(std::string_view text) {
    Bytes bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<std::uint8_t>(text[i]);
        if (lead < 0x80) {
            bytes.push_back(lead);
            ++i;
            continue;
        }
        // One "?" per character: a whole UTF-8 sequence, or what there is of a cut-off one, or a
        // single stray byte.
        std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                           : lead >= 0xF0 && lead <= 0xF4 ? 4 : 1;
        std::size_t continuation = 1;
        // The lead byte is already counted. E2 82 at the end of the text gives one "?", while E2
        // followed by "A" gives "?" and then "A".
        while (continuation < length && i + continuation < text.size() &&
               (static_cast<std::uint8_t>(text[i + continuation]) & 0xC0) == 0x80) {
            ++continuation;
        }
        bytes.push_back('?');
        i += continuation;
    }
    return bytes;
}

std::string CheckFilePath(const std::string& path) { return path + ".check"; }

// `fileBytes` is the whole file, so a change in the vector is noticed as well as one in the
// ciphertext.
Bytes FileCheck(std::span<const std::uint8_t> key, std::string_view fileBytes) {
    // Its own key, so the check reveals nothing about the encryption key.
    static constexpr std::string_view kCheckLabel = "eggscend save file check";
    // The label has to stay as it is: another one gives another check key, and the checks already
    // on disk would fail.
    Bytes checkKey = Hmac(key, kCheckLabel);
    return Hmac(checkKey, fileBytes);
}

std::unique_ptr<TextWriter> OpenEncryptedFileWriter(const std::string& path, std::span<const std::uint8_t> key) {
    return std::make_unique<EncryptingFileWriter>(path, key);
}

std::unique_ptr<TextReader> OpenEncryptedFileReader(const std::string& path, std::span<const std::uint8_t> key) {
    // Throws at once for a file that is too short or fails its check; a padding error shows only
    // in ReadToEnd.
    return std::make_unique<DecryptingFileReader>(path, key);
}

Bytes DeviceSaveKey() {
    return DeriveKey(AsciiBytes(engine::SystemInfo::deviceUniqueIdentifier()), SaveSalt(), kSaveKeyIterations,
                     kSaveKeyLength);
}

void SaveEncryptedText(const std::string& path, const std::string& text, std::span<const std::uint8_t> key) {
    ReplaceCheckedFile(path, EncryptedFileBytes(text, key), key);
    if (OpenEncryptedFileReader(path, key)->ReadToEnd() != text) {
        throw SaveFileError("The new " + path + " does not read back as it was written");
    }
}

}  // namespace DorvPlatform::Data
