#pragma once
// The salt of the save-file key: a build setting (EGGSCEND_SAVE_SALT). Files written with another
// salt cannot be read.
#include <array>
#include <cstdint>

namespace DorvPlatform::Data {

using SaveSaltBytes = std::array<std::uint8_t, 32>;

const SaveSaltBytes& SaveSalt();

}  // namespace DorvPlatform::Data
