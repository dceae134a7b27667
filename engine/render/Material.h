#pragma once
// A material: named colour properties ("_Color" is the main one) and how it is shaded.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Color.h"

namespace engine {

enum class Shading { Lit, Unlit };

class Material {
public:
    explicit Material(std::string name = "Material", Color color = Colors::white) : name(std::move(name)) {
        colors_["_Color"] = color;
    }

    std::string name;
    Shading shading = Shading::Lit;
    float rim = 0.0f;        // strength of the rim light
    std::string pattern;     // a procedural surface pattern the renderer knows ("face_happy", ...)

    Color color() const { return GetColor("_Color"); }
    Color GetColor(const std::string& property) const;
    void SetColor(const std::string& property, Color value) { colors_[property] = value; }

private:
    std::map<std::string, Color> colors_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
