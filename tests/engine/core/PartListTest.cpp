// The parts of an object kept inside it up to three and on the heap beyond: order, walks that add
// parts, and destruction first to last, for every count across the switch.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/PartList.h"

using namespace engine;

namespace {

struct Numbered : Component {
    Numbered(int n, std::vector<int>* gone) : number(n), destroyed(gone) {}
    ~Numbered() override { destroyed->push_back(number); }
    int number;
    std::vector<int>* destroyed;
};

std::vector<int> Numbers(const PartList& parts) {
    std::vector<int> numbers;
    for (const auto& part : parts) numbers.push_back(static_cast<Numbered*>(part.get())->number);
    return numbers;
}

class PartListTest : public ::testing::TestWithParam<int> {};

TEST_P(PartListTest, KeepsOrderAcrossGrowthAndDestroysFirstToLast) {
    const int count = GetParam();
    std::vector<int> gone;
    std::vector<int> expected;
    {
        PartList parts;
        EXPECT_TRUE(parts.empty());
        std::vector<Component*> added;
        for (int i = 0; i < count; ++i) {
            parts.push_back(std::make_unique<Numbered>(i, &gone));
            added.push_back(parts[static_cast<size_t>(i)].get());
            expected.push_back(i);
        }
        EXPECT_EQ(parts.size(), static_cast<size_t>(count));
        EXPECT_EQ(Numbers(parts), expected);
        for (int i = 0; i < count; ++i) EXPECT_EQ(parts[static_cast<size_t>(i)].get(), added[static_cast<size_t>(i)]);

        // A walk by index that adds a part on its way sees it.
        int walked = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i == 0) parts.push_back(std::make_unique<Numbered>(count, &gone));
            ++walked;
        }
        EXPECT_EQ(walked, count == 0 ? 0 : count + 1);
        if (count > 0) expected.push_back(count);
        EXPECT_TRUE(gone.empty());
        if (count % 2 == 0) {
            parts.clear();  // even counts are cleared, odd ones go with the list
            EXPECT_TRUE(parts.empty());
            EXPECT_EQ(gone, expected);
            parts.push_back(std::make_unique<Numbered>(100, &gone));
            expected.push_back(100);
        }
    }
    EXPECT_EQ(gone, expected);
}

INSTANTIATE_TEST_SUITE_P(Counts, PartListTest, ::testing::Values(0, 1, 2, 3, 4, 5, 7, 12));

}  // namespace
