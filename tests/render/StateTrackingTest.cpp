/*
 * Takes an EMFGraphics that has no graphics to draw on through a save, state changes mixed with
 * path and text calls, and a restore, reading the tracked state before and after the restore and
 * in a second renderer seeded from it.
 */
#include <gtest/gtest.h>

#include "platform/GdiPlus.h"
#include "render/EMFGraphics.h"

namespace {

using namespace PDF;
using namespace PDF::Content;

TEST(StateTracking, WithoutAGraphicsEveryOperatorStillKeepsTheState) {
    const Win::GdiPlusSession gdiPlus;
    EMFGraphics renderer(nullptr, nullptr, RenderOption::None, nullptr, nullptr);
    renderer.SaveState();
    renderer.ConcatMatrix({2, 0, 0, 2, 10, 20});
    renderer.SetRGBColor(1, 0, 0, Paint::Fill);
    renderer.SetLineWidth(3);
    renderer.Clip(FillRule::EvenOdd);
    renderer.Rectangle(0, 0, 5, 5);
    renderer.FillStroke(FillRule::NonZero);
    renderer.BeginText();
    renderer.SetCharSpacing(1.5);
    renderer.EndText();
    EXPECT_EQ(renderer.GetState().ctm, (Matrix{2, 0, 0, 2, 10, 20}));
    EXPECT_EQ(renderer.GetState().fillColor, 0xFFFF0000u);

    // A nested render starts from the state that draws it.
    EMFGraphics nested(nullptr, nullptr, RenderOption::None, &renderer.GetState(), nullptr);
    EXPECT_EQ(nested.GetState().ctm, renderer.GetState().ctm);
    EXPECT_EQ(nested.GetState().fillColor, 0xFFFF0000u);
    EXPECT_EQ(nested.GetState().line.width, 3);
    // Set between BeginText and EndText, the spacing still holds once the text object has ended.
    EXPECT_EQ(nested.GetState().charSpacing, 1.5);

    // The single SaveState came before the changes, so one restore must bring back the identity
    // matrix, opaque black and width 1.
    renderer.RestoreState();
    EXPECT_EQ(renderer.GetState().ctm, Matrix());
    EXPECT_EQ(renderer.GetState().fillColor, DOM::Tools::kOpaqueBlack);
    EXPECT_EQ(renderer.GetState().line.width, 1);
    // One Q too many is ignored.
    renderer.RestoreState();
    EXPECT_EQ(renderer.GetState().ctm, Matrix());
}

}  // namespace
