// The windowed game's frame against its floor, on desktop OpenGL 3.3 and on OpenGL ES 3.0: the
// real Game scene at levels 100 and 1000 (towers of 245 and 2,045 platforms, every storey with its
// pieces, as at the top of a climb), the bot climbing at a fixed step,
// against a bare loop in the same window that draws the same meshes
// (those the game's last frame drew) with the same shader, then the HUD's pixels (its flat bands
// and the last frame's ImGui lists as they were), and nothing else. Mesa's rasteriser
// dominates both, so the ratio shows what our renderer, UI, effects and game logic add.
//
//   render_bench                          the benchmarks, both contexts (offscreen unless
//                                         SDL_VIDEODRIVER says otherwise)
//   render_bench --screenshot FILE [--gles]  writes the first measured frame instead
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Composition.h"
#include "engine/app/EngineReset.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/device/Application.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/window/WindowedGame.h"
#include "game/GameReset.h"
#include "game/bot/Bots.h"
#include "game/data/GameData.h"
#include "game/level/Platform.h"
#include "game/scenes/GameScenes.h"
#include "platform/PlatformReset.h"

using namespace engine;
using gl::api;

namespace {

constexpr int kWidth = 720, kHeight = 1280;
constexpr int kWarmupFrames = 120;  // the warm-up ends past the title, in play
constexpr float kStep = 1.0f / 60.0f;
constexpr int kLevels[] = {100, 1000};

const char* ContextName(bool gles) { return gles ? "GLES3" : "GL33"; }

// The Game scene in a window of one context, from a fresh start, warmed up. One at a time: the
// window is SDL's only one.
struct Rig {
    bool gles;
    int level;
    std::string folder;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Bots> bots;
    std::unique_ptr<WindowedGame> game;
    bool ok = false;
    std::string error;

    Rig(bool context, int towerLevel, const std::string& screenshot = {}) : gles(context), level(towerLevel) {
        std::string pattern = (std::filesystem::temp_directory_path() / "eggscend-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data folder");
        folder = pattern;
        Application::SetDataPath(folder);
        ResetForTests();
        ResetGameForTests();
        DorvPlatform::ResetForTests();
        engine = std::make_unique<Engine>();
        ComposeServices(TestServiceSettings(folder));
        RegisterGameScenes();
        GameData::gameDataStore().level = level;
        bots = std::make_unique<Bots>();
        bots->Choose(Bots::Choice::Win);
        Random::InitState(1);
        Screen::SetSize(kWidth, kHeight);
        engine->LoadSceneNow(kGameSceneBuildIndex);
        // Every storey with its pieces, as the body finds the tower at the top of its climb: the
        // frame must not pay for the storeys out of view.
        engine->Frame(kStep);
        for (Platform* platform : engine->FindObjectsOfType<Platform>()) platform->MakePieces();

        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.vsync = false;
        options.mute = true;
        options.fixedStep = kStep;  // both contexts play the same frames
        options.gles = gles;
        if (!screenshot.empty()) {
            options.screenshotPath = screenshot;
            options.seconds = (kWarmupFrames + 1) * kStep;
        }
        game = std::make_unique<WindowedGame>(*engine);
        ok = game->Open(options, error);
        for (int i = 0; ok && i < kWarmupFrames; ++i) Frame();
    }
    ~Rig() {
        game.reset();
        bots.reset();
        engine.reset();
        EndServices();
        ResetGameForTests();
        DorvPlatform::ResetForTests();
        PlayerPrefs::Reload();
        Application::SetDataPath("");
        std::filesystem::remove_all(folder);
    }
    bool Frame() {
        return game->Frame([this] { bots->BeforeFrame(); });
    }
};

// The rig of the context being measured; main closes it before the process ends.
std::unique_ptr<Rig> currentRig;

// The rig of this context and level, made on first use; the one before closes first.
Rig& RigFor(bool gles, int level) {
    if (!currentRig || currentRig->gles != gles || currentRig->level != level) {
        currentRig.reset();
        currentRig = std::make_unique<Rig>(gles, level);
    }
    return *currentRig;
}

// Median frame times by context and level, for the ratios.
std::map<std::pair<bool, int>, double> floorMs, gameMs;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

using Clock = std::chrono::steady_clock;

// CPU time of every thread of the process (llvmpipe's rasteriser threads too), in ms: steadier
// than the wall clock while other work shares the machine.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// CPU time of the calling thread alone, in ms: the game's and the driver's work on the main
// thread, without the rasterising that a phone's GPU would do.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_FloorFrame(benchmark::State& state, bool gles, int level) {
    Rig& rig = RigFor(gles, level);
    if (!rig.ok) {
        state.SkipWithError(("no window: " + rig.error).c_str());
        return;
    }
    SceneRenderer& renderer = rig.game->sceneRenderer();
    SceneRenderer::MeshProgram program;
    program.Build();
    struct Draw {
        const SceneRenderer::GpuMesh* gpu;
        glm::mat4 model;
        glm::mat3 normal;
        Color color;
        int unlit, pattern;
        float rim;
    };
    std::vector<Draw> draws;
    for (const auto* items : {&renderer.opaqueItems(), &renderer.blendedItems()}) {
        for (const SceneRenderer::Item& item : *items) {
            const Material& m = *item.renderer->sharedMaterial();
            draws.push_back({item.gpu, item.model, glm::transpose(glm::inverse(glm::mat3(item.model))), m.color(),
                             m.shading == Shading::Unlit, SceneRenderer::PatternCode(m.pattern), m.rim});
        }
    }
    Camera* camera = Camera::main();
    glm::mat4 viewProjection = SceneRenderer::ProjectionMatrix(*camera, static_cast<float>(kWidth) / kHeight) *
                               SceneRenderer::ViewMatrix(*camera);
    const Transform& ct = camera->transform();
    glm::vec3 eye = ct.position(), key = glm::normalize(ct.right() * 0.45f + ct.up() * 0.8f - ct.forward() * 0.4f);
    Color bg = camera->backgroundColor;
    const FlatLayers flat = rig.game->flatLayers();
    ImDrawData* hud = ImGui::GetDrawData();  // valid until the next GUI frame: the game's own run

