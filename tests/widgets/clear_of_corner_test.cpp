// A panel gives way to a box in a screen corner only where the two would meet, by the shorter way
// that keeps it on the screen.
#include <gtest/gtest.h>

#include "widgets/clear_of_corner.h"

namespace {

struct Case {
    const char* name;
    glm::vec2 corner, box, home, size, canvas;
    glm::vec2 expected;
};

TEST(ClearOfCorner, MovesThePanelOnlyAsFarAsTheBoxNeeds) {
    const Case cases[] = {
        // The run's pause panel beside the medium rectangle: room enough at 16:9, not at 4:3, where
        // it cannot rise past the top, so it goes left, its left edge 8 from the screen's.
        {"16:9, side by side", {1, 0}, {300, 250}, {0, 0}, {640, 500}, {1280, 720}, {0, 0}},
        {"4:3, sideways", {1, 0}, {300, 250}, {0, 0}, {640, 500}, {960, 720}, {-148, 0}},
        // A card over the small banner's row: it moves the shorter way that stays on the screen.
        {"short card, clear", {0, 0}, {320, 50}, {0, 0}, {680, 600}, {1280, 720}, {0, 0}},
        {"tall card, no room above, sideways", {0, 0}, {320, 50}, {0, 0}, {680, 680}, {1280, 720}, {28, 0}},
        {"lower card, up", {0, 0}, {320, 50}, {0, -20}, {680, 600}, {1280, 720}, {0, -2}},
        // Mirrored corners turn the move round.
        {"top-left, rightward", {0, 1}, {300, 250}, {0, 0}, {640, 500}, {960, 720}, {148, 0}},
        // Neither way clears it: as far from the box as the screen allows.
        {"no room", {1, 0}, {300, 250}, {0, 0}, {900, 700}, {960, 720}, {-22, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        widgets::ClearOfCorner rule;
        rule.corner = c.corner;
        rule.box = c.box;
        const glm::vec2 at = rule.placeFor(c.home, c.size, c.canvas);
        EXPECT_FLOAT_EQ(at.x, c.expected.x);
        EXPECT_FLOAT_EQ(at.y, c.expected.y);
    }
}

}  // namespace
