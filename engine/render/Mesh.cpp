/*
 * Fits the bounds to the vertex positions; a mesh without any gets a zero box.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = glm::vec3(0.0f);
        return;
    }
    // Starting from a real vertex keeps the origin out of the box.
    boundsMin = boundsMax = positions.front();
    for (const glm::vec3& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

}  // namespace engine