    std::vector<double> times;
    const double cpuStart = ProcessCpuMs(), mainStart = ThreadCpuMs();
    for (auto _ : state) {
        auto start = Clock::now();
        api.Viewport(0, 0, kWidth, kHeight);
        api.ClearColor(bg.r, bg.g, bg.b, 1.0f);
        api.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        api.Enable(GL_DEPTH_TEST);
        api.Enable(GL_CULL_FACE);
        api.FrontFace(GL_CW);
        api.UseProgram(program.id);
        api.UniformMatrix4fv(program.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        api.Uniform3fv(program.cameraPosition, 1, glm::value_ptr(eye));
        api.Uniform3fv(program.keyDirection, 1, glm::value_ptr(key));
        api.Uniform3fv(program.fillDirection, 1, glm::value_ptr(-key));
        for (const Draw& d : draws) {
            api.UniformMatrix4fv(program.model, 1, GL_FALSE, glm::value_ptr(d.model));
            api.UniformMatrix3fv(program.normalMatrix, 1, GL_FALSE, glm::value_ptr(d.normal));
            api.Uniform4fv(program.color, 1, glm::value_ptr(d.color));
            api.Uniform1i(program.unlit, d.unlit);
            api.Uniform1i(program.pattern, d.pattern);
            api.Uniform1f(program.rim, d.rim);
            api.BindVertexArray(d.gpu->vao);
            api.DrawElements(GL_TRIANGLES, d.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        }
        api.BindVertexArray(0);
        // The HUD's pixels: its flat bands, then the last frame's UI as ImGui drew it.
        renderer.DrawFlatLayers(kWidth, kHeight, flat);
        rig.game->window().RenderGui(hud);
        rig.game->window().Swap();
        api.Finish();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const double cpuPerFrame = (ProcessCpuMs() - cpuStart) / static_cast<double>(times.size());
    const double mainPerFrame = (ThreadCpuMs() - mainStart) / static_cast<double>(times.size());
    api.DeleteProgram(program.id);
    floorMs[{gles, level}] = Median(times);
    state.counters["median_ms"] = floorMs[{gles, level}];
    state.counters["cpu_ms"] = cpuPerFrame;
    state.counters["main_cpu_ms"] = mainPerFrame;
    state.counters["draws"] = static_cast<double>(draws.size());
}

void BM_GameFrame(benchmark::State& state, bool gles, int level) {
    Rig& rig = RigFor(gles, level);
    if (!rig.ok) {
        state.SkipWithError(("no window: " + rig.error).c_str());
        return;
    }
    std::vector<double> times;
    const double cpuStart = ProcessCpuMs(), mainStart = ThreadCpuMs();
    for (auto _ : state) {
        auto start = Clock::now();
        rig.Frame();
        api.Finish();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const double cpuPerFrame = (ProcessCpuMs() - cpuStart) / static_cast<double>(times.size());
    const double mainPerFrame = (ThreadCpuMs() - mainStart) / static_cast<double>(times.size());
    const SceneRenderer::Stats& stats = rig.game->sceneRenderer().stats();
    const std::pair<bool, int> key{gles, level};
    gameMs[key] = Median(times);
    state.counters["median_ms"] = gameMs[key];
    state.counters["cpu_ms"] = cpuPerFrame;
    state.counters["main_cpu_ms"] = mainPerFrame;
    state.counters["floor_ms"] = floorMs[key];
    state.counters["ratio"] = floorMs[key] > 0.0 ? gameMs[key] / floorMs[key] : 0.0;
    state.counters["draws"] = stats.drawCalls;
    state.counters["culled"] = stats.culled;
    state.counters["regroups"] = stats.regroups;
    state.counters["storey_updates"] = stats.storeyUpdates;
    state.counters["particles"] = stats.particles;
}

int Screenshot(const char* path, bool gles, int level) {
    Rig rig(gles, level, path);
    if (!rig.ok) {
        std::fprintf(stderr, "render_bench: no window: %s\n", rig.error.c_str());
        return 3;
    }
    while (rig.Frame()) {
    }
    return rig.game->exitCode();
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Debug::SetEcho(false);
    bool gles = false;
    const char* screenshot = nullptr;
    int level = kLevels[0];
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gles") == 0) gles = true;
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshot = argv[i + 1];
        if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc) level = std::atoi(argv[i + 1]);
    }
    if (screenshot) return Screenshot(screenshot, gles, level);

    // Per context and level the floor first: the game's benchmark reads its median for the ratio.
    for (bool context : {false, true}) {
        for (int tower : kLevels) {
            std::string suffix = std::string("/") + ContextName(context) + "/" + std::to_string(tower);
            benchmark::RegisterBenchmark(("BM_FloorFrame" + suffix).c_str(), BM_FloorFrame, context, tower)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_GameFrame" + suffix).c_str(), BM_GameFrame, context, tower)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    currentRig.reset();
    for (const auto& [key, game] : gameMs) {
        if (floorMs.count(key))
            std::printf("%-5s level %d: floor %.1f ms, game frame %.1f ms, ratio %.2f\n", ContextName(key.first),
                        key.second, floorMs[key], game, game / floorMs[key]);
    }
    return 0;
}
