// A drag turns a tower: platforms stacked on a pole under one holder object, and a part that
// turns the holder about the vertical axis by the pointer's whole sideways drag since the press,
// as the game turns its tower. The holder carries a kinematic rigid body, so the platforms'
// colliders join its shape and turn with it as one body.
//
//   example_drag_tower            headless: a scripted drag 400 pixels to the right and 100 back
//   example_drag_tower --window   in a window: drag with the mouse or a finger
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "examples/ExampleRun.h"

using namespace engine;

namespace {

constexpr int kPlatforms = 8;
constexpr float kSpacing = 1.2f;

// Turns its object while the pointer is held: the turn it had at the press, plus the sideways
// distance from the press point. Set from the whole drag each frame rather than added up from
// each frame's move, the turn never drifts with the frame rate, and a finger brought back to
// where it went down brings the tower back to where it was. A drag across the whole screen's
// width is `degreesPerScreen`, so the feel is the same on every screen size.
class DragToTurn : public Component {
public:
    float degreesPerScreen = 360.0f;

    void Update() override {
        glm::vec2 pointer = Input::mousePosition();
        if (Input::GetMouseButtonDown(0)) {
            pressedAt_ = pointer;
            turnAtPress_ = transform().eulerAngles();
        } else if (Input::GetMouseButton(0)) {
            // Dragging right turns the tower to smaller angles, as the game's own drag does.
            float degrees = (pressedAt_.x - pointer.x) / static_cast<float>(Screen::width()) * degreesPerScreen;
            transform().SetEulerAngles(turnAtPress_ + glm::vec3(0.0f, degrees, 0.0f));
        }
    }

private:
    glm::vec2 pressedAt_{0.0f};
    glm::vec3 turnAtPress_{0.0f};
};

GameObject* tower = nullptr;

void AddLooks(GameObject* object, MeshPtr mesh, Color color) {
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->material().SetColor("_Color", color);
}

void BuildScene() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().localPosition = {0.0f, 6.0f, -12.0f};
    camera->transform().LookAt({0.0f, 4.0f, 0.0f});
    camera->AddComponent<Camera>()->backgroundColor = Rgb(30, 60, 90);

    tower = GameObject::Create("Tower");
    tower->AddComponent<Rigidbody>()->SetKinematic(true);
    tower->AddComponent<DragToTurn>();

    GameObject* pole = GameObject::Create("Pole", &tower->transform());
    AddLooks(pole, Meshes::Cylinder(0.3f, kPlatforms * kSpacing), Rgb(240, 240, 250));

    // Each platform sits off the axis and a step further round than the one below: a spiral.
    for (int i = 0; i < kPlatforms; ++i) {
        GameObject* step = GameObject::Create("Platform", &tower->transform());
        float angle = glm::radians(45.0f * static_cast<float>(i));
        step->transform().localPosition = {1.2f * std::sin(angle), static_cast<float>(i) * kSpacing, 1.2f * std::cos(angle)};
        step->transform().SetLocalEulerAngles({0.0f, 45.0f * static_cast<float>(i), 0.0f});
        step->AddComponent<BoxCollider>()->size = {1.6f, 0.3f, 1.6f};
        AddLooks(step, Meshes::Box({1.6f, 0.3f, 1.6f}), Rgb(90 + 20 * i, 200, 255 - 20 * i));
    }
}

// Headless: press at the middle half a second in, move right 10 pixels a frame for 40 frames,
// back left for 10, release.
void ScriptedDrag() {
    const glm::vec2 start{Screen::width() * 0.5f, Screen::height() * 0.5f};
    long long frame = Time::frameCount - 30;
    float x = 10.0f * static_cast<float>(frame <= 40 ? frame : 80 - frame);
    if (frame == 0) Input::InjectPointerDown(start);
    if (frame >= 1 && frame <= 50) Input::InjectPointerMove(start + glm::vec2(x, 0.0f));
    if (frame == 51) Input::InjectPointerUp(start + glm::vec2(300.0f, 0.0f));
}

}  // namespace

int main(int argc, char** argv) {
    example::Run run = example::ParseRun(argc, argv);
    Engine engine;
    SceneManager::Register("DragTower", 0, BuildScene);
    return example::Play(engine, run, 2.0, run.window ? std::function<void()>() : ScriptedDrag, [] {
        float turned = tower->transform().localEulerAngles().y;
        // 300 of 1080 pixels to the right in all: a turn of 100 degrees to the left, 260 read back.
        float expected = 360.0f - 300.0f / static_cast<float>(Screen::width()) * 360.0f;
        std::printf("the tower turned to %.1f degrees (expected %.1f)\n", turned, expected);
        return std::abs(turned - expected) < 0.1f;
    });
}
