/*
 * Copies the material on the first material() call and reuses that copy until SetMaterial shares
 * another.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace engine {

const MaterialPtr& MeshRenderer::DefaultMaterial() {
    static const MaterialPtr material = std::make_shared<Material>();
    return material;
}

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
    // The next material() call copies again, so edits made through it never reach the shared
    // material.
    ownsInstance_ = false;
}

}  // namespace engine
