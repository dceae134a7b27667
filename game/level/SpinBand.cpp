#include "game/level/SpinBand.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/level/Rotate.h"

namespace {
// A storey gives its spinners when its foot is this far above the band's top: a spinner stands
// within a few units of its storey's foot, so it is in the list before the band reaches it.
constexpr float kGatherAhead = 10.0f;
}  // namespace

// The tower is built in the scene's first frame, before any LateUpdate. Every spinner below the
// holder stands still until the band reaches it.
void SpinBand::Collect() {
    collected = true;
    for (Rotate* spinner : engine::Engine::Current().FindObjectsOfType<Rotate>(true)) {
        for (engine::Transform* t = &spinner->transform(); t; t = t->parent()) {
            if (&t->gameObject() != levelHolder) continue;
            spinner->SetEnabled(false);
            break;
        }
    }
    // Each height once: a world position walks the parents, too dear for every comparison.
    for (engine::Transform* child : levelHolder->transform().children()) storeys.emplace_back(child->position().y, child);
    // A tower built bottom to top is in order already.
    auto lower = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(storeys.begin(), storeys.end(), lower)) std::stable_sort(storeys.begin(), storeys.end(), lower);
}

// The storey's spinners join the list at their heights, among those the band has not reached.
void SpinBand::Gather(engine::Transform& storey) {
    found.clear();
    storey.gameObject().GetComponentsInChildren<Rotate>(found, true);
    for (Rotate* spinner : found) {
        float y = spinner->transform().position().y;
        auto at = std::upper_bound(heights.begin() + static_cast<long>(end), heights.end(), y);
        spinners.insert(spinners.begin() + (at - heights.begin()), spinner);
        heights.insert(at, y);
    }
}

void SpinBand::LateUpdate() {
    if (!collected) Collect();
    float y = transform().position().y;
    while (gathered < storeys.size() && storeys[gathered].first <= y + above + kGatherAhead) Gather(*storeys[gathered++].second);
    while (end < spinners.size() && heights[end] <= y + above) spinners[end++]->SetEnabled(true);
    while (first < end && heights[first] < y - below) spinners[first++]->SetEnabled(false);
}
