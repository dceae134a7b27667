/*
 * Builds each hat as a small tree of objects: a root that carries the id and price, with coloured
 * pieces cut from primitive meshes hung under it. The builders draw on one shared set of meshes
 * and keep their materials in function statics, so a second copy of a hat makes new objects but no
 * new mesh or material. A table pairs shop names with builders, and the last function wraps each
 * row in a template for the scene.
 */
#include "game/scenes/HatTemplates.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "game/level/Rotate.h"
#include "game/shop/PlayerHat.h"

using namespace engine;

// Hats are modelled in the anchor's space: y up from where the hat meets the shell (the egg is
// about 0.2 wide there), +z toward the egg's face.
namespace {

// Some meshes serve several hats: the dome is in the cap, the helmet and the beanie, the brim in
// the top hat and the wizard hat. The builders' offsets are tuned to these sizes, so check each
// user after a change.
struct HatMeshes {
    MeshPtr dome = Meshes::Dome(0.21f, 8, 28);
    MeshPtr visor = Meshes::Cylinder(0.17f, 0.02f, 28);
    MeshPtr knob = Meshes::Sphere(0.03f, 6, 10);
    MeshPtr cone = Meshes::Cone(0.15f, 0.42f, 28);
    MeshPtr pompom = Meshes::Sphere(0.055f, 8, 12);
    MeshPtr coneStripe = Meshes::Torus(1.0f, 0.12f, 8, 28);  // scaled to the cone's width
    MeshPtr brim = Meshes::Cylinder(0.3f, 0.025f, 32);
    MeshPtr crownOfTopHat = Meshes::Cylinder(0.185f, 0.34f, 32);
    MeshPtr band = Meshes::Cylinder(0.19f, 0.06f, 32);
    MeshPtr crownRing = Meshes::RingSector(0.165f, 0.2f, 0.11f, 0.0f, 360.0f, 36);
    MeshPtr crownPoint = Meshes::Cone(0.045f, 0.12f, 12);
    MeshPtr jewel = Meshes::Sphere(0.035f, 2, 4);  // a cut gem
    MeshPtr helmetBand = Meshes::Torus(0.205f, 0.025f, 8, 32);
    MeshPtr horn = Meshes::Cone(0.05f, 0.22f, 16);
    MeshPtr halo = Meshes::Torus(0.19f, 0.035f, 10, 40);
    MeshPtr chefBody = Meshes::Cylinder(0.17f, 0.17f, 28);
    MeshPtr puffTop = Meshes::Sphere(0.13f, 10, 16);
    MeshPtr puff = Meshes::Sphere(0.1f, 8, 14);
    MeshPtr stem = Meshes::Cylinder(0.014f, 0.09f, 8);
    MeshPtr blade = Meshes::Box({0.2f, 0.014f, 0.06f});
    MeshPtr wizardCone = Meshes::Cone(0.19f, 0.55f, 28);
    MeshPtr star = Meshes::Sphere(0.04f, 2, 5);
};

const HatMeshes& Shared() {
    static const HatMeshes meshes;
    return meshes;
}

MaterialPtr Lit(const char* name, Color color, float rim = 0.2f) {
    auto m = std::make_shared<Material>(name, color);
    m->rim = rim;
    return m;
}

// The placement is relative to the parent passed as `hat`, which may itself be a piece: the
// propeller's blades and the wizard's stars hang from one that an earlier call returned.
GameObject* Piece(const char* name, GameObject* hat, const MeshPtr& mesh, const MaterialPtr& material,
                  glm::vec3 position = {0, 0, 0}, glm::vec3 euler = {0, 0, 0}, glm::vec3 scale = {1, 1, 1}) {
    GameObject* piece = GameObject::Create(name, &hat->transform());
    piece->transform().localPosition = position;
    piece->transform().SetLocalEulerAngles(euler);
    piece->transform().localScale = scale;
    auto* renderer = piece->AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    renderer->SetMaterial(material);
    return piece;
}

GameObject* HatRoot(const char* id, int price, bool isFree) {
    GameObject* root = GameObject::Create(std::string("Hat_") + id);
    auto* hat = root->AddComponent<PlayerHat>();
    hat->hatId = id;
    hat->price = price;
    hat->isFree = isFree;
    return root;
}

// The points of a ring at `radius` and height `y`, one every 360 / count degrees from the front.
glm::vec3 Around(float radius, float y, int i, int count) {
    // Index 0 lies on +z, over the face, and the angle grows toward +x: with a count of 4, index 1
    // is at (radius, y, 0). The count must not be zero.
    float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(count);
    return {radius * std::sin(a), y, radius * std::cos(a)};
}

GameObject* Cap() {
    const HatMeshes& m = Shared();
    static const MaterialPtr red = Lit("CapRed", Rgb(226, 58, 64));
    static const MaterialPtr visor = Lit("CapVisor", Rgb(180, 36, 48));
    static const MaterialPtr white = Lit("CapWhite", Rgb(250, 250, 250));
    GameObject* hat = HatRoot("cap", 0, true);
    hat->transform().SetLocalEulerAngles({0, 35, 0});  // worn a little sideways, so the visor shows
    // The dome's 0.21 radius flattened by 0.82 puts its top at 0.172, which is where the button
    // sits, so the two must change together.
    Piece("Crown", hat, m.dome, red, {0, 0, 0}, {0, 0, 0}, {1.0f, 0.82f, 1.0f});
    Piece("Visor", hat, m.visor, visor, {0, 0.01f, 0.17f}, {12, 0, 0}, {1.0f, 1.0f, 0.95f});
    Piece("Button", hat, m.knob, white, {0, 0.172f, 0});
    return hat;
}

GameObject* PartyCone() {
    const HatMeshes& m = Shared();
    static const MaterialPtr pink = Lit("PartyPink", Rgb(255, 105, 180));
    static const MaterialPtr stripe = Lit("PartyStripe", Rgb(90, 210, 255));
    static const MaterialPtr gold = Lit("PartyGold", Rgb(255, 214, 70), 0.4f);
    GameObject* hat = HatRoot("party", 10, false);
    hat->transform().SetLocalEulerAngles({0, 0, -12});  // worn at a jaunty angle
    Piece("Cone", hat, m.cone, pink);
    for (float h : {0.09f, 0.21f}) {
        // The cone narrows from 0.15 at its base to nothing at 0.42, and 0.006 lifts the stripe
        // off the surface: h = 0.09 gives 0.118 + 0.006 = 0.124, and h = 0.21 gives 0.081. The
        // torus has radius 1, so r serves directly as its scale.
        float r = 0.15f * (1.0f - h / 0.42f) + 0.006f;
        Piece("Stripe", hat, m.coneStripe, stripe, {0, h, 0}, {0, 0, 0}, {r, r, r});
    }
    Piece("Pompom", hat, m.pompom, gold, {0, 0.43f, 0});
    return hat;
}

GameObject* TopHat() {
    const HatMeshes& m = Shared();
    static const MaterialPtr black = Lit("TopHatBlack", Rgb(38, 36, 48), 0.45f);
    static const MaterialPtr ribbon = Lit("TopHatRibbon", Rgb(200, 40, 70));
    GameObject* hat = HatRoot("tophat", 20, false);
    Piece("Brim", hat, m.brim, black, {0, 0.0f, 0});
    Piece("Crown", hat, m.crownOfTopHat, black, {0, 0.02f, 0});
    Piece("Band", hat, m.band, ribbon, {0, 0.03f, 0});
    return hat;
}

GameObject* Crown() {
    const HatMeshes& m = Shared();
    static const MaterialPtr gold = Lit("CrownGold", Rgb(255, 196, 40), 0.5f);
    static const MaterialPtr ruby = Lit("CrownRuby", Rgb(230, 30, 70), 0.6f);
    static const MaterialPtr sapphire = Lit("CrownSapphire", Rgb(50, 110, 255), 0.6f);
    GameObject* hat = HatRoot("crown", 30, false);
    Piece("Ring", hat, m.crownRing, gold, {0, 0.055f, 0});
    constexpr int kPoints = 7;
    for (int i = 0; i < kPoints; ++i) {
        Piece("Point", hat, m.crownPoint, gold, Around(0.182f, 0.1f, i, kPoints));
        // The factor 1.02 moves the jewels out to 0.204, just proud of the ring's outer face at
        // 0.2, and leaves their height alone. Seven is odd, so the colours do not alternate all
        // the way round: indices 6 and 0 are neighbours and both ruby.
        Piece("Jewel", hat, m.jewel, i % 2 ? sapphire : ruby, Around(0.2f, 0.055f, i, kPoints) * glm::vec3(1.02f, 1, 1.02f));
    }
    return hat;
}

GameObject* VikingHelmet() {
    const HatMeshes& m = Shared();
    static const MaterialPtr steel = Lit("VikingSteel", Rgb(160, 168, 182), 0.35f);
    static const MaterialPtr bronze = Lit("VikingBronze", Rgb(196, 130, 60), 0.3f);
    static const MaterialPtr horn = Lit("VikingHorn", Rgb(250, 240, 215));
    GameObject* hat = HatRoot("viking", 45, false);
    Piece("Helmet", hat, m.dome, steel, {0, -0.01f, 0}, {0, 0, 0}, {1.05f, 0.95f, 1.05f});
    Piece("Band", hat, m.helmetBand, bronze, {0, 0.0f, 0});
    Piece("Ridge", hat, m.helmetBand, bronze, {0, 0, 0}, {0, 0, 90}, {1.0f, 0.96f, 1.0f});
    // A positive turn about z swings the cone's tip toward -x, so the two horns need opposite
    // angles as well as mirrored positions to lean outward.
    Piece("LeftHorn", hat, m.horn, horn, {-0.18f, 0.08f, 0}, {0, 0, 55});
    Piece("RightHorn", hat, m.horn, horn, {0.18f, 0.08f, 0}, {0, 0, -55});
    return hat;
}

GameObject* Halo() {
    const HatMeshes& m = Shared();
    static const MaterialPtr glow = [] {
        auto material = std::make_shared<Material>("HaloGlow", Rgb(255, 200, 40));
        material->rim = 0.8f;
        return material;
    }();
    GameObject* hat = HatRoot("halo", 60, false);
    Piece("Ring", hat, m.halo, glow, {0, 0.2f, 0}, {-28, 0, 0});
    return hat;
}

GameObject* ChefHat() {
    const HatMeshes& m = Shared();
    static const MaterialPtr linen = Lit("ChefLinen", Rgb(255, 255, 255), 0.1f);
    GameObject* hat = HatRoot("chef", 80, false);
    Piece("Band", hat, m.chefBody, linen, {0, -0.01f, 0});
    Piece("PuffTop", hat, m.puffTop, linen, {0, 0.27f, 0});
    constexpr int kPuffs = 5;
    // Neighbouring puffs are 2 * 0.1 * sin(36 degrees) = 0.118 apart, less than their 0.2
    // diameter, so they merge into one ruffled ring.
    for (int i = 0; i < kPuffs; ++i) Piece("Puff", hat, m.puff, linen, Around(0.1f, 0.22f, i, kPuffs));
    return hat;
}

GameObject* PropellerBeanie() {
    const HatMeshes& m = Shared();
    static const MaterialPtr blue = Lit("BeanieBlue", Rgb(60, 120, 235));
    static const MaterialPtr yellow = Lit("BeanieYellow", Rgb(255, 210, 60));
    static const MaterialPtr red = Lit("BladeRed", Rgb(235, 60, 60));
    static const MaterialPtr green = Lit("BladeGreen", Rgb(70, 200, 110));
    GameObject* hat = HatRoot("propeller", 100, false);
    Piece("Beanie", hat, m.dome, blue, {0, 0, 0}, {0, 0, 0}, {1.0f, 0.85f, 1.0f});
    Piece("Band", hat, m.helmetBand, yellow, {0, 0.0f, 0}, {0, 0, 0}, {1.02f, 1.0f, 1.02f});
    Piece("Stem", hat, m.stem, yellow, {0, 0.165f, 0});
    GameObject* propeller = Piece("Hub", hat, m.knob, yellow, {0, 0.26f, 0});
    // Only the hub has the rotation. The blades are its children, so they are carried round with
    // it while the beanie and the stem stay still.
    propeller->AddComponent<Rotate>()->rotation = {0.0f, 360.0f, 0.0f};
    Piece("Blade", propeller, m.blade, red, {0.11f, 0, 0}, {8, 0, 0});
    Piece("Blade", propeller, m.blade, green, {-0.11f, 0, 0}, {-8, 0, 0});
    return hat;
}

GameObject* WizardHat() {
    const HatMeshes& m = Shared();
    static const MaterialPtr navy = Lit("WizardNavy", Rgb(58, 52, 150), 0.35f);
    static const MaterialPtr star = Lit("WizardStar", Rgb(255, 225, 90), 0.5f);
    GameObject* hat = HatRoot("wizard", 150, false);
    Piece("Brim", hat, m.brim, navy, {0, 0, 0}, {0, 0, 0}, {1.05f, 1.0f, 1.05f});
    GameObject* cone = Piece("Cone", hat, m.wizardCone, navy, {0, 0.02f, 0}, {-10, 0, 0});
    // At height 0.16 the cone's radius is 0.19 * (1 - 0.16 / 0.55) = 0.135. The star is flattened
    // to 0.02 either side of 0.155, so its back just touches the cone. Being children of the cone,
    // the stars lean back with it.
    Piece("Star", cone, m.star, star, {0.0f, 0.16f, 0.155f}, {0, 0, 0}, {1.0f, 1.0f, 0.5f});
    Piece("Star", cone, m.star, star, {0.09f, 0.3f, 0.06f}, {0, 0, 0}, {0.7f, 0.7f, 0.4f});
    return hat;
}

struct HatEntry {
    const char* name;
    GameObject* (*build)();
};

// The rows set the order of the returned list, but each price is set inside its builder, so a new
// hat has to be placed by hand to keep the prices rising. The name here is separate from the id:
// "Party Hat" has the id "party".
constexpr HatEntry kCatalogue[] = {
    {"Cap", Cap},
    {"Party Hat", PartyCone},
    {"Top Hat", TopHat},
    {"Crown", Crown},
    {"Viking Helmet", VikingHelmet},
    {"Halo", Halo},
    {"Chef's Hat", ChefHat},
    {"Propeller Beanie", PropellerBeanie},
    {"Wizard Hat", WizardHat},
};

}  // namespace

// The scene takes each template over through the unique_ptr, so the returned pointers own nothing
// and are good only while the scene keeps the templates. A second call on the same scene would add
// a second set.
std::vector<const Template*> AddHatTemplates(Scene& scene) {
    std::vector<const Template*> hats;
    for (const HatEntry& entry : kCatalogue) hats.push_back(scene.AddTemplate(std::make_unique<Template>(entry.name, entry.build)));
    return hats;
}
