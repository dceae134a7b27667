/*
 * Registers a small scene that exercises the engine: coroutines and delayed calls, trigger
 * contacts, rendering and a button. BuildDemo is handed to SceneManager as the scene's builder and
 * creates the objects, whose components then work on their own and report through the log.
 */
#include "app/DemoScene.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/scenes/UiBuilders.h"

using namespace engine;

namespace {

// Counts seconds in a routine and says hello through a delayed call.
class Ticker : public Component {
public:
    void Start() override {
        StartCoroutine(Count());
        Invoke(&Ticker::Hello, 2.0f);
    }

private:
    Routine Count() {
        for (int tick = 1;; ++tick) {
            // The wait hands control back to the engine; without it this endless loop would never
            // return.
            co_await WaitForSeconds(1.0f);
            Debug::Log("Tick " + std::to_string(tick));
        }
    }
    void Hello() { Debug::Log("Delayed hello"); }
};

// Sends the ball back up whenever it touches the floor from above.
class Bouncer : public Component {
public:
    void OnTriggerEnter(Collider& other) override {
        Debug::Log("Ball touched " + other.gameObject().name);
        // The ball's collider is a trigger, which reports contact but does not push back, so this
        // upward velocity is what keeps the ball from falling through the floor.
        GetComponent<Rigidbody>()->SetVelocity({0.0f, 6.0f, 0.0f});
    }
};

class ClickCounter : public Component {
public:
    Text* label = nullptr;
    int clicks = 0;
    void Awake() override {
        // label may still be null when Awake runs, as BuildDemo sets it after AddComponent
        // returns; only the click handler reads it.
        GetComponent<Button>()->AddListener([this] {
            ++clicks;
            label->SetText("Clicked " + std::to_string(clicks));
            Debug::Log("Button clicked");
        });
    }
};

void BuildDemo() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().localPosition = {0.0f, 2.0f, -8.0f};
    camera->AddComponent<Camera>()->backgroundColor = Rgb(40, 44, 80);

    GameObject* floor = GameObject::Create("Floor");
    // The box is 0.5 high and centred at -0.25, so its top lies at y = 0; the ball, radius 0.5,
    // touches it when its centre reaches 0.5.
    floor->transform().localPosition = {0.0f, -0.25f, 0.0f};
    floor->AddComponent<BoxCollider>()->size = {6.0f, 0.5f, 6.0f};
    auto* floorRenderer = floor->AddComponent<MeshRenderer>();
    floorRenderer->mesh = Meshes::Box({6.0f, 0.5f, 6.0f});
    floorRenderer->material().SetColor("_Color", Rgb(120, 200, 140));

    GameObject* ball = GameObject::Create("Ball");
    ball->transform().localPosition = {0.0f, 3.0f, 0.0f};
    ball->AddComponent<Rigidbody>();
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->radius = 0.5f;
    sphere->isTrigger = true;
    ball->AddComponent<Bouncer>();
    auto* ballRenderer = ball->AddComponent<MeshRenderer>();
    ballRenderer->mesh = Meshes::Sphere(0.5f);
    ballRenderer->material().SetColor("_Color", Rgb(250, 210, 90));

    GameObject::Create("Ticker")->AddComponent<Ticker>();

    GameObject* button = UiBuilders::AddButton("DemoButton", nullptr, {0.5f, 0.85f}, {0.0f, 0.0f}, {600.0f, 160.0f},
                                               "Tap me", 48, Rgb(255, 120, 90), nullptr);
    // Relies on AddButton putting the text object first among the button's children.
    Text* text = button->transform().children()[0]->gameObject().GetComponent<Text>();
    button->AddComponent<ClickCounter>()->label = text;
}
}  // namespace

void RegisterDemoScene(int buildIndex) { SceneManager::Register("Demo", buildIndex, BuildDemo); }
