// A scene built from a template, loaded and played by a script, and its trace read back: the
// game's scenario tests (tests/scenarios) in small.
//
// The "Yard" scene holds a platform and a button; each press of the button drops a ball, a fresh
// copy of the scene's "Ball" template, that logs its bounces. The script loads the scene from the
// title, waits for it, presses the button, waits in the trace for the first ball's bounce, presses again and
// waits for the second ball's second bounce. The run writes the trace as JSON lines; read back,
// it must hold the expected lines in that order.
//
//   example_scripted_scene                        headless, the script below, the trace in a temp file
//   example_scripted_scene --script FILE          another script (docs/scripting.md has the commands)
//   example_scripted_scene --trace FILE           the trace there (kept after the run)
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/app/Script.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// One command a line; `until` waits for a trace line with these fields (60 s at most by default).
// A scene loads at the end of its frame: the press waits for it.
const char* const kScript = R"({"wait": 0.5}
{"load_scene": "Yard"}
{"until": {"event": "scene_loaded", "name": "Yard"}, "timeout": 1}
{"press": "DropButton"}
{"until": {"event": "log", "text": "Ball 1 bounce 1"}, "timeout": 5}
{"press": "DropButton"}
{"until": {"event": "log", "text": "Ball 2 bounce 2"}, "timeout": 5}
)";

// What the trace must hold, in this order (other lines may come between).
struct Expected {
    const char* event;
    const char* field;
    const char* value;
};
const Expected kExpected[] = {
    {"scene_loaded", "name", "Title"},   {"scene_loaded", "name", "Yard"}, {"ui_text", "text", "Dropped 1"},
    {"log", "text", "Ball 1 bounce 1"}, {"ui_text", "text", "Dropped 2"}, {"log", "text", "Ball 2 bounce 1"},
    {"log", "text", "Ball 2 bounce 2"},
};

int dropped = 0;  // balls dropped so far

// Sends its ball back up each time it touches the platform, and logs the bounce.
class Bouncer : public Component {
public:
    void OnTriggerEnter(Collider& other) override {
        if (!other.gameObject().CompareTag("Platform")) return;
        GetComponent<Rigidbody>()->SetVelocity({0.0f, 5.0f, 0.0f});
        Debug::Log(gameObject().name + " bounce " + std::to_string(++bounces_));
    }

private:
    int bounces_ = 0;
};

// The template's builder: a fresh ball each time it is copied into the scene.
GameObject* BuildBall() {
    GameObject* ball = GameObject::Create("Ball");
    ball->AddComponent<Rigidbody>();
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->radius = 0.4f;
    sphere->isTrigger = true;  // it reports touches without pushing
    ball->AddComponent<Bouncer>();
    auto* looks = ball->AddComponent<MeshRenderer>();
    looks->mesh = Meshes::Sphere(0.4f);
    looks->material().SetColor("_Color", Rgb(250, 210, 90));
    return ball;
}

void AddCamera() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().localPosition = {0.0f, 2.0f, -8.0f};
    camera->AddComponent<Camera>()->backgroundColor = Rgb(40, 44, 80);
}

void BuildTitle() { AddCamera(); }

