/*
 * Runs ConvertToEmfPlus against a copy of GDI+ in the test program's own folder and checks the
 * result, the drawing settings that reached the copy and the balance of its startups and
 * shutdowns.
 */
#include <gtest/gtest.h>

#include "converters/images/RuntimeGdiPlus.h"
#include "platform/Handles.h"
#include "platform/SystemLibrary.h"
#include "support/gdiplus/GdiPlusCopy.h"

namespace PDF::Converters {
namespace {

/// A metafile of 2 by 1 centimetres with a filled rectangle.
Win::UniqueMetafile Rectangle() {
    // The frame is in hundredths of a millimetre, so 2000 by 1000 is 20 by 10 mm.
    const RECT frame{0, 0, 2000, 1000};
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    ::Rectangle(dc, 10, 10, 60, 30);
    return Win::UniqueMetafile(CloseEnhMetaFile(dc));
}

TEST(RuntimeGdiPlus, TheCopyConvertsWithItsQualitySettingsAndLeavesTheHandleToTheCaller) {
    const std::wstring path = Win::ModuleFolder(Win::ThisModule()) + L"stand-in-gdiplus.dll";
    const Win::SystemLibrary copy = Win::SystemLibrary::FromPath(path);
    ASSERT_TRUE(copy);
    // The record lives inside the loaded copy, so the library must stay loaded while it is read.
    // The conversion gets the same path and so reaches the same module and its counters.
    const GdiPlusCopyCalls& calls = *copy.Find<const GdiPlusCopyCalls*()>("StandInGdiPlusCalls")();
    const Win::UniqueMetafile source = Rectangle();

    const auto converted = ConvertToEmfPlus(source.Get(), path);
    ASSERT_TRUE(converted);
    Gdiplus::MetafileHeader header;
    ASSERT_EQ(converted->GetMetafileHeader(&header), Gdiplus::Ok);
    Gdiplus::Rect bounds;
    header.GetBounds(&bounds);
    EXPECT_GT(bounds.Width, 0);

    EXPECT_EQ(calls.startups, 1u);
    EXPECT_EQ(calls.shutdowns, 1u);
    EXPECT_EQ(calls.smoothingMode, Gdiplus::SmoothingModeAntiAlias);
    EXPECT_EQ(calls.interpolationMode, Gdiplus::InterpolationModeHighQualityBilinear);
    EXPECT_EQ(calls.textRenderingHint, Gdiplus::TextRenderingHintAntiAlias);
    EXPECT_EQ(calls.pixelOffsetMode, Gdiplus::PixelOffsetModeHalf);
    EXPECT_EQ(calls.emfType, Gdiplus::EmfTypeEmfPlusOnly);
    EXPECT_EQ(calls.liveMetafiles, 0);
    // The source handle must still answer: the conversion may not delete or take over what the
    // caller owns.
    ENHMETAHEADER still{};
    EXPECT_NE(GetEnhMetaFileHeader(source.Get(), sizeof still, &still), 0u);
}

TEST(RuntimeGdiPlus, WithoutTheCopyThereIsNoConversion) {
    const Win::UniqueMetafile source = Rectangle();
    EXPECT_FALSE(ConvertToEmfPlus(source.Get(), L"C:\\no such folder\\gdiplus.dll"));
    EXPECT_FALSE(ConvertToEmfPlus(nullptr, L"C:\\no such folder\\gdiplus.dll"));
}

}  // namespace
}  // namespace PDF::Converters
