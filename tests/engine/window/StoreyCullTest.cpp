// The tower's storeys out of view are passed over whole: what is left holds every renderer that
// the frame's own test of each renderer keeps, and nothing of the storeys far from the view; a
// storey that moves, a renderer made later or moved under another parent, one that took a
// destroyed one's address and a pole along the whole tower are still seen, in the draw order.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/window/StoreyCull.h"

namespace {
using namespace engine;

struct Planes {
    glm::vec4 planes[6];
    explicit Planes(const glm::mat4& m) { StoreyCull::PlanesOf(m, planes); }
    bool Keeps(const MeshRenderer& r) const {  // the frame's test of one renderer
        glm::mat4 model = r.transform().localToWorldMatrix();
        const Mesh& m = *r.mesh;
        glm::vec3 centre = glm::vec3(model * glm::vec4((m.boundsMin + m.boundsMax) * 0.5f, 1.0f));
        float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                glm::length(glm::vec3(model[2]))});
        float radius = glm::length(m.boundsMax - m.boundsMin) * 0.5f * scale;
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

class StoreyCullTest : public ::testing::Test {
protected:
    StoreyCullTest() {
        holder = GameObject::Create("Holder");
        holder->transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
        MeshPtr slab = Meshes::Box({3.0f, 0.3f, 1.0f});
        for (int i = 0; i < 200; ++i) {
            GameObject* storey = GameObject::Create("Storey", &holder->transform());
            storey->transform().localPosition = {0.0f, 2.5f * static_cast<float>(i), 0.0f};
            storey->transform().SetLocalEulerAngles({0.0f, 37.0f * static_cast<float>(i), 0.0f});
            GameObject* piece = GameObject::Create("Piece", &storey->transform());
            piece->transform().localPosition = {0.0f, 0.0f, 1.5f};
            piece->AddComponent<MeshRenderer>()->mesh = slab;
            storeys.push_back(storey);
        }
        GameObject* pole = GameObject::Create("Pole", &holder->transform());
        pole->transform().localScale = {0.3f, 500.0f, 0.3f};
        pole->AddComponent<MeshRenderer>()->mesh = Meshes::Box({1.0f, 1.0f, 1.0f});
        loose = GameObject::Create("Loose")->AddComponent<MeshRenderer>();
        loose->mesh = slab;
    }

    // A camera 10 units in front of the tower at `height`, looking at it.
    static Planes ViewAt(float height) {
        glm::mat4 view = glm::lookAt(glm::vec3(0.0f, height + 3.0f, -10.5f), glm::vec3(0.0f, height, 0.0f), {0, 1, 0});
        return Planes(glm::perspective(glm::radians(60.0f), 9.0f / 16.0f, 0.3f, 1000.0f) * view);
    }

    // Every renderer the frame would keep is a candidate, in the renderers' order; returns how
    // many more candidates there are than renderers kept.
    size_t ExpectCoversView(const Planes& view) {
        std::set<MeshRenderer*> candidates;
        const auto& list = cull.Candidates(view.planes);
        for (const StoreyCull::Candidate& c : list) candidates.insert(c.renderer);
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.order < b.order; }));
        std::vector<MeshRenderer*> all;
        for (MeshRenderer* r : MeshRenderer::All()) all.push_back(r);
        for (const StoreyCull::Candidate& c : list) {
            EXPECT_TRUE(c.order < all.size() && all[c.order] == c.renderer) << "a candidate out of its place in the draw order";
        }
        size_t kept = 0;
        for (MeshRenderer* r : MeshRenderer::All()) {
            if (!view.Keeps(*r)) continue;
            ++kept;
            EXPECT_TRUE(candidates.count(r)) << r->gameObject().name << " at " << r->transform().position().y;
        }
        return candidates.size() - kept;
    }

    bool Offers(const Planes& view, const MeshRenderer* renderer) {
        const auto& list = cull.Candidates(view.planes);
        return std::any_of(list.begin(), list.end(), [&](const StoreyCull::Candidate& c) { return c.renderer == renderer; });
    }

    Engine engine;
    GameObject* holder;
    std::vector<GameObject*> storeys;
    MeshRenderer* loose;
    StoreyCull cull;
};

TEST_F(StoreyCullTest, KeepsWhatTheViewShowsAndPassesOverTheRest) {
    for (float height : {0.0f, 100.0f, 250.0f, 497.0f}) {
        SCOPED_TRACE("view at " + std::to_string(height));
        size_t extra = ExpectCoversView(ViewAt(height));
        EXPECT_LE(extra, 4u) << "storeys beyond the view's edges";  // of 202 renderers
    }
    EXPECT_EQ(cull.stacks(), 1);
    EXPECT_EQ(cull.regroups(), 1);  // nothing changed between the views

    // The tower turns: its storeys keep their bands about its axis.
    holder->transform().SetEulerAngles({0.0f, 200.0f, 0.0f});
    ExpectCoversView(ViewAt(100.0f));
    EXPECT_EQ(cull.regroups(), 1);
}

