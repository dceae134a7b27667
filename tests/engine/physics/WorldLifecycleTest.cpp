// Parts joining and leaving the Bullet world, and contact handlers that change the world while
// contacts are being delivered.
#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"

using namespace engine;
using namespace physics_test;

namespace {

using physics_test::operator<<;

struct PhysicsWorldLifecycleTest : PhysicsFixture {
    // A kinematic holder of `platforms` platform objects with `perPlatform` box colliders each.
    GameObject* Tower(int platforms, int perPlatform) {
        GameObject* holder = Object("Holder", {0.0f, 0.0f, 0.0f});
        Body(holder, true);
        for (int p = 0; p < platforms; ++p) {
            GameObject* platform = Object("Platform", {0.0f, -2.0f * static_cast<float>(p), 0.0f}, &holder->transform());
            platform->transform().SetLocalEulerAngles({0.0f, 37.0f * static_cast<float>(p), 0.0f});
            for (int k = 0; k < perPlatform; ++k) {
                GameObject* piece = Object("Piece", {2.0f, 0.0f, 0.0f}, &platform->transform());
                piece->tag = "Platform";
                piece->transform().SetLocalEulerAngles({0.0f, 90.0f * static_cast<float>(k), 0.0f});
                Box(piece, {1.5f, 0.3f, 1.0f}, false);
            }
        }
        return holder;
    }
};

TEST_F(PhysicsWorldLifecycleTest, ManyCollidersUnderOneKinematicBodyAreOneBulletObject) {
    GameObject* tower = Tower(245, 4);
    FallingTrigger("Ball", {2.0f, 0.6f, 0.0f});  // reaches the top platform before it turns away
    Frames(1);
    EXPECT_EQ(world().bodyCount(), 2);
    for (int i = 0; i < 30; ++i) {
        engine.Frame(kStep);
        tower->transform().Rotate({0.0f, 2.0f, 0.0f});
    }
    EXPECT_GE(log.CountFor("Ball"), 1);
    Destroy(tower);
    Frames(1);
    EXPECT_EQ(world().bodyCount(), 1);
}

TEST_F(PhysicsWorldLifecycleTest, StaticCollidersMoveIntoABodyAddedAboveThemAndBack) {
    GameObject* holder = Object("Holder", {0.0f, 0.0f, 0.0f});
    for (int i = 0; i < 3; ++i) Box(Object("Piece", {2.0f * static_cast<float>(i), 0.0f, 0.0f}, &holder->transform()), glm::vec3(1.0f), false);
    Frames(1);
    EXPECT_EQ(world().bodyCount(), 3);
    Rigidbody* body = Body(holder, true);
    Frames(1);
    EXPECT_EQ(world().bodyCount(), 1);
    holder->transform().Rotate({0.0f, 90.0f, 0.0f});
    body->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(world().bodyCount(), 3);
    // Static again, each where the turned holder has put it: the third piece is now at z = -4.
    GameObject* probe = FallingTrigger("Ball", {0.0f, 1.0f, -4.0f});
    Frames(40);
    EXPECT_EQ(log.Count("Ball", "Piece"), 1);
    EXPECT_LT(probe->transform().position().y, -1.0f);
}

// Each way of taking a part out of play removes it from Bullet, and the rest keeps working.
struct RemovalCase {
    const char* name;
    std::function<void(GameObject& holder, GameObject& middle)> remove;
    int bodiesAfter;          // Bullet objects left, the falling ball's included
    bool middleStillTouches;  // a ball falling onto the middle child reports it
};

class PhysicsRemovalTest : public PhysicsWorldLifecycleTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(PhysicsRemovalTest, RemovedPartsLeaveBulletAndTheCompoundIsRebuilt) {
    GameObject* holder = Object("Holder", {0.0f, 0.0f, 0.0f});
    Body(holder, true);
    GameObject* middle = nullptr;
    for (int i = 0; i < 3; ++i) {
        GameObject* child = Object(i == 1 ? "Middle" : "Side", {-2.0f + 2.0f * static_cast<float>(i), 0.0f, 0.0f},
                                   &holder->transform());
        Box(child, {1.0f, 0.3f, 1.0f}, false);
        if (i == 1) middle = child;
    }
    Frames(2);
    GetParam().remove(*holder, *middle);
    Frames(1);  // end-of-frame destruction happens here
    FallingTrigger("Ball", {0.0f, 1.5f, 0.0f});
    Frames(1);
    EXPECT_EQ(world().bodyCount(), GetParam().bodiesAfter);
    Frames(60);
    EXPECT_EQ(log.Count("Ball", "Middle"), GetParam().middleStillTouches ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsRemovalTest,
    ::testing::Values(
        RemovalCase{"MiddleDeactivated", [](GameObject&, GameObject& m) { m.SetActive(false); }, 2, false},
        RemovalCase{"MiddleDestroyed", [](GameObject&, GameObject& m) { Destroy(&m); }, 2, false},
        RemovalCase{"MiddleColliderDisabled",
                    [](GameObject&, GameObject& m) { m.GetComponent<Collider>()->SetEnabled(false); }, 2, false},
        RemovalCase{"MiddleDeactivatedAndBack",
                    [](GameObject&, GameObject& m) {
                        m.SetActive(false);
                        m.SetActive(true);
                    },
                    2, true},
        RemovalCase{"HolderDeactivated", [](GameObject& h, GameObject&) { h.SetActive(false); }, 1, false},
        RemovalCase{"HolderDestroyed", [](GameObject& h, GameObject&) { Destroy(&h); }, 1, false},
        // Without its body the children stay in play as three static objects.
        RemovalCase{"BodyDisabled", [](GameObject& h, GameObject&) { h.GetComponent<Rigidbody>()->SetEnabled(false); },
                    4, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldLifecycleTest, SceneLoadEmptiesTheWorld) {
    engine.RegisterScene("Level", 0, [this] {
        Tower(10, 4);
        FallingTrigger("Ball", {2.0f, 1.0f, 0.0f});
    });
    engine.RegisterScene("Other", 1, [] {});
    engine.LoadSceneNow(0);
    Frames(5);
    EXPECT_EQ(world().bodyCount(), 2);
    SceneManager::LoadScene("Other");
    Frames(1);
    EXPECT_EQ(world().bodyCount(), 0);
    engine.LoadSceneNow(0);
    Frames(30);
    EXPECT_EQ(world().bodyCount(), 2);
}

// Colliders leaving and joining a large compound a few at a time: each contact still names the
// collider that was touched, and each new collider sits where its object is, also in a turned body.
struct ChildMappingCase {
    const char* name;
    // Changes the row (boxes 8 and 9 sit in "Group"); may run frames and add boxes.
    std::function<void(PhysicsFixture& f, GameObject& holder, std::vector<GameObject*>& boxes)> change;
};

class PhysicsChildMappingTest : public PhysicsWorldLifecycleTest,
                                public ::testing::WithParamInterface<ChildMappingCase> {};

// A trigger-recording box of the row, at x = 2 * index along the holder.
GameObject* RowBox(PhysicsFixture& f, GameObject& parent, int index) {
    GameObject* box = f.Object("Box" + std::to_string(index), {2.0f * static_cast<float>(index), 0.0f, 0.0f}, &parent.transform());
    f.Box(box, {1.0f, 0.3f, 1.0f}, false);
    f.Record(box);
    return box;
}

TEST_P(PhysicsChildMappingTest, ContactsNameTheTouchedColliderAfterOthersLeftAndJoined) {
    GameObject* holder = Object("Holder", {0.0f, 0.0f, 0.0f});
    Body(holder, true);
    GameObject* group = Object("Group", {0.0f, 0.0f, 0.0f}, &holder->transform());
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 20; ++i) boxes.push_back(RowBox(*this, i == 8 || i == 9 ? *group : *holder, i));
    Frames(2);
    GetParam().change(*this, *holder, boxes);
    Frames(1);
    // A ball over every box there ever was: it touches that box alone if it is in play, else nothing.
    for (size_t i = 0; i < boxes.size(); ++i) {
        FallingTrigger("Ball" + std::to_string(i), boxes[i]->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f));
    }
    Frames(60);
    for (size_t i = 0; i < boxes.size(); ++i) {
        std::string ball = "Ball" + std::to_string(i);
        bool inPlay = boxes[i]->activeInHierarchy();
        EXPECT_EQ(log.CountFor(ball), inPlay ? 1 : 0) << ball;
        EXPECT_EQ(log.Count(ball, boxes[i]->name), inPlay ? 1 : 0) << ball;
        EXPECT_EQ(log.CountFor(boxes[i]->name), inPlay ? 1 : 0) << boxes[i]->name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PhysicsChildMappingTest,
    ::testing::Values(
        ChildMappingCase{"LastMiddleAndFirstLeave",
                         [](PhysicsFixture&, GameObject&, std::vector<GameObject*>& b) {
                             b[19]->SetActive(false);
                             b[7]->SetActive(false);
                             b[0]->SetActive(false);
                         }},
        ChildMappingCase{"LeaveThenOneComesBackWithANewOne",
                         [](PhysicsFixture& f, GameObject& h, std::vector<GameObject*>& b) {
                             b[3]->SetActive(false);
                             b[11]->SetActive(false);
                             f.Frames(1);
                             b[3]->SetActive(true);
                             b.push_back(RowBox(f, h, 20));
                         }},
        ChildMappingCase{"LeaveAndComeBackInOneFrame",
                         [](PhysicsFixture&, GameObject&, std::vector<GameObject*>& b) {
                             b[5]->SetActive(false);
                             b[12]->SetActive(false);
                             b[5]->SetActive(true);
                         }},
        ChildMappingCase{"JoinATurnedAndMovedHolder",
                         [](PhysicsFixture& f, GameObject& h, std::vector<GameObject*>& b) {
                             h.transform().Rotate({0.0f, 90.0f, 0.0f});
                             h.transform().SetPosition({1.0f, 0.5f, 0.0f});
                             f.Frames(1);
                             b[2]->SetActive(false);
                             b.push_back(RowBox(f, h, 20));
                             b.push_back(RowBox(f, h, 21));
                         }},
        // A new box joins while two others move out to a body of their own, in one frame; the
        // new box, moved up the world's list by a leaving one, joins before those two leave.
        ChildMappingCase{"JoinWhileABodyTakesTwo",
                         [](PhysicsFixture& f, GameObject& h, std::vector<GameObject*>& b) {
                             b.push_back(RowBox(f, h, 20));
                             b[2]->SetActive(false);
                             f.Body(&b[8]->transform().parent()->gameObject(), true);
                         }}),
    [](const auto& info) { return std::string(info.param.name); });

// A compound's tree is built from its children's places, not their order: colliders that join
// out of place along the row are still named right by every contact.
TEST_F(PhysicsWorldLifecycleTest, ContactsNameTheTouchedColliderWhenTheRowJoinsOutOfOrder) {
    GameObject* holder = Object("Holder", {0.0f, 0.0f, 0.0f});
    Body(holder, true);
    std::vector<GameObject*> boxes;
    for (int k = 0; k < 20; ++k) boxes.push_back(RowBox(*this, *holder, (k * 7) % 20));
    Frames(1);
    for (GameObject* box : boxes) FallingTrigger("Ball" + box->name, box->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f));
    Frames(60);
    for (GameObject* box : boxes) {
        std::string ball = "Ball" + box->name;
        EXPECT_EQ(log.CountFor(ball), 1) << ball;
        EXPECT_EQ(log.Count(ball, box->name), 1) << ball;
    }
}

// --- Handlers that change the world mid-delivery.

struct PhysicsDispatchTest : PhysicsFixture {
    // A wide static floor at y = 0 and `count` trigger balls that reach it in the same step.
    std::vector<GameObject*> BallsOverFloor(int count) {
        GameObject* floor = Object("Floor", {0.0f, 0.0f, 0.0f});
        Box(floor, {20.0f, 0.5f, 4.0f}, false);
        Record(floor);
        std::vector<GameObject*> balls;
        for (int i = 0; i < count; ++i) {
            balls.push_back(FallingTrigger("Ball" + std::to_string(i), {-4.0f + 4.0f * static_cast<float>(i), 1.0f, 0.0f}));
        }
        return balls;
    }
};

TEST_F(PhysicsDispatchTest, DeactivatingTheOtherObjectStopsItsHalfOfTheDelivery) {
    GameObject* floor = Object("Floor", {0.0f, 0.0f, 0.0f});
    Box(floor, {4.0f, 0.5f, 4.0f}, false);
    GameObject* ball = FallingTrigger("Ball", {0.0f, 1.0f, 0.0f});
    // Whichever side hears first switches the other side off.
    Record(floor)->onEnter = [](Collider& other) { other.gameObject().SetActive(false); };
    ball->GetComponent<TriggerRecorder>()->onEnter = [](Collider& other) { other.gameObject().SetActive(false); };
    Frames(60);
    EXPECT_EQ(log.CountFor("Ball") + log.CountFor("Floor"), 1);
    EXPECT_EQ(world().bodyCount(), 1);
}

TEST_F(PhysicsDispatchTest, DestroyingTheOtherObjectIsSafe) {
    std::vector<GameObject*> balls = BallsOverFloor(3);
    for (GameObject* ball : balls) {
        ball->GetComponent<TriggerRecorder>()->onEnter = [](Collider& other) { Destroy(&other.gameObject()); };
    }
    Frames(60);
    EXPECT_EQ(log.CountFor("Floor"), 3);  // destruction waits for the end of the frame
    EXPECT_EQ(world().bodyCount(), 3);
    EXPECT_EQ(FindObjectOfType<BoxCollider>(), nullptr);
}

// A handler that loads a scene at once: every object, itself included, is gone when it returns.
class SceneLoader : public Component {
public:
    int* calls = nullptr;
    void OnTriggerEnter(Collider&) override {
        ++*calls;
        Engine::Current().LoadSceneNow(0);
    }
};

TEST_F(PhysicsDispatchTest, LoadingASceneFromAHandlerEndsTheDelivery) {
    engine.RegisterScene("Empty", 0, [] {});
    int calls = 0;
    for (GameObject* ball : BallsOverFloor(3)) {
        ball->AddComponent<SceneLoader>()->calls = &calls;
        Record(ball);  // after the loader: must not be called on the freed object
    }
    Frames(30);
    EXPECT_EQ(calls, 1);
    int ballEntries = 0;
    for (auto& e : log.entries) ballEntries += e.receiver != "Floor";
    EXPECT_EQ(ballEntries, 1);  // the first recorder only
    EXPECT_EQ(world().bodyCount(), 0);
}

TEST_F(PhysicsDispatchTest, HandlerSettingVelocityBouncesTheBody) {
    GameObject* floor = Object("Floor", {0.0f, 0.0f, 0.0f});
    Box(floor, {4.0f, 0.5f, 4.0f}, false)->gameObject().tag = "Platform";
    GameObject* ball = FallingTrigger("Ball", {0.0f, 1.5f, 0.0f});
    auto* body = ball->GetComponent<Rigidbody>();
    ball->GetComponent<TriggerRecorder>()->onEnter = [body](Collider& other) {
        if (other.gameObject().CompareTag("Platform")) body->SetVelocity({0.0f, 5.0f, 0.0f});
    };
    float lowest = 10.0f;
    for (int i = 0; i < 30; ++i) {
        engine.Frame(kStep);
        lowest = std::min(lowest, ball->transform().position().y);
    }
    EXPECT_GT(lowest, -0.5f);  // turned back inside the floor, never fell through
    EXPECT_GT(ball->transform().position().y, 0.5f);
    EXPECT_GE(log.Count("Ball", "Floor"), 1);
}

TEST_F(PhysicsDispatchTest, HandlerTurningTheCompoundAndAddingCollidersIsSafe) {
    GameObject* holder = Object("Holder", {0.0f, 0.0f, 0.0f});
    Body(holder, true);
    GameObject* piece = Object("Piece", {0.0f, 0.0f, 0.0f}, &holder->transform());
    Box(piece, {4.0f, 0.3f, 4.0f}, false);
    GameObject* ball = FallingTrigger("Ball", {0.0f, 1.0f, 0.0f});
    ball->GetComponent<TriggerRecorder>()->onEnter = [this, holder](Collider& other) {
        if (other.gameObject().name != "Piece") return;
        holder->transform().Rotate({0.0f, 45.0f, 0.0f});
        Box(Object("Extra", {0.0f, -3.0f, 0.0f}, &holder->transform()), {4.0f, 0.3f, 4.0f}, false);
    };
    Frames(60);
    EXPECT_EQ(log.Count("Ball", "Piece"), 1);
    EXPECT_EQ(log.Count("Ball", "Extra"), 1);  // joined the turned compound mid-delivery
    EXPECT_EQ(world().bodyCount(), 2);
}

}  // namespace
