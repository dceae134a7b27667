#include "game/level/SpinBand.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/level/Rotate.h"

// The tower is built in the scene's first frame, before any LateUpdate.
void SpinBand::Collect() {
    collected = true;
    for (Rotate* spinner : engine::Engine::Current().FindObjectsOfType<Rotate>(true)) {
        for (engine::Transform* t = &spinner->transform(); t; t = t->parent()) {
            if (&t->gameObject() != levelHolder) continue;
            spinners.push_back(spinner);
            spinner->SetEnabled(false);
            break;
        }
    }
    std::sort(spinners.begin(), spinners.end(),
              [](Rotate* a, Rotate* b) { return a->transform().position().y < b->transform().position().y; });
}

void SpinBand::LateUpdate() {
    if (!collected) Collect();
    float y = transform().position().y;
    auto height = [this](size_t i) { return spinners[i]->transform().position().y; };
    while (end < spinners.size() && height(end) <= y + above) spinners[end++]->SetEnabled(true);
    while (first < end && height(first) < y - below) spinners[first++]->SetEnabled(false);
}
