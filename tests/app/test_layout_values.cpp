// Where the controls go for a frame and the panel's state, as values.
#include "app/layout.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using app::layout::Frame;
using app::layout::Panel;
using app::layout::Rectangles;

// The designed window: B 71 and S 447 leave the designed 372 between them.
Frame frame(int outerWidth, int statusTop = 447)
{
    return {outerWidth, 71, statusTop, QRect(865, 49, 72, 22), QRect(69, 50, 774, 20), 50, 14};
}

struct LayoutCase {
    const char* name;
    Frame frame;
    Panel panel;
    Rectangles places;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, PlacesForTheFrame)
{
    const Rectangles r = app::layout::rectangles(GetParam().frame, GetParam().panel);
    const Rectangles& e = GetParam().places;
    EXPECT_EQ(r.favouritesList, e.favouritesList);
    EXPECT_EQ(r.webView, e.webView);
    EXPECT_EQ(r.goButton, e.goButton);
    EXPECT_EQ(r.addressBox, e.addressBox);
    EXPECT_EQ(r.progressBar, e.progressBar);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Layout,
    testing::Values(
        // list, view, go button, address box, progress bar
        LayoutCase{"designed_width_panel_shown", frame(1061), Panel::Shown,
                   {{0, 73, 194, 372}, {198, 73, 847, 372}, {969, 49, 72, 22}, {69, 50, 899, 20}, {198, 433, 847, 14}}},
        // Hiding gives the view 20 less than the width, a later resize 10 less.
        LayoutCase{"hiding", frame(1061), Panel::Hiding,
                   {{0, 73, 0, 372}, {2, 73, 1041, 372}, {969, 49, 72, 22}, {69, 50, 899, 20}, {2, 433, 1041, 14}}},
        LayoutCase{"hidden_after_a_resize", frame(1062), Panel::Hidden,
                   {{0, 73, 0, 372}, {2, 73, 1052, 372}, {970, 49, 72, 22}, {69, 50, 900, 20}, {2, 433, 1052, 14}}},
        // Too narrow: sizes stop at 0; the go button's left may go below 0.
        LayoutCase{"narrow", frame(100), Panel::Shown,
                   {{0, 73, 194, 372}, {198, 73, 0, 372}, {8, 49, 72, 22}, {69, 50, 0, 20}, {198, 433, 0, 14}}},
        LayoutCase{"no_width", frame(0), Panel::Hidden,
                   {{0, 73, 0, 372}, {2, 73, 0, 372}, {-92, 49, 72, 22}, {69, 50, 0, 20}, {2, 433, 0, 14}}},
        // The status bar above the address toolbar's bottom: no height.
        LayoutCase{"no_height", frame(1061, 60), Panel::Shown,
                   {{0, 73, 194, 0}, {198, 73, 847, 0}, {969, 49, 72, 22}, {69, 50, 899, 20}, {198, 46, 847, 14}}},
        LayoutCase{"widths_stop_at_32627", frame(40000), Panel::Hidden,
                   {{0, 73, 0, 372}, {2, 73, 32627, 372}, {39908, 49, 72, 22}, {69, 50, 32627, 20}, {2, 433, 32627, 14}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ClampCase {
    int value, size;
};

class Clamp : public testing::TestWithParam<ClampCase> {};

TEST_P(Clamp, SizesStayBetween0And32627)
{
    EXPECT_EQ(app::layout::clampSize(GetParam().value), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(Values, Clamp,
                         testing::Values(ClampCase{-1, 0}, ClampCase{0, 0}, ClampCase{194, 194}, ClampCase{32627, 32627},
                                         ClampCase{32628, 32627}, ClampCase{INT_MIN, 0}, ClampCase{INT_MAX, 32627}));

}  // namespace
