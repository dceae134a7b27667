// Finding parts by type: by their own type, by a base, const, and through a second base, asked
// over and over in any order (the answer for each type of part is learnt once and kept).
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

struct Shape : Component {
    int id = 0;
};
struct Left : Shape {};
struct Right : Shape {};
struct Padding {
    virtual ~Padding() = default;
    double pad = 1.0;
};
// Component is not its first base, so a cast must move the pointer.
struct Offset : Padding, Shape {};
struct Unrelated : Component {};

template <class T>
std::vector<int> Ids(const std::vector<T*>& parts) {
    std::vector<int> ids;
    for (T* part : parts) ids.push_back(part->id);
    return ids;
}

TEST(PartLookupTest, FindersAnswerByTypeAndBaseInCreationOrderHoweverOftenAsked) {
    Debug::SetEcho(false);
    Engine engine;
    GameObject* a = GameObject::Create("A");
    Left* left = a->AddComponent<Left>();
    left->id = 1;
    GameObject* b = GameObject::Create("B");
    Right* right = b->AddComponent<Right>();
    right->id = 2;
    GameObject* c = GameObject::Create("C");
    c->AddComponent<Unrelated>();
    Offset* offset = c->AddComponent<Offset>();
    offset->id = 3;
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->AddComponent<Left>()->id = 4;
    hidden->SetActive(false);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Ids(engine.FindObjectsOfType<Left>()), (std::vector<int>{1}));
        EXPECT_EQ(Ids(engine.FindObjectsOfType<Left>(true)), (std::vector<int>{1, 4}));
        EXPECT_EQ(Ids(engine.FindObjectsOfType<Shape>()), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(Ids(engine.FindObjectsOfType<const Shape>(true)), (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(Ids(engine.FindObjectsOfType<Right>()), (std::vector<int>{2}));
        EXPECT_EQ(engine.FindObjectsOfType<Component>().size(), 4u);

        EXPECT_EQ(c->GetComponent<Shape>(), static_cast<Shape*>(offset));
        EXPECT_EQ(c->GetComponent<Offset>(), offset);
        EXPECT_EQ(c->GetComponent<const Offset>(), offset);
        EXPECT_EQ(c->GetComponent<Left>(), nullptr);
        EXPECT_EQ(b->GetComponent<Left>(), nullptr);
        EXPECT_EQ(b->GetComponent<Shape>(), static_cast<Shape*>(right));
        EXPECT_EQ(engine.FindObjectOfType<Offset>(), offset);
        EXPECT_EQ(engine.FindObjectOfType<Padding>(), static_cast<Padding*>(offset));
        EXPECT_EQ(engine.FindObjectOfType<Unrelated>(), c->GetComponent<Unrelated>());
    }
}

}  // namespace