TEST_F(StoreyCullTest, AMovedStoreyAndAPieceMadeLaterAreSeen) {
    ExpectCoversView(ViewAt(100.0f));
    storeys[5]->transform().localPosition.y = 100.0f;  // from far below into the view
    ExpectCoversView(ViewAt(100.0f));
    GameObject* gem = GameObject::Create("Gem", &storeys[150]->transform());
    gem->AddComponent<MeshRenderer>()->mesh = Meshes::Box({0.3f, 0.3f, 0.3f});
    gem->transform().localPosition = {0.0f, 1.0f, 1.5f};
    ExpectCoversView(ViewAt(375.0f));
    EXPECT_EQ(cull.regroups(), 1);  // each storey measured again alone
    EXPECT_EQ(cull.updates(), 2);

    // Both stay with their storeys, passed over with them where the view is not.
    MeshRenderer* moved = storeys[5]->transform().GetChild(0)->gameObject().GetComponent<MeshRenderer>();
    EXPECT_FALSE(Offers(ViewAt(375.0f), moved));
    EXPECT_FALSE(Offers(ViewAt(100.0f), gem->GetComponent<MeshRenderer>()));
}

TEST_F(StoreyCullTest, RenderersThatComeGoOrChangeParentAreSeenWhereTheyAre) {
    auto piece = [&](int storey) { return storeys[storey]->transform().GetChild(0); };
    auto destroy = [&](GameObject* object) {
        Destroy(object);
        engine.Frame(0.0f);
    };
    ExpectCoversView(ViewAt(100.0f));

    // A piece far below goes: the last renderer takes its slot in the draw order.
    destroy(&piece(3)->gameObject());
    ExpectCoversView(ViewAt(100.0f));

    // The last renderer, in a storey far above, goes and a renderer in view is made at once: it
    // may well take the same address and the same slot, and must not be taken for the old one.
    GameObject* gem = GameObject::Create("Gem", &storeys[190]->transform());
    MeshPtr box = Meshes::Box({0.3f, 0.3f, 0.3f});
    gem->AddComponent<MeshRenderer>()->mesh = box;
    ExpectCoversView(ViewAt(100.0f));
    destroy(gem);
    GameObject* spark = GameObject::Create("Spark");
    spark->transform().localPosition = {0.0f, 100.0f, 0.0f};
    spark->AddComponent<MeshRenderer>()->mesh = box;
    ExpectCoversView(ViewAt(100.0f));
    // And is kept when the next renderer comes, which moves nothing.
    GameObject::Create("Gem", &storeys[120]->transform())->AddComponent<MeshRenderer>()->mesh = box;
    ExpectCoversView(ViewAt(100.0f));

    // A whole storey in view goes, pieces and all.
    destroy(storeys[40]);
    ExpectCoversView(ViewAt(100.0f));
    EXPECT_EQ(cull.regroups(), 1);

    // A second tower is built beside the first between two frames: a stack never seen before.
    GameObject* second = GameObject::Create("Second");
    second->transform().localPosition = {1.5f, 80.0f, 0.0f};
    for (int i = 0; i < 40; ++i) {
        GameObject* storey = GameObject::Create("Storey", &second->transform());
        storey->transform().localPosition = {0.0f, static_cast<float>(i), 0.0f};
        storey->AddComponent<MeshRenderer>()->mesh = box;
    }
    ExpectCoversView(ViewAt(100.0f));
    EXPECT_EQ(cull.stacks(), 2);
    EXPECT_EQ(cull.regroups(), 2);

    // A storey that had nothing to show gets its first piece, between two others.
    GameObject* bare = GameObject::Create("Storey", &holder->transform());
    bare->transform().localPosition = {0.0f, 301.2f, 0.0f};
    ExpectCoversView(ViewAt(300.0f));
    GameObject* first = GameObject::Create("Piece", &bare->transform());
    first->transform().localPosition = {0.0f, 0.0f, 1.5f};
    first->AddComponent<MeshRenderer>()->mesh = box;
    ExpectCoversView(ViewAt(300.0f));

    // The second tower goes whole: its stack goes with it.
    destroy(second);
    ExpectCoversView(ViewAt(100.0f));
    EXPECT_EQ(cull.stacks(), 1);

    // A batch too large to sort one by one is grouped afresh.
    for (int i = 0; i < 120; ++i) {
        GameObject* bit = GameObject::Create("Bit");
        bit->transform().localPosition = {0.0f, 95.0f + 0.1f * static_cast<float>(i), 0.0f};
        bit->AddComponent<MeshRenderer>()->mesh = box;
    }
    ExpectCoversView(ViewAt(100.0f));
    EXPECT_EQ(cull.regroups(), 3);

    // A piece from far below moved to the top of the scene, into the view.
    Transform* moved = piece(6);
    moved->SetParent(nullptr);
    moved->localPosition = {0.0f, 100.0f, 0.0f};
    ExpectCoversView(ViewAt(100.0f));
    ExpectCoversView(ViewAt(250.0f));
    EXPECT_EQ(cull.regroups(), 4);  // once for the move
}

}  // namespace
