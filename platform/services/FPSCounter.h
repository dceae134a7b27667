#pragma once
// Debug overlay: the frame rate measured over windows of just over half a second, in a box in
// the top-left corner sized from the screen's longer side.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/GUI.h"
#include "engine/ui/RectTransform.h"

namespace DorvPlatform::Utils {

class FPSCounter : public engine::Component {
public:
    int screenLongSide = 0;
    engine::Rect boxRect;
    engine::GUIStyle style;
    int frameCount = 0;
    float elapsedTime = 0.0f;
    double frameRate = 0.0;  // one decimal

    void Awake() override { UpdateUISize(); }
    // Counts the frame; past 0.5 s the window's rate is taken and the layout follows a resize.
    void Update() override;
    void OnGUI() override;

    // " 60.8fps": the rate in the shortest decimal form.
    std::string LabelText() const;

private:
    void UpdateUISize();
};

// Holds a wanted frame rate; nothing applies it (the engine keeps its own pacing).
class SetFps : public engine::Component {
public:
    int fps = 60;
    void Start() override {}
};

}  // namespace DorvPlatform::Utils
