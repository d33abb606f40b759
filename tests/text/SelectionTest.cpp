/*
 * Exercises CSelection, a list of quads with one colour and one opacity: its defaults, the
 * conversion of colours to ARGB, hit testing, bounds and the editing of ranges. The tests fill a
 * selection with boxes and read the quads back; the range test builds on its own earlier steps, so
 * the order of its calls matters.
 */
#include <gtest/gtest.h>

#include <mvpdf/Exceptions.h>

#include <array>

#include "text/Selection.h"

namespace {

using MV_PDF_LIB::PDF_Quad;

// The corners run from the left bottom one over the right to the left top one; the expectations
// rely on this order.
PDF_Quad Box(double left, double bottom, double right, double top) {
    return {{{left, bottom}, {right, bottom}, {right, top}, {left, top}}};
}

// Compares without tolerance, since quads are only copied here, not computed.
bool SameQuad(const PDF_Quad& a, const PDF_Quad& b) {
    for (int i = 0; i < 4; ++i) {
        if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y) return false;
    }
    return true;
}

TEST(Selection, StartsEmptyAndOpaqueBlack) {
    CSelection selection;
    EXPECT_EQ(selection.GetOpacity(), 255);
    EXPECT_EQ(selection.GetColor().kind, MV_PDF_LIB::kColorRGB);
    EXPECT_EQ(selection.GetColor().value, 0u);
    EXPECT_EQ(selection.GetQuadCount(), 0u);
    EXPECT_FALSE(selection.ContainsPoint(0, 0));
    // An empty selection has no bounds to give, so asking for them is an error.
    EXPECT_THROW(selection.GetBounds(), MV_PDF_LIB::IExceptionInvalidUse);
}

TEST(Selection, KeepsColourAndOpacityApart) {
    CSelection selection;
    selection.SetColor({MV_PDF_LIB::kColorRGB, 0x000000FF});
    selection.SetOpacity(128);
    EXPECT_EQ(selection.GetColor().value, 0x000000FFu);
    EXPECT_EQ(selection.GetOpacity(), 128);
    // RGB values hold red in the lowest byte, ARGB in the third: 0x000000FF with opacity 128 gives
    // 0x80FF0000.
    EXPECT_EQ(selection.GetArgb(), 0x80FF0000u);

    selection.SetColor({MV_PDF_LIB::kColorCMYK, 0xFF000000});
    EXPECT_EQ(selection.GetArgb(), 0x8000FFFFu);
    selection.SetColor({MV_PDF_LIB::kColorCMYK, 0x00402010});
    // From the highest byte down: C 0, M 0x40, Y 0x20, K 0x10. Each channel is 255 less its ink
    // and less K: 255-0-16 = EF, 255-64-16 = AF, 255-32-16 = CF.
    EXPECT_EQ(selection.GetArgb(), 0x80EFAFCFu);
    // An unknown kind of colour gives black but keeps the opacity.
    selection.SetColor({7, 0x00FFFFFF});
    EXPECT_EQ(selection.GetArgb(), 0x80000000u);
}

TEST(Selection, TestsPointsAgainstParallelograms) {
    CSelection selection;
    const PDF_Quad box = Box(0, 0, 10, 5);
    selection.InsertQuad(0, &box);
    EXPECT_TRUE(selection.ContainsPoint(0, 0));
    EXPECT_TRUE(selection.ContainsPoint(10, 5));
    EXPECT_FALSE(selection.ContainsPoint(10.001, 2));
    // All four points lie on one line, so the quad has no area and contains not even (5, 5), which
    // is on that line.
    const PDF_Quad flat = {{{0, 0}, {10, 10}, {0, 0}, {20, 20}}};
    CSelection degenerate;
    degenerate.InsertQuad(0, &flat);
    EXPECT_FALSE(degenerate.ContainsPoint(5, 5));
}

TEST(Selection, BoundsFollowTheDirectionOfY) {
    const PDF_Quad box = Box(0, 0, 10, 5);
    CSelection upwards;
    CSelection downwards(true);
    upwards.InsertQuad(0, &box);
    downwards.InsertQuad(0, &box);
    const MV_PDF_LIB::PDF_Rect up = upwards.GetBounds();
    const MV_PDF_LIB::PDF_Rect down = downwards.GetBounds();
    // With y upwards the top is the larger y, 5; with y downwards it is the smaller, 0.
    EXPECT_EQ((std::array{up.left, up.top, up.right, up.bottom}), (std::array<double, 4>{0, 5, 10, 0}));
    EXPECT_EQ((std::array{down.left, down.top, down.right, down.bottom}), (std::array<double, 4>{0, 0, 10, 5}));
}

TEST(Selection, CopiesInsertsAndRemovesRanges) {
    CSelection source;
    for (int i = 0; i < 3; ++i) {
        const PDF_Quad box = Box(i, 0, i + 1, 1);
        source.InsertQuad(source.GetQuadCount(), &box);
    }
    CSelection target;
    const PDF_Quad old = Box(9, 9, 10, 10);
    target.InsertQuad(0, &old);
    target.InsertQuads(0, &source, 0, 3);
    PDF_Quad quad;
    for (uint32_t i = 0; i < 3; ++i) {
        target.GetQuad(i, &quad);
        EXPECT_TRUE(SameQuad(quad, Box(i, 0, i + 1, 1)));
    }
    target.GetQuad(3, &quad);
    EXPECT_TRUE(SameQuad(quad, old));

    // Two quads from index 2 would need four, and the source has three.
    EXPECT_THROW(target.InsertQuads(0, &source, 2, 2), MV_PDF_LIB::IExceptionOutOfRange);
    EXPECT_THROW(target.InsertQuads(0, nullptr, 0, 0), MV_PDF_LIB::IExceptionBadPtr);
    // In 32 bits this start plus this count wraps round to 1, so the range check must not rely on
    // the plain sum.
    EXPECT_THROW(target.AssignQuads(&source, UINT32_MAX, 2), MV_PDF_LIB::IExceptionOutOfRange);
    EXPECT_THROW(target.GetQuad(4, &quad), MV_PDF_LIB::IExceptionOutOfRange);
    EXPECT_THROW(target.GetQuad(0, nullptr), MV_PDF_LIB::IExceptionBadPtr);
    EXPECT_THROW(target.InsertQuad(5, &old), MV_PDF_LIB::IExceptionOutOfRange);
    // An empty range may start right at the end of the source, and index 4 is the end of the
    // target.
    target.InsertQuads(4, &source, 3, 0);
    EXPECT_EQ(target.GetQuadCount(), 4u);

    target.AssignQuads(&source, 1, 2);
    EXPECT_EQ(target.GetQuadCount(), 2u);
    target.RemoveQuads(1, 0);
    CSelection empty;
    // Removing nothing is accepted even from an index past the end.
    empty.RemoveQuads(1, 0);
    target.RemoveQuads(0, 1);
    target.GetQuad(0, &quad);
    EXPECT_TRUE(SameQuad(quad, Box(2, 0, 3, 1)));
    EXPECT_THROW(target.RemoveQuad(1), MV_PDF_LIB::IExceptionOutOfRange);
}

}  // namespace
