#include "game/level/PlusNumber.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace {
// The best platform the last plus of this attempt counted from; lives on the controller's
// object, so a new attempt starts from nothing.
class PlusTally : public engine::Component {
public:
    int best = 0;
};

// Bars of the digits 0 to 9: top, top right, bottom right, bottom, bottom left, top left, middle.
constexpr unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
}  // namespace

int PlusNumber::ClimbGain(int bestPlatformIndex, engine::GameObject& controllerObject) {
    auto* tally = controllerObject.GetComponent<PlusTally>();
    if (!tally) tally = controllerObject.AddComponent<PlusTally>();
    int gain = std::max(1, bestPlatformIndex - tally->best);
    tally->best = std::max(tally->best, bestPlatformIndex);
    return gain;
}

void PlusNumber::Count(int bestPlatformIndex, engine::GameObject& controllerObject) {
    shown = ClimbGain(bestPlatformIndex, controllerObject);
}

void PlusNumber::Start() {
    if (shown == 0) return;
    std::string digits = std::to_string(shown);
    for (size_t i = 0; i < digits.size(); ++i)
        BuildDigit(digits[i], firstDigitX + static_cast<float>(i) * (digitWidth + digitGap));
}

void PlusNumber::BuildDigit(char digit, float x) {
    // The plus turns its forward axis to the camera, which puts its own +x on the viewer's left:
    // the digits are laid out along -x, each mirrored, so they read the right way round.
    const float w = -digitWidth * 0.5f, h = digitHeight * 0.5f;
    // Each bar's centre and whether it lies across, in the order of kSegments' bits.
    const struct {
        float x, y;
        bool across;
    } bars[7] = {{0, h, true}, {w, h * 0.5f, false}, {w, -h * 0.5f, false}, {0, -h, true},
                 {-w, -h * 0.5f, false}, {-w, h * 0.5f, false}, {0, 0, true}};
    auto addBar = [&](float barX, float barY, float turn, float length) {
        engine::GameObject* object = engine::GameObject::Create("DigitBar", &transform());
        object->transform().localPosition = {-x + barX, barY, 0.0f};
        if (turn != 0.0f) object->transform().SetLocalEulerAngles({0.0f, 0.0f, turn});
        object->transform().localScale = {1.0f, length, 1.0f};
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->mesh = segment;
        renderer->SetMaterial(material);
    };
    if (digit == '1') {
        // A bar digit's one is a lone stroke that reads as "|": this one has its flag and its
        // foot, in the middle of its cell. The flag leans down to the viewer's left (+x here).
        addBar(0.0f, h * 0.5f, 0.0f, 1.0f);
        addBar(0.0f, -h * 0.5f, 0.0f, 1.0f);
        addBar(-w * 0.55f, h * 0.72f, 45.0f, 0.6f);
        addBar(0.0f, -h, 90.0f, 0.8f);
        return;
    }
    unsigned char mask = kSegments[digit - '0'];
    for (int bar = 0; bar < 7; ++bar) {
        if (!(mask & (1 << bar))) continue;
        addBar(bars[bar].x, bars[bar].y, bars[bar].across ? 90.0f : 0.0f, 1.0f);
    }
}
