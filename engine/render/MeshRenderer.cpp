#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> all;
    return all;
}
}  // namespace

MeshRenderer::MeshRenderer() { Registry().push_back(this); }

MeshRenderer::~MeshRenderer() { std::erase(Registry(), this); }

const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry(); }

Material& MeshRenderer::material() {
    if (!ownsInstance_) {
        material_ = std::make_shared<Material>(*material_);
        material_->name += " (Instance)";
        ownsInstance_ = true;
    }
    return *material_;
}

void MeshRenderer::SetMaterial(MaterialPtr material) {
    material_ = std::move(material);
    ownsInstance_ = false;
}

}  // namespace engine
