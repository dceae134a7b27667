// The modal overlays: drawn in the order added, up while any of them is up, and an overlay that
// closes itself while it draws does not cost the next one its frame (the game would get the input).
#include "engine/window/ModalOverlay.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using engine::ModalOverlays;

TEST(ModalOverlays, UpWhileAnyIsUpAndAClosingOneLeavesTheNextItsFrame) {
    std::string drawn;
    int closing = 0;
    closing = ModalOverlays::Add([&] {
        drawn += 'c';
        ModalOverlays::Remove(closing);  // its last frame: the card closes as it is tapped
        return false;
    });
    int card = ModalOverlays::Add([&] {
        drawn += 'u';
        return true;
    });
    int hidden = ModalOverlays::Add([&] {
        drawn += 'h';
        return false;
    });
    EXPECT_TRUE(ModalOverlays::DrawAll());
    EXPECT_EQ(drawn, "cuh");
    ModalOverlays::Remove(card);
    drawn.clear();
    EXPECT_FALSE(ModalOverlays::DrawAll());
    EXPECT_EQ(drawn, "h");
    ModalOverlays::Remove(hidden);
}

}  // namespace
