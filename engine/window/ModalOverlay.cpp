#include "engine/window/ModalOverlay.h"

#include <utility>

#include "engine/core/CallbackList.h"

namespace engine {
namespace {
CallbackList<bool()> overlays;
}  // namespace

int ModalOverlays::Add(Draw draw) { return overlays.Add(std::move(draw)); }

void ModalOverlays::Remove(int id) { overlays.Remove(id); }

bool ModalOverlays::DrawAll() {
    bool up = false;
    // An overlay may add or remove overlays while it draws: one added is drawn this frame, one
    // removed before its turn is not.
    overlays.ForEachLive([&](const Draw& draw) { up = draw() || up; });
    return up;
}

}  // namespace engine
