#pragma once
// Shows a mesh with a material. material() is this renderer's own instance: changing it never
// changes another renderer that shared the same material.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InstanceList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component, public InstanceList<MeshRenderer> {
public:

    MeshPtr mesh;
    // Drawn after the rest of the world, over it, while still hiding its own far side (the
    // player's egg passing through the platform above it).
    bool drawOnTop = false;

    // The renderer's own material (copied from the shared one on first use).
    Material& material();
    // Shows `material` as it is, shared with whoever else holds it.
    void SetMaterial(MaterialPtr material);
    const MaterialPtr& sharedMaterial() const { return material_; }

    // Every renderer that exists, in creation order (the windowed renderer walks it each frame
    // without searching the scenes or allocating).

private:
    // The plain white material every renderer starts with, shared until material() copies it
    // (most renderers are handed a material at once, so a fresh default each was made to be freed).
    static const MaterialPtr& DefaultMaterial();

    MaterialPtr material_ = DefaultMaterial();
    bool ownsInstance_ = false;
};

}  // namespace engine
