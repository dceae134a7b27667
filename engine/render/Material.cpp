/*
 * Looks up a colour by name, giving white for one never set.
 */
#include "engine/render/Material.h"

namespace engine {

Color Material::GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Colors::white : it->second;
}

}  // namespace engine
