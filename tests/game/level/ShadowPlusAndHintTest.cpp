// The small looks of play: the egg's shadow on the storey under it, the number on the floating
// plus of a new best, and the swiping hand of the hint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/level/BlobShadow.h"
#include "game/level/Platform.h"
#include "game/level/PlusNumber.h"
#include "game/level/SwipeHint.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

// Egg shadow -----------------------------------------------------------------------------------

// Two storeys of a turned tower: the lower at height 0, the upper 2.5 above it and half a turn
// away; and two storeys at the scene's top level, the highest of all and the lowest, a quarter
// turn from both. The egg is a bare object the test puts where it likes.
class ShadowTest : public gametest::GameSceneTest {
protected:
    void SetUp() override {
        engine().RegisterScene("Shadow", 52, [this] {
            engine::GameObject* holder = engine::GameObject::Create("LevelHolder");
            holder->transform().SetEulerAngles({0.0f, 40.0f, 0.0f});
            for (auto [y, turn] : {std::pair{0.0f, 0.0f}, std::pair{2.5f, 180.0f}}) {
                engine::GameObject* storey = engine::GameObject::Create("Storey", &holder->transform());
                storey->transform().localPosition = {0.0f, y, 0.0f};
                storey->transform().SetLocalEulerAngles({0.0f, turn, 0.0f});
                storeys.push_back(storey->AddComponent<Platform>());
            }
            for (auto [y, turn] : {std::pair{5.0f, 130.0f}, std::pair{-2.5f, 310.0f}}) {
                engine::GameObject* storey = engine::GameObject::Create("LoneStorey");
                storey->transform().localPosition = {0.0f, y, 0.0f};
                storey->transform().SetLocalEulerAngles({0.0f, turn, 0.0f});
                storeys.push_back(storey->AddComponent<Platform>());
            }
            body = engine::GameObject::Create("Body");
            engine::GameObject* object = engine::GameObject::Create("Shadow");
            disc = engine::GameObject::Create("Disc", &object->transform());
            shadow = object->AddComponent<BlobShadow>();
            shadow->body = body;
            shadow->disc = disc;
        });
        engine().LoadSceneNow(52);
    }
    // The egg `radius` from the axis, `degrees` round from the centre of storey `over`, `height`
    // above the lower storey's top (0.15 above its middle).
    void PutEgg(int over, float radius, float degrees, float height) {
        glm::vec3 centre = storeys[over]->transform().forward();
        glm::vec3 along = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)) * centre;
        body->transform().SetPosition({radius * along.x, 0.15f + height, radius * along.z});
        Step();
    }

    std::vector<const Platform*> storeys;
    engine::GameObject* body = nullptr;
    engine::GameObject* disc = nullptr;
    BlobShadow* shadow = nullptr;
};

