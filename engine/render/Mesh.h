#pragma once
// Triangle meshes built in code, shared by every renderer that shows them.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Mesh {
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<uint32_t> indices;  // triangles
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
    void RecalculateBounds();
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace engine
