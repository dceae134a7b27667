// A body bounces on a platform: a rigid body with a trigger sphere falls under gravity, and a part
// on it sends it back up each time it touches the platform. Beside it, the engine's other basics:
// a routine that counts seconds, a delayed call, and a UI button that counts its clicks.
//
//   example_bounce             headless for four game seconds; the button is tapped once
//   example_bounce --window    in a window: watch the ball, tap the button
#include <cstdio>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "examples/ExampleRun.h"

using namespace engine;

namespace {

int bounces = 0;
int clicks = 0;
GameObject* tapMe = nullptr;  // the button, for the headless tap

// Sends the ball straight up whenever its trigger begins to touch the platform.
class Bouncer : public Component {
public:
    float speed = 6.0f;
    void OnTriggerEnter(Collider& other) override {
        if (!other.gameObject().CompareTag("Platform")) return;
        ++bounces;
        GetComponent<Rigidbody>()->SetVelocity({0.0f, speed, 0.0f});
        Debug::Log("Bounce " + std::to_string(bounces) + " at " + std::to_string(Time::time) + " s");
    }
};

// A routine that counts whole seconds, and a call made once, two seconds after the start.
class Ticker : public Component {
public:
    void Start() override {
        StartCoroutine(Count());
        Invoke(&Ticker::Hello, 2.0f);
    }

private:
    Routine Count() {
        for (int tick = 1;; ++tick) {
            co_await WaitForSeconds(1.0f);
            Debug::Log("Tick " + std::to_string(tick));
        }
    }
    void Hello() { Debug::Log("Delayed hello"); }
};

GameObject* Box(const char* name, glm::vec3 position, glm::vec3 size, Color color) {
    GameObject* box = GameObject::Create(name);
    box->transform().localPosition = position;
    auto* renderer = box->AddComponent<MeshRenderer>();
    renderer->mesh = Meshes::Box(size);
    renderer->material().SetColor("_Color", color);
    return box;
}

// A button laid out in the portrait reference resolution: an image, a label, click listeners.
GameObject* AddButton(const char* text, glm::vec2 anchor, glm::vec2 size) {
    GameObject* button = GameObject::Create("Button");
    auto* rect = button->AddComponent<RectTransform>();
    rect->anchor = anchor;
    rect->sizeDelta = size;
    auto* image = button->AddComponent<Image>();
    image->shape = ImageShape::RoundedRectangle;
    image->cornerRadius = 40.0f;
    image->color = Rgb(255, 120, 90);
    image->raycastTarget = true;
    button->AddComponent<Button>();

    GameObject* label = GameObject::Create("Label", &button->transform());
    label->AddComponent<RectTransform>()->sizeDelta = size;
    auto* words = label->AddComponent<Text>();
    words->SetText(text);
    words->fontSize = 48;
    words->bold = true;
    return button;
}

void BuildScene() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().localPosition = {0.0f, 2.0f, -8.0f};
    camera->AddComponent<Camera>()->backgroundColor = Rgb(40, 44, 80);

    // A static platform: a collider with no rigid body above it never moves.
    GameObject* platform = Box("Platform", {0.0f, -0.25f, 0.0f}, {6.0f, 0.5f, 6.0f}, Rgb(120, 200, 140));
    platform->tag = "Platform";
    platform->AddComponent<BoxCollider>()->size = {6.0f, 0.5f, 6.0f};

    // The ball: gravity from its rigid body, a trigger sphere that reports touches without pushing.
    GameObject* ball = GameObject::Create("Ball");
    ball->transform().localPosition = {0.0f, 3.0f, 0.0f};
    ball->AddComponent<Rigidbody>();
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->radius = 0.5f;
    sphere->isTrigger = true;
    ball->AddComponent<Bouncer>();
    auto* looks = ball->AddComponent<MeshRenderer>();
    looks->mesh = Meshes::Sphere(0.5f);
    looks->material().SetColor("_Color", Rgb(250, 210, 90));

    GameObject::Create("Ticker")->AddComponent<Ticker>();

    tapMe = AddButton("Tap me", {0.5f, 0.85f}, {600.0f, 160.0f});
    Text* label = tapMe->transform().children()[0]->gameObject().GetComponent<Text>();
    tapMe->GetComponent<Button>()->AddListener([label] {
        ++clicks;
        label->SetText("Clicked " + std::to_string(clicks));
    });
}

// Headless, a tap on the button one second in: down in one frame, up in the next.
void TapTheButtonOnce() {
    const glm::vec2 centre = ScreenRectOf(*tapMe).center();
    if (Time::frameCount == 60) Input::InjectPointerDown(centre);
    if (Time::frameCount == 61) Input::InjectPointerUp(centre);
}

}  // namespace

int main(int argc, char** argv) {
    example::Run run = example::ParseRun(argc, argv);
    Engine engine;
    SceneManager::Register("Bounce", 0, BuildScene);
    return example::Play(engine, run, 4.0, run.window ? std::function<void()>() : TapTheButtonOnce, [] {
        std::printf("bounces %d, clicks %d\n", bounces, clicks);
        // Dropped from 3 m, the ball lands within a second and then about once a second.
        return bounces >= 3 && clicks == 1;
    });
}
