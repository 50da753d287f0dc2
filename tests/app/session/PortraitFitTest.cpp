#include <gtest/gtest.h>

#include "app/PortraitFit.h"

namespace kivo::test::app {

using ::app::FitPortrait;
using ::app::PixelRect;

TEST(PortraitFitTest, TheGameTakesTheLargestAreaFrom9By21To9By16CentredInTheWindow) {
    struct Case {
        int width;
        int height;
        PixelRect area;
    };
    for (const Case& c : {
             // 9:16 and 9:21 windows, and any shape between, are used whole.
             Case{540, 960, {0, 0, 540, 960}},
             Case{1080, 1920, {0, 0, 1080, 1920}},
             Case{360, 840, {0, 0, 360, 840}},
             Case{400, 900, {0, 0, 400, 900}},
             // Wider: 9:16 at full height, the backdrop left and right.
             Case{900, 700, {253, 0, 394, 700}},
             Case{1280, 1024, {352, 0, 576, 1024}},
             Case{1920, 1080, {656, 0, 608, 1080}},
             Case{541, 960, {0, 0, 540, 960}},
             // Taller: 9:21 at full width, the backdrop above and below.
             Case{360, 1000, {0, 80, 360, 840}},
             Case{100, 4000, {0, 1883, 100, 233}},
             // Degenerate windows still give a pixel.
             Case{0, 0, {0, 0, 1, 1}},
             Case{1, 16384, {0, 8191, 1, 2}},
         }) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const PixelRect area = FitPortrait(c.width, c.height);
        EXPECT_EQ(area.x, c.area.x);
        EXPECT_EQ(area.y, c.area.y);
        EXPECT_EQ(area.width, c.area.width);
        EXPECT_EQ(area.height, c.area.height);
    }
}

}  // namespace kivo::test::app