// Only over a storey's ring (0.55 to 2.3 from the axis, 25 degrees either side of its centre) and
// above its top; full size on the storey, shrinking to 0.45 at 6 above it, and no smaller.
TEST_F(ShadowTest, ItLiesOnTheStoreyUnderTheEggOverItsRingAndShrinksWithTheHeight) {
    struct Case {
        const char* name;
        int over;
        float radius, degrees, height;
        int storey;  // -1: no shadow
        float size;
    };
    const Case cases[] = {
        {"just above the storey", 0, 1.4f, 0.0f, 0.3f, 0, 0.9725f},
        {"above the upper storey's height", 0, 1.4f, 0.0f, 3.0f, 0, 0.725f},
        {"at the fade height", 0, 1.4f, 0.0f, 6.0f, 0, 0.45f},
        {"far above", 0, 1.4f, 0.0f, 12.0f, 0, 0.45f},
        {"near one side", 0, 1.4f, 20.0f, 1.0f, 0, 0.908333f},
        {"near the other side", 0, 1.4f, -20.0f, 1.0f, 0, 0.908333f},
        {"past one side", 0, 1.4f, 30.0f, 1.0f, -1, 0.0f},
        {"past the other side", 0, 1.4f, -30.0f, 1.0f, -1, 0.0f},
        {"over the pole", 0, 0.45f, 0.0f, 1.0f, -1, 0.0f},
        {"beyond the rim", 0, 2.45f, 0.0f, 1.0f, -1, 0.0f},
        {"below the storey's top", 0, 1.4f, 0.0f, -0.3f, -1, 0.0f},
        {"over the upper storey", 1, 1.4f, 0.0f, 3.0f, 1, 0.954167f},
        {"over the highest storey, at the top level", 2, 1.4f, 0.0f, 6.0f, 2, 0.908333f},
        {"over the lowest storey, at the top level", 3, 1.4f, 0.0f, 1.0f, 3, 0.679167f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutEgg(c.over, c.radius, c.degrees, c.height);
        if (c.storey < 0) {
            EXPECT_EQ(shadow->under(), nullptr);
            EXPECT_FALSE(disc->activeSelf());
            continue;
        }
        ASSERT_EQ(shadow->under(), storeys[c.storey]);
        EXPECT_TRUE(disc->activeSelf());
        glm::vec3 egg = body->transform().position();
        float top = storeys[c.storey]->transform().position().y + 0.15f;
        glm::vec3 at = shadow->transform().position();
        EXPECT_NEAR(at.x, egg.x, 1e-4f);
        EXPECT_NEAR(at.y, top + 0.02f, 1e-4f);
        EXPECT_NEAR(at.z, egg.z, 1e-4f);
        glm::vec3 scale = shadow->transform().localScale;
        EXPECT_NEAR(scale.x, c.size, 1e-4f);
        EXPECT_NEAR(scale.y, 1.0f, 1e-6f);
        EXPECT_NEAR(scale.z, c.size, 1e-4f);
    }
}

// The number on the plus ------------------------------------------------------------------------

// Bars of the seven-bar digits, as the viewer reads them: a top, b top right, c bottom right,
// d bottom, e bottom left, f top left, g middle.
const std::map<char, std::string> kDigitBars = {
    {'0', "abcdef"}, {'2', "abdeg"}, {'3', "abcdg"}, {'4', "bcfg"},    {'5', "acdfg"},
    {'6', "acdefg"}, {'7', "abc"},   {'8', "abcdefg"}, {'9', "abcdfg"},
};
// The one: a stem of two upright halves in the middle of its cell ("s"), a foot across under it
// ("d", no longer than a bar) and a flag ("/") leaning on the viewer's left near the top.
const std::string kOneBars = "/dss";

class PlusNumberTest : public gametest::GameSceneTest {
protected:
    // What each digit cell of the plus shows, from the viewer's left to right: its bars' names
    // sorted, "?" for a bar where no bar of a digit belongs.
    static std::vector<std::string> Read(const PlusNumber& number) {
        const float dw = number.digitWidth, h = number.digitHeight * 0.5f;
        const float pitch = number.digitWidth + number.digitGap;
        auto near = [](float a, float b) { return std::abs(a - b) < 1e-4f; };
        std::map<int, std::string> cells;
        for (engine::Transform* child : number.transform().children()) {
            if (child->gameObject().name != "DigitBar") continue;
            auto* renderer = child->gameObject().GetComponent<engine::MeshRenderer>();
            EXPECT_TRUE(renderer && renderer->mesh == number.segment && renderer->sharedMaterial() == number.material);
            glm::vec3 p = child->localPosition;
            glm::vec3 turn = child->localEulerAngles();
            glm::vec3 scale = child->localScale;
            EXPECT_TRUE(near(p.z, 0.0f) && near(scale.x, 1.0f) && near(scale.z, 1.0f));
            EXPECT_TRUE(near(turn.x, 0.0f) && near(turn.y, 0.0f)) << turn.x << " " << turn.y;
            // The plus faces the camera with its forward axis, which puts its -x on the viewer's right.
            float across = -p.x - number.firstDigitX;
            int cell = static_cast<int>(std::lround(across / pitch));
            float x = across - static_cast<float>(cell) * pitch, y = p.y, length = scale.y;
            float z = std::remainder(turn.z, 360.0f);
            char name = '?';
            if (near(z, 0.0f) && near(length, 1.0f)) {
                if (near(x, dw * 0.5f)) name = near(y, h * 0.5f) ? 'b' : near(y, -h * 0.5f) ? 'c' : '?';
                else if (near(x, -dw * 0.5f)) name = near(y, -h * 0.5f) ? 'e' : near(y, h * 0.5f) ? 'f' : '?';
                else if (near(x, 0.0f) && (near(y, h * 0.5f) || near(y, -h * 0.5f))) name = 's';
            } else if (near(std::abs(z), 90.0f) && length <= 1.0f + 1e-4f && near(x, 0.0f)) {
                name = near(y, h) ? 'a' : near(y, -h) ? 'd' : near(y, 0.0f) ? 'g' : '?';
            } else if (std::abs(z) > 30.0f && std::abs(z) < 60.0f && length < 1.0f && x < 0.0f && x > -dw * 0.5f &&
                       y > h * 0.5f && y < h) {
                name = '/';
            }
            cells[cell] += name;
        }
        std::vector<std::string> read;
        for (auto& [cell, bars] : cells) {
            EXPECT_EQ(cell, static_cast<int>(read.size())) << "the cells lie side by side from the first";
            std::sort(bars.begin(), bars.end());
            read.push_back(bars);
        }
        return read;
    }
    static std::vector<std::string> Expected(int number) {
        std::vector<std::string> bars;
        for (char digit : std::to_string(number)) bars.push_back(digit == '1' ? kOneBars : kDigitBars.at(digit));
        return bars;
    }
};

// Each new best makes a plus that counts the platforms climbed since the last one, the first from
// the bottom, and draws that number so that it reads the right way round where the plus faces.
TEST_F(PlusNumberTest, EachNewBestsPlusDrawsTheClimbInBarDigits) {
    LoadGame();
    auto* manager = Find<GameManager>();
    // The platforms of each new best: climbs of 2 (a leap from the bottom), 1, then 3 to 10, which
    // between them draw every digit.
    const int bests[] = {2, 3, 6, 10, 15, 21, 28, 36, 45, 55};
    int previous = 0;
    float height = 1.0f;
    for (int best : bests) {
        SCOPED_TRACE(best);
        std::vector<PlusNumber*> before = engine().FindObjectsOfType<PlusNumber>();
        height += 0.3f;
        manager->Jumped({0.0f, height, -1.4f}, best, height - 0.5f, 0.0f);
        Step();
        PlusNumber* plus = nullptr;
        for (PlusNumber* number : engine().FindObjectsOfType<PlusNumber>())
            if (std::find(before.begin(), before.end(), number) == before.end()) plus = number;
        ASSERT_NE(plus, nullptr);
        EXPECT_EQ(plus->GetShown(), best - previous);
        EXPECT_EQ(Read(*plus), Expected(best - previous));
        // The viewer's right, where the digits run, is the plus's own -x.
        EXPECT_GT(glm::dot(-plus->transform().right(), engine::Camera::main()->transform().right()), 0.9f);
        previous = best;
    }
}

// The hint's hand -----------------------------------------------------------------------------

// A cycle: appears on the right (the first 15 %), drags to the left (to 60 %), fades out there (to
// 75 %), then waits unseen, and begins again; without a jump anywhere, the end of one cycle
// meeting the next.
TEST(SwipeHint, TheHandAppearsDragsAcrossAndFadesWithoutAJump) {
    SwipeHint hint;
    hint.distance = 200.0f;
    hint.period = 2.0f;
    struct Case {
        float share, x, alpha;
    };
    const Case cases[] = {{0.0f, 100.0f, 0.0f},   {0.075f, 100.0f, 0.5f}, {0.15f, 100.0f, 1.0f},
                          {0.375f, 0.0f, 1.0f},   {0.6f, -100.0f, 1.0f},  {0.675f, -100.0f, 0.5f},
                          {0.75f, 100.0f, 0.0f},  {0.9f, 100.0f, 0.0f},   {1.375f, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        SwipeHint::Pose pose = hint.PoseAt(c.share * hint.period);
        EXPECT_NEAR(pose.x, c.x, 1e-3f) << c.share;
        EXPECT_NEAR(pose.alpha, c.alpha, 1e-3f) << c.share;
    }
    // Frame by frame over two cycles: the hand moves by small steps while it is seen, and only left.
    SwipeHint::Pose last = hint.PoseAt(0.0f);
    for (int frame = 1; frame <= 240; ++frame) {
        SwipeHint::Pose pose = hint.PoseAt(static_cast<float>(frame) / 60.0f);
        EXPECT_LE(std::abs(pose.alpha - last.alpha), 0.12f) << frame;
        EXPECT_TRUE(pose.alpha >= 0.0f && pose.alpha <= 1.0f) << frame;
        if (pose.alpha > 0.0f && last.alpha > 0.0f) {
            EXPECT_LE(pose.x, last.x + 1e-3f) << frame;
            EXPECT_LE(last.x - pose.x, 12.0f) << frame;
        }
        last = pose;
    }
}

class HintTest : public gametest::GameSceneTest {};

// On the title screen the hint's hand swipes, seen and unseen, about its place.
TEST_F(HintTest, TheHandSwipesOnTheTitleScreen) {
    LoadGame();
    engine::GameObject* hand = Object("Hand");
    ASSERT_NE(hand, nullptr);
    auto* hint = hand->GetComponent<SwipeHint>();
    ASSERT_NE(hint, nullptr);
    auto* place = hand->GetComponent<engine::RectTransform>();
    auto* image = hand->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    std::set<int> xs;
    float lowest = 1.0f, highest = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        Step();
        xs.insert(static_cast<int>(std::lround(place->anchoredPosition.x)));
        lowest = std::min(lowest, image->color.a);
        highest = std::max(highest, image->color.a);
    }
    EXPECT_GT(xs.size(), 20u);
    EXPECT_NEAR(*xs.rbegin() - *xs.begin(), hint->distance, 2.0f);
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(highest, 1.0f);
}

}  // namespace
