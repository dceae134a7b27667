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
    // Each height once: a world position walks the parents, too dear for every comparison.
    std::vector<std::pair<float, Rotate*>> byHeight;
    byHeight.reserve(spinners.size());
    for (Rotate* spinner : spinners) byHeight.emplace_back(spinner->transform().position().y, spinner);
    // A tower built bottom to top is in order already.
    auto lower = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(byHeight.begin(), byHeight.end(), lower)) std::stable_sort(byHeight.begin(), byHeight.end(), lower);
    heights.clear();
    for (size_t i = 0; i < byHeight.size(); ++i) {
        heights.push_back(byHeight[i].first);
        spinners[i] = byHeight[i].second;
    }
}

void SpinBand::LateUpdate() {
    if (!collected) Collect();
    float y = transform().position().y;
    while (end < spinners.size() && heights[end] <= y + above) spinners[end++]->SetEnabled(true);
    while (first < end && heights[first] < y - below) spinners[first++]->SetEnabled(false);
}
