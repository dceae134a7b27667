// One save and one load of a typical record through the encrypted saver, key derivation included,
// beside their floors: one derivation of the save key alone, and for a save's wall time that
// derivation plus the bare crash-safe write of its two files.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/device/Application.h"
#include "game/data/GameData.h"
#include "game/data/GameDataStore.h"
#include "platform/data/EncryptedJsonSaver.h"
#include "platform/data/SaveCrypto.h"
#include "platform/data/SaveFile.h"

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

// The CPU time of the whole process (user and kernel, every thread: a save's work may run on a
// writer thread) over a benchmark's loop, per iteration, as the counter "cpu_all_us". Read from
// getrusage, whose user time alone swung 1.1 to 3.3 times between runs.
class AllCpu {
public:
    explicit AllCpu(benchmark::State& state) : m_state(state), m_start(Now()) {}
    ~AllCpu() {
        m_state.counters["cpu_all_us"] = benchmark::Counter(Now() - m_start, benchmark::Counter::kAvgIterations);
    }

private:
    static double Now() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        auto us = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec); };
        return us(usage.ru_utime) + us(usage.ru_stime);
    }
    benchmark::State& m_state;
    double m_start;
};

// The floor of every save and load: PBKDF2-HMAC-SHA1 of the key's length and iterations.
void BM_DeriveSaveKey(benchmark::State& state) {
    using namespace DorvPlatform::Data;
    const Bytes password = AsciiBytes("bench-device-0001");
    const Bytes salt(kSaveKeyLength, 0x5a);
    AllCpu cpu(state);
    for (auto _ : state) benchmark::DoNotOptimize(DeriveKey(password, salt, kSaveKeyIterations, kSaveKeyLength));
}
BENCHMARK(BM_DeriveSaveKey)->Unit(benchmark::kMicrosecond);

// The floor of a save's wall time: one derivation plus the crash-safe write itself, with nothing
// else (the second argument 0: without the derivation, the floor of a save whose key was kept;
// the game derives it anew for every save and load and never keeps it): for each saved file (the
// first argument: 1, or 2 for the game's file and its last good copy) the
// check file and then the save file, each replaced through a temporary that is flushed before its
// rename, the folder flushed after each rename (four fsyncs a file: the check must be on the disk
// before the file it vouches for replaces the old one, and the save is done only once the file's
// own rename is).
void BM_SaveFloor(benchmark::State& state) {
    using namespace DorvPlatform::Data;
    DataFolder folder;
    const Bytes password = AsciiBytes("bench-device-0001");
    const Bytes salt(kSaveKeyLength, 0x5a);
    const std::string check(64, 'c'), file(144, 'f');  // the sizes of a typical save's two files
    std::vector<std::string> paths{FinalSaveFilename("gamedata.dat"), FinalSaveFilename("gamedata.dat.bak")};
    paths.resize(static_cast<size_t>(state.range(0)));
    const bool derive = state.range(1) != 0;
    AllCpu cpu(state);
    for (auto _ : state) {
        if (derive) benchmark::DoNotOptimize(DeriveKey(password, salt, kSaveKeyIterations, kSaveKeyLength));
        for (const std::string& path : paths) {
            for (const auto& [name, bytes] : {std::pair{CheckFilePath(path), &check}, std::pair{path, &file}}) {
                SaveFileWriter writer(name);
                writer.Write(*bytes);
                writer.Commit();
            }
        }
    }
}
BENCHMARK(BM_SaveFloor)->Args({1, 1})->Args({2, 1})->Args({1, 0})->Args({2, 0})->Unit(benchmark::kMicrosecond);

void BM_SaveTypicalRecord(benchmark::State& state) {
    DataFolder folder;
    EncryptedJsonSaver<GameDataStore> saver("gamedata.dat");
    GameDataStore store = TypicalRecord();
    AllCpu cpu(state);
    for (auto _ : state) saver.Save(store);
}
BENCHMARK(BM_SaveTypicalRecord)->Unit(benchmark::kMicrosecond);

// A GameData holding the typical record, its first start's save on the disk; its saved level.
int LoadTypicalGameRecord() {
    GameData::ResetForTests();
    GameDataStore& store = GameData::gameDataStore();
    store = TypicalRecord();
    GameData::FinishSaves();
    return store.level;
}

// The game's own save, as a completed level makes it: the save file, then its last good copy,
// written on the save writer's thread and waited for, so each iteration is one whole save.
void BM_GameSave(benchmark::State& state) {
    DataFolder folder;
    int level = LoadTypicalGameRecord();
    AllCpu cpu(state);
    for (auto _ : state) {
        GameData::SetLevel(++level);
        GameData::FinishSaves();
    }
    GameData::ResetForTests();
}
BENCHMARK(BM_GameSave)->Unit(benchmark::kMicrosecond);

// What the frame pays for that save: the record's text and the hand-over to the writer (each
// iteration's save is then waited for outside the timing, so none queues behind another).
void BM_GameSaveInFrame(benchmark::State& state) {
    DataFolder folder;
    int level = LoadTypicalGameRecord();
    for (auto _ : state) {
        GameData::SetLevel(++level);
        state.PauseTiming();
        GameData::FinishSaves();
        state.ResumeTiming();
    }
    GameData::ResetForTests();
}
BENCHMARK(BM_GameSaveInFrame)->Unit(benchmark::kMicrosecond);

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
