// One save and one load of a typical record through the encrypted saver, key derivation included,
// beside their floor: one derivation of the save key alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/device/Application.h"
#include "game/data/EncryptedJsonSaver.h"
#include "game/data/SaveCrypto.h"
#include "game/data/GameDataStore.h"

using DorvPlatform::Data::EncryptedJsonSaver;

namespace {

// A player some way in: a few dozen levels, several hats.
GameDataStore TypicalRecord() {
    GameDataStore store;
    store.coins = 1234;
    store.level = 57;
    for (const char* hat : {"cap", "crown", "beanie", "cowboy", "pirate", "wizard", "chef", "viking"}) {
        store.unlockedHatsDict.Add(hat, hat);
    }
    store.selectedHat = "wizard";
    store.rateUsLastLevel = 40;
    return store;
}

class DataFolder {
public:
    DataFolder() {
        engine::Debug::SetEcho(false);
        setenv("EGGSCEND_DEVICE_ID", "bench-device-0001", 0);
        std::string pattern = (std::filesystem::temp_directory_path() / "eggscend-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        m_path = pattern;
        engine::Application::SetDataPath(m_path);
    }
    ~DataFolder() {
        engine::Application::SetDataPath("");
        std::filesystem::remove_all(m_path);
    }

private:
    std::string m_path;
};

// The floor of every save and load: PBKDF2-HMAC-SHA1 of the key's length and iterations.
void BM_DeriveSaveKey(benchmark::State& state) {
    using namespace DorvPlatform::Data;
    const Bytes password = AsciiBytes("bench-device-0001");
    const Bytes salt(kSaveKeyLength, 0x5a);
    for (auto _ : state) benchmark::DoNotOptimize(DeriveKey(password, salt, kSaveKeyIterations, kSaveKeyLength));
}
BENCHMARK(BM_DeriveSaveKey)->Unit(benchmark::kMicrosecond);

void BM_SaveTypicalRecord(benchmark::State& state) {
    DataFolder folder;
    EncryptedJsonSaver<GameDataStore> saver("gamedata.dat");
    GameDataStore store = TypicalRecord();
    for (auto _ : state) saver.Save(store);
}
BENCHMARK(BM_SaveTypicalRecord)->Unit(benchmark::kMicrosecond);

void BM_LoadTypicalRecord(benchmark::State& state) {
    DataFolder folder;
    EncryptedJsonSaver<GameDataStore> saver("gamedata.dat");
    GameDataStore store = TypicalRecord();
    saver.Save(store);
    std::unique_ptr<GameDataStore> loaded;
    for (auto _ : state) {
        if (!saver.Load(loaded)) state.SkipWithError("the saved record did not load");
        benchmark::DoNotOptimize(loaded.get());
    }
}
BENCHMARK(BM_LoadTypicalRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
