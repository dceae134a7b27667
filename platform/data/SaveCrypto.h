#pragma once
// The cryptography of the encrypted save file (OpenSSL): its key and its encrypting streams.
//
// File layout: a 16-byte initialisation vector, fresh from the CSPRNG for every save, then the
// UTF-8 text encrypted with AES-256-CBC and PKCS #7 padding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/SaveFile.h"

namespace DorvPlatform::Data {

inline constexpr std::size_t kSaveIvLength = 16;
inline constexpr std::size_t kSaveKeyLength = 32;
inline constexpr int kSaveKeyIterations = 1000;

using Bytes = std::vector<std::uint8_t>;

// PBKDF2 with HMAC-SHA1: `length` bytes from the password and salt.
Bytes DeriveKey(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt, int iterations,
                std::size_t length);

// The ASCII bytes of a UTF-8 string: characters 0 to 127 as themselves, every other character
// (and every byte that is no valid UTF-8) as "?".
Bytes AsciiBytes(std::string_view text);

// The keyed check kept beside an encrypted save file, in a file of its own: HMAC-SHA256 of every
// byte of the save file, under a key derived from the save key. CBC alone cannot tell a damaged
// file from a good one, and the save file itself must keep its exact layout. The check file also
// lists the check of the content the last save replaced, so the pair passes at every moment of a
// save.
std::string CheckFilePath(const std::string& path);
Bytes FileCheck(std::span<const std::uint8_t> key, std::string_view fileBytes);

// Streams over an encrypted save file under a key of kSaveKeyLength bytes. The writer replaces the
// check and then the file atomically on Close(). The reader raises SaveFileError for a file too short
// to hold a vector and some ciphertext, for a file that fails its check (when it has one), and for
// ciphertext that does not decrypt under the key.
std::unique_ptr<TextWriter> OpenEncryptedFileWriter(const std::string& path, std::span<const std::uint8_t> key);
std::unique_ptr<TextReader> OpenEncryptedFileReader(const std::string& path, std::span<const std::uint8_t> key);

// This device's save key: PBKDF2 of the ASCII bytes of the device's identifier, under the build's
// salt. Derived anew for every load and save (or one of each pair that shares it), never stored.
Bytes DeviceSaveKey();

// Writes `text` as the encrypted save file at `path`, with its check, and reads it back: a save
// is complete only once the file reads back as the text just written. Raises SaveFileError.
void SaveEncryptedText(const std::string& path, const std::string& text, std::span<const std::uint8_t> key);

}  // namespace DorvPlatform::Data
