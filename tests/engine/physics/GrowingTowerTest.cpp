// A tower whose storeys join one by one while it turns, as a climb makes them: its tree stays
// balanced, its storeys share their one hull, and each lands exactly where it would have if the
// whole tower had been built at rest.
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <set>

#include "PhysicsTestSupport.h"
#include "engine/physics/PhysicsRecords.h"

using namespace engine;
using namespace physics_test;

namespace {

struct GrowingTowerTest : PhysicsFixture {
    static constexpr int kStoreys = 128;
    static constexpr glm::vec3 kScale{1.5f, 1.0f, 0.5f};
    static constexpr glm::vec3 kOffset{0.4f, 0.1f, 2.0f};

    GameObject* Tower(bool turning) {
        GameObject* holder = Object("Holder", {0.0f, 0.0f, 0.0f});
        Body(holder, true);
        for (int i = 0; i < kStoreys; ++i) {
            if (turning) holder->transform().SetLocalEulerAngles({0.0f, 7.0f * static_cast<float>(i), 0.0f});
            GameObject* storey = Object("Storey", {0.0f, 2.5f * static_cast<float>(i), 0.0f}, &holder->transform());
            storey->transform().SetLocalEulerAngles({0.0f, 37.0f * static_cast<float>(i), 0.0f});
            storey->transform().localScale = kScale;
            GameObject* piece = Object("Collider", kOffset, &storey->transform());
            piece->AddComponent<ConvexCollider>()->points = {{0, -0.15f, 0.5f}, {2, -0.15f, 0.5f}, {2, 0.15f, 2.3f},
                                                             {0, 0.15f, 2.3f}, {1, 0.15f, 0.5f}, {1, -0.15f, 2.3f}};
            if (turning) Frames(1);  // one storey a step, the tower turned between them
        }
        holder->transform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
        Frames(1);
        return holder;
    }
    static const btCompoundShape& CompoundOf(GameObject* holder) {
        return static_cast<const btCompoundShape&>(*holder->GetComponent<Rigidbody>()->handle->shape);
    }
};

TEST_F(GrowingTowerTest, StaysBalancedSharesItsHullAndPlacesEachStoreyAsAtRest) {
    GameObject* grown = Tower(true);
    const btCompoundShape& tower = CompoundOf(grown);
    ASSERT_EQ(tower.getNumChildShapes(), kStoreys);
    ASSERT_NE(tower.getDynamicAabbTree(), nullptr);
    // Halved at the medians: 7 levels for 128 leaves, where insertion in height order gave a chain.
    EXPECT_LE(btDbvt::maxdepth(tower.getDynamicAabbTree()->m_root), 9);
    std::set<const btCollisionShape*> shapes;
    for (int i = 0; i < kStoreys; ++i) shapes.insert(tower.getChildShape(i));
    EXPECT_EQ(shapes.size(), 1u);

    GameObject* built = Tower(false);
    const btCompoundShape& atRest = CompoundOf(built);
    ASSERT_EQ(atRest.getNumChildShapes(), kStoreys);
    for (int i = 0; i < kStoreys; ++i) {
        SCOPED_TRACE("storey " + std::to_string(i));
        const btTransform& a = tower.getChildTransform(i);
        const btTransform& b = atRest.getChildTransform(i);
        EXPECT_EQ(a.getOrigin(), b.getOrigin());  // to the bit
        EXPECT_EQ(a.getRotation(), b.getRotation());
        // Where the storey's turn and scale put the piece.
        glm::quat turn = Transform::EulerToQuat({0.0f, 37.0f * static_cast<float>(i), 0.0f});
        glm::vec3 expected = glm::vec3(0.0f, 2.5f * static_cast<float>(i), 0.0f) + turn * (kScale * kOffset);
        EXPECT_LT(glm::length(ToGlm(b.getOrigin()) - expected), 1e-4f);
    }
}

}  // namespace
