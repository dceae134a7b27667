// The windowed game's frame on the largest level stand-in against the floor: a bare loop that
// draws the same meshes with the same shader and nothing else, in the same window and run.
// Mesa's rasteriser dominates both, so the ratio shows what our renderer, UI and effects add.
//
//   render_bench                         the two benchmarks (offscreen unless SDL_VIDEODRIVER says)
//   render_bench --demo-screenshot FILE  writes a picture of the demo scene instead
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <vector>

#include "TowerScene.h"
#include "engine/window/WindowDriver.h"
#include "engine/window/WindowedGame.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;
using gl::api;

namespace {

constexpr int kWidth = 720, kHeight = 1280;
constexpr int kFrames = 240, kWarmupFrames = 30;

// One engine and one window shared by both benchmarks, so they run under the same conditions.
struct Rig {
    Engine engine;
    WindowedGame game{engine};
    bool ok = false;
    std::string error;
    double floorMedianMs = 0.0;

    Rig() {
        bench::RegisterTowerScene(false);
        engine.LoadSceneNow(0);
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.vsync = false;
        options.mute = true;
        ok = game.Open(options, error);
        for (int i = 0; ok && i < kWarmupFrames; ++i) game.Frame();
    }
    static Rig& Get() {
        static auto rig = std::make_unique<Rig>();
        return *rig;
    }
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

using Clock = std::chrono::steady_clock;

void BM_FloorFrame(benchmark::State& state) {
    Rig& rig = Rig::Get();
    if (!rig.ok) {
        state.SkipWithError(("no window: " + rig.error).c_str());
        return;
    }
    SceneRenderer& renderer = rig.game.sceneRenderer();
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
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->mesh || !r->isActiveAndEnabled()) continue;
        glm::mat4 model = r->transform().localToWorldMatrix();
        const Material& m = *r->sharedMaterial();
        draws.push_back({&renderer.Upload(r->mesh), model, glm::transpose(glm::inverse(glm::mat3(model))), m.color(),
                         m.shading == Shading::Unlit, SceneRenderer::PatternCode(m.pattern), m.rim});
    }
    Camera* camera = Camera::main();
    glm::mat4 viewProjection = SceneRenderer::ProjectionMatrix(*camera, static_cast<float>(kWidth) / kHeight) *
                               SceneRenderer::ViewMatrix(*camera);
    const Transform& ct = camera->transform();
    glm::vec3 eye = ct.position(), key = glm::normalize(ct.right() * 0.45f + ct.up() * 0.8f - ct.forward() * 0.4f);
    Color bg = camera->backgroundColor;

    std::vector<double> times;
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
        rig.game.window().Swap();
        api.Finish();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1e3);
    }
    api.DeleteProgram(program.id);
    rig.floorMedianMs = Median(times);
    state.counters["median_ms"] = rig.floorMedianMs;
    state.counters["draws"] = static_cast<double>(draws.size());
}

void BM_GameFrame(benchmark::State& state) {
    Rig& rig = Rig::Get();
    if (!rig.ok) {
        state.SkipWithError(("no window: " + rig.error).c_str());
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        auto start = Clock::now();
        rig.game.Frame();
        api.Finish();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1e3);
    }
    const SceneRenderer::Stats& stats = rig.game.sceneRenderer().stats();
    double median = Median(times);
    state.counters["median_ms"] = median;
    state.counters["floor_ms"] = rig.floorMedianMs;
    state.counters["ratio"] = rig.floorMedianMs > 0.0 ? median / rig.floorMedianMs : 0.0;
    state.counters["draws"] = stats.drawCalls;
    state.counters["culled"] = stats.culled;
    state.counters["particles"] = stats.particles;
}

// The floor first: the game's benchmark reads its median for the ratio.
BENCHMARK(BM_FloorFrame)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrame)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

int DemoScreenshot(const char* path) {
    Engine engine;
    bench::RegisterTowerScene(true);
    engine.LoadSceneNow(0);
    WindowOptions options;
    options.screenshotPath = path;
    options.seconds = 0.5f;
    options.fixedStep = 1.0f / 60.0f;
    options.mute = true;
    return RunWindowed(engine, options);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Debug::SetEcho(false);
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--demo-screenshot") == 0) return DemoScreenshot(argv[i + 1]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