void BuildYard() {
    AddCamera();
    // Templates made here live as long as the scene.
    const Template* ballTemplate =
        SceneManager::GetActiveScene().AddTemplate(std::make_unique<Template>("Ball", BuildBall));

    GameObject* platform = GameObject::Create("Platform");
    platform->tag = "Platform";
    platform->transform().localPosition = {0.0f, -0.25f, 0.0f};
    platform->AddComponent<BoxCollider>()->size = {6.0f, 0.5f, 6.0f};
    auto* looks = platform->AddComponent<MeshRenderer>();
    looks->mesh = Meshes::Box({6.0f, 0.5f, 6.0f});
    looks->material().SetColor("_Color", Rgb(120, 200, 140));

    // The button the script presses by its object's name; its label is traced as it changes.
    GameObject* button = GameObject::Create("DropButton");
    auto* rect = button->AddComponent<RectTransform>();
    rect->anchor = {0.5f, 0.85f};
    rect->sizeDelta = {600.0f, 160.0f};
    auto* image = button->AddComponent<Image>();
    image->color = Rgb(255, 120, 90);
    image->raycastTarget = true;
    GameObject* label = GameObject::Create("DropLabel", &button->transform());
    label->AddComponent<RectTransform>()->sizeDelta = rect->sizeDelta;
    auto* text = label->AddComponent<Text>();
    text->SetText("Drop a ball");
    text->fontSize = 48;
    button->AddComponent<Button>()->AddListener([ballTemplate, text] {
        GameObject* ball = Instantiate(*ballTemplate, {0.0f, 2.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        ball->name = "Ball " + std::to_string(++dropped);
        text->SetText("Dropped " + std::to_string(dropped));
    });
}

// Reads the trace back and looks for the expected lines in order; true when all are there.
bool TraceHoldsTheExpectedLines(const std::string& path) {
    std::ifstream file(path);
    size_t found = 0;
    for (std::string line; found < std::size(kExpected) && std::getline(file, line);) {
        nlohmann::json fields = nlohmann::json::parse(line, nullptr, false);
        const Expected& wanted = kExpected[found];
        if (fields.is_discarded() || fields.value("event", "") != wanted.event) continue;
        if (fields.value(wanted.field, "") != wanted.value) continue;
        std::printf("t %6.3f  frame %4lld  %s %s\n", fields["t"].get<double>(), fields["frame"].get<long long>(),
                    wanted.event, wanted.value);
        ++found;
    }
    if (found == std::size(kExpected)) return true;
    std::printf("the trace lacks %s with %s \"%s\" (or has it out of order)\n", kExpected[found].event,
                kExpected[found].field, kExpected[found].value);
    return false;
}

bool ReadOptions(int argc, char** argv, std::string& scriptPath, std::string& tracePath) {
    for (int i = 1; i < argc; i += 2) {
        std::string option = argv[i];
        if (i + 1 == argc) return false;
        if (option == "--script") scriptPath = argv[i + 1];
        else if (option == "--trace") tracePath = argv[i + 1];
        else return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scriptPath, tracePath;
    if (!ReadOptions(argc, argv, scriptPath, tracePath)) {
        std::fprintf(stderr, "usage: %s [--script FILE] [--trace FILE]\n", argv[0]);
        return 2;
    }
    bool keepTrace = !tracePath.empty();
    if (!keepTrace) {
        tracePath = (std::filesystem::temp_directory_path() /
                     ("example_scripted_scene." + std::to_string(getpid()) + ".jsonl")).string();
    }

    Engine engine;
    SceneManager::Register("Title", 0, BuildTitle);
    SceneManager::Register("Yard", 1, BuildYard);
    // After the scenes: a load_scene names one of them, and the script is checked as it loads.
    std::string error;
    std::optional<Script> script = scriptPath.empty() ? Script::Parse(kScript, error) : Script::Load(scriptPath, error);
    if (!script) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (!Trace::Open(tracePath)) {
        std::fprintf(stderr, "cannot write the trace %s\n", tracePath.c_str());
        return 2;
    }

    engine.LoadSceneNow(0);
    HeadlessOptions options;
    options.script = std::move(script);  // the run ends with the script
    HeadlessResult result = RunHeadless(engine, options);
    Trace::Close();
    if (result.exitCode != 0) std::printf("the script stopped: %s\n", result.message.c_str());
    bool asExpected = result.exitCode == 0 && TraceHoldsTheExpectedLines(tracePath);
    if (!keepTrace) std::filesystem::remove(tracePath);
    if (result.exitCode != 0) return result.exitCode;
    return asExpected ? 0 : 1;
}
