#include "engine/window/ModalOverlay.h"

#include <utility>
#include <vector>

namespace engine {
namespace {
struct Entry {
    int id;
    ModalOverlays::Draw draw;
};
std::vector<Entry> overlays;
int nextId = 0;
}  // namespace

int ModalOverlays::Add(Draw draw) {
    overlays.push_back({++nextId, std::move(draw)});
    return nextId;
}

void ModalOverlays::Remove(int id) {
    std::erase_if(overlays, [id](const Entry& e) { return e.id == id; });
}

bool ModalOverlays::DrawAll() {
    bool up = false;
    // By index: an overlay may add or remove overlays while it draws.
    for (size_t i = 0; i < overlays.size(); ++i) {
        Draw draw = overlays[i].draw;
        up = draw() || up;
    }
    return up;
}

}  // namespace engine
