#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "objects/Utilities.h"
#include "platform/GdiPlus.h"
#include "text/TextBlock.h"
#include "text/TextFixtures.h"

namespace {

using PDF::Text::CTextBlock;
using PDF::Text::CTextStyle;
namespace DrawFlag = PDF::Text::DrawFlag;

constexpr int kWidth = 240;
constexpr int kHeight = 80;

/// Stands for each marked code with a fixed word.
class WordSource final : public PDF::Text::ITextSource {
public:
    std::wstring GetMarkedText(uint16_t) override { return L"MM"; }
};

class TextDraw : public ::testing::Test {
protected:
    /// The block drawn at (10, 10) of a white bitmap whose y axis points up, as block space does, inside `clip` (in
    /// pixels) and turned by `turn` degrees about the bitmap's centre.
    std::unique_ptr<Gdiplus::Bitmap> Draw(CTextBlock& block, uint32_t flags, const char* name,
                                          const Gdiplus::Rect* clip = nullptr, float turn = 0) {
        auto bitmap = std::make_unique<Gdiplus::Bitmap>(kWidth, kHeight, PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(bitmap.get());
        graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        const Gdiplus::Matrix flip(1, 0, 0, -1, 0, kHeight);
        graphics.SetTransform(&flip);
        if (clip) graphics.SetClip(*clip);
        if (turn != 0) {
            graphics.TranslateTransform(kWidth / 2.0f, kHeight / 2.0f);
            graphics.RotateTransform(turn);
            graphics.TranslateTransform(-kWidth / 2.0f, -kHeight / 2.0f);
        }
        block.DrawInBox(&graphics, {10, 10}, flags);
        if (const char* folder = std::getenv("MVPDF_TEXT_PICTURES")) {
            CLSID png;
            const std::wstring path = std::wstring(folder, folder + std::strlen(folder)) + L"\\" +
                                      std::wstring(name, name + std::strlen(name)) + L".png";
            if (PDF::GetEncoderClsid(L"image/png", png) >= 0) bitmap->Save(path.c_str(), &png, nullptr);
        }
        return bitmap;
    }

    static bool SamePixels(Gdiplus::Bitmap& a, Gdiplus::Bitmap& b) {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                Gdiplus::Color first, second;
                a.GetPixel(x, y, &first);
                b.GetPixel(x, y, &second);
                if (first.GetValue() != second.GetValue()) return false;
            }
        }
        return true;
    }

    /// The smallest rectangle of pixels (y downwards) that holds every dark pixel.
    static Gdiplus::Rect InkBounds(Gdiplus::Bitmap& bitmap) {
        int left = kWidth, top = kHeight, right = 0, bottom = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                Gdiplus::Color color;
                bitmap.GetPixel(x, y, &color);
                if (color.GetR() >= 128 || color.GetG() >= 128 || color.GetB() >= 128) continue;
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
        return {left, top, right - left, bottom - top};
    }

    /// Dark pixels in the columns [left, right).
    static int DarkPixels(Gdiplus::Bitmap& bitmap, int left = 0, int right = kWidth) {
        int count = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = left; x < right; ++x) {
                Gdiplus::Color color;
                bitmap.GetPixel(x, y, &color);
                if (color.GetR() < 128 && color.GetG() < 128 && color.GetB() < 128) ++count;
            }
        }
        return count;
    }

    void SetUp() override {
        ASSERT_TRUE(gdiPlus);
        auto* style = new CTextStyle;
        style->size = 24;
        style->lineHeight = 28;
        block.SetStyle(0, 0, style);
        block.SetBoxSize(220, 60);
    }

    Win::GdiPlusSession gdiPlus;
    CTextBlock block;
};

TEST_F(TextDraw, DrawsTextWithGdiPlusAndWithGdi) {
    block.SetText(L"Hello\tWorld\nline two");
    for (const auto& [flags, name] :
         {std::pair{DrawFlag::kGdiPlus, "gdiplus"}, std::pair{DrawFlag::kGdiPlus | DrawFlag::kDrawString, "drawstring"},
          std::pair{uint32_t{0}, "gdi"}}) {
        const auto bitmap = Draw(block, flags, name);
        EXPECT_GT(DarkPixels(*bitmap), 100) << name;
    }
}

TEST_F(TextDraw, DrawsAFaceThatIsNotInstalledInTheFaceThatWindowsShowsForIt) {
    // As rich text names fonts of other systems: the layout measures the face shown in its place, and the text is
    // drawn in it.
    auto* style = new CTextStyle;
    style->faceName = L"Grande Unheard Of Face";
    style->size = 24;
    style->lineHeight = 28;
    block.SetStyle(0, 0, style);
    block.SetText(L"Hello World");
    for (const auto& [flags, name] : {std::pair{DrawFlag::kGdiPlus, "missing-gdiplus"},
                                      std::pair{DrawFlag::kGdiPlus | DrawFlag::kDrawString, "missing-drawstring"},
                                      std::pair{uint32_t{0}, "missing-gdi"}}) {
        const auto bitmap = Draw(block, flags, name);
        EXPECT_GT(DarkPixels(*bitmap), 100) << name;
    }
}

TEST_F(TextDraw, DrawsNothingForAHiddenBlockAndAClearBackgroundByDefault) {
    block.SetText(L"Hidden");
    const uint32_t red = 0xFFFF0000;
    block.SetBackgroundColor(&red);
    block.SetFlags(MV_Text::IText::kHidden);
    auto bitmap = Draw(block, DrawFlag::kGdiPlus, "hidden");
    Gdiplus::Color color;
    bitmap->GetPixel(20, 40, &color);
    EXPECT_EQ(color.GetValue(), 0xFFFFFFFFu);
    EXPECT_EQ(DarkPixels(*bitmap), 0);

    block.SetFlags(0);
    const uint32_t clear = 0;
    block.SetBackgroundColor(&clear);
    bitmap = Draw(block, DrawFlag::kGdiPlus, "clear");
    bitmap->GetPixel(200, 40, &color);
    EXPECT_EQ(color.GetValue(), 0xFFFFFFFFu);
}

TEST_F(TextDraw, DrawsTheSourcesTextForAMarkedCharacter) {
    WordSource source;
    block.SetTextSource(&source);
    block.SetText(L"a#");
    block.SetCharFlags(1, PDF::Text::CharFlag::kMarked);
    const auto bitmap = Draw(block, DrawFlag::kGdiPlus, "marked");
    const PDF::Text::CharBox marked = block.GetCharBox(1);
    EXPECT_GT(marked.width, block.GetCharBox(0).width * 2);  // measured as "MM"
    EXPECT_GT(DarkPixels(*bitmap, static_cast<int>(10 + marked.x + marked.width * 0.6), kWidth), 20);
}

TEST_F(TextDraw, PassingOverClippedGlyphsDrawsAllThatTheClipShows) {
    // Lines of which the clips (in the block's space, y upwards) show parts: the lower half of the first line and
    // the top of the second, a column across both, thin strips across the feet and descenders of the second and across
    // the tops of the capitals and ascenders of the first, and
    // the right half of the block turned under the clip.
    block.SetText(L"Hello World\nqypg jumps\nthird line");
    const struct {
        Gdiplus::Rect clip;
        float turn;
    } cases[] = {
        {{0, 30, kWidth, 20}, 0},
        {{40, 0, 60, kHeight}, 0},
        {{0, 21, kWidth, 4}, 0},
        {{0, 63, kWidth, 4}, 0},
        {{kWidth / 2, 0, kWidth / 2, kHeight}, 30},
    };
    for (const auto& each : cases) {
        for (const uint32_t flags : {DrawFlag::kGdiPlus, DrawFlag::kGdiPlus | DrawFlag::kDrawString}) {
            const auto all = Draw(block, flags, "clipped-all", &each.clip, each.turn);
            const auto skipped =
                Draw(block, flags | DrawFlag::kSkipClippedGlyphs, "clipped-skipped", &each.clip, each.turn);
            EXPECT_GT(DarkPixels(*all), 10) << each.clip.Y << " " << each.turn;
            EXPECT_TRUE(SamePixels(*all, *skipped)) << each.clip.Y << " " << each.turn;
        }
    }
}

TEST(TextDrawClip, PassesOverTheGlyphsOfLinesThatLieWhollyOutsideTheClip) {
    // Five lines of ten units (size 10, line height 12) under a clip inside the third line's boxes: the glyphs of the
    // lines next to it may stretch into it, those of the first and the last lie an em or more away.
    const Win::GdiPlusSession gdiPlus;
    ASSERT_TRUE(gdiPlus);
    TextFixtures::HalfEmFont font;
    std::vector<uint16_t> drawn;
    font.drawn = &drawn;
    CTextBlock block;
    TextFixtures::UseFont(block, font);
    block.SetText(L"aa\nbb\ncc\ndd\nee");
    const PDF::Text::CharBox third = block.GetCharBox(6);
    Gdiplus::Bitmap bitmap(100, 100, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    graphics.TranslateTransform(0, 90);
    graphics.SetClip(Gdiplus::RectF(0, third.y + 1, 100, third.height - 2));
    const auto codes = [&](uint32_t flags) {
        drawn.clear();
        block.DrawInBox(&graphics, {0, 0}, flags);
        std::wstring text;
        for (const uint16_t code : drawn)
            text += static_cast<wchar_t>(code - TextFixtures::HalfEmFont::kOffset);
        return text;
    };
    EXPECT_EQ(codes(DrawFlag::kGdiPlus), L"aabbccddee");
    EXPECT_EQ(codes(DrawFlag::kGdiPlus | DrawFlag::kSkipClippedGlyphs), L"bbccdd");
}

TEST_F(TextDraw, DrawsEachGlyphInsideTheBoxOfItsCharacter) {
    // One line that GDI+ draws in one call, and GDI a character at a time: its ink spans the characters' boxes,
    // drawn at (10, 10) of a bitmap whose y axis points up, and stays within them but for the pixel or two that a
    // glyph's edge reaches out. The boxes are in pixels, y downwards.
    block.SetText(L"Hello jumpy World");
    PDF::Rect boxes{1e9, 1e9, -1e9, -1e9};
    for (int i = 0; i < block.GetLength(); ++i) {
        const PDF::Text::CharBox box = block.GetCharBox(i);
        boxes = boxes.United(
            {10 + box.x, kHeight - 10 - box.y - box.height, 10 + box.x + box.width, kHeight - 10.0 - box.y});
    }
    constexpr double kReach = 2;
    // (A string that GDI+ lays out itself starts a sixth of an em in: drawn with kDrawString, the ink lies further
    // right.)
    for (const auto& [flags, name] :
         {std::pair{DrawFlag::kGdiPlus, "boxes-gdiplus"}, std::pair{uint32_t{0}, "boxes-gdi"}}) {
        const auto bitmap = Draw(block, flags, name);
        const Gdiplus::Rect ink = InkBounds(*bitmap);
        EXPECT_GE(ink.X, boxes.left - kReach) << name;
        EXPECT_LE(ink.X + ink.Width, boxes.right + kReach) << name;
        EXPECT_GE(ink.Y, boxes.bottom - kReach) << name;
        EXPECT_LE(ink.Y + ink.Height, boxes.top + kReach) << name;
        EXPECT_GT(ink.Width, boxes.Width() * 0.9) << name;
        EXPECT_GT(ink.Height, boxes.Height() * 0.6) << name;
    }
}

TEST_F(TextDraw, GlyphsDrawnTogetherLandWhereEachDrawnAloneDoes) {
    // The same text twice: once in one style, whose glyphs GDI+ draws in one call, and once with every other
    // character a shade away in colour, so that each is drawn alone; plain and turned.
    const std::wstring text = L"Hello World\nqypg jumps";
    block.SetText(text);
    CTextBlock alone;
    alone.SetBoxSize(220, 60);
    for (size_t i = 0; i < text.size(); ++i) {
        auto* style = new CTextStyle;
        style->size = 24;
        style->lineHeight = 28;
        style->color = i % 2 ? 0xFF010101 : 0xFF000000;
        alone.AppendTextWithStyle(std::wstring_view(text).substr(i, 1), style);
    }
    for (const float turn : {0.0f, 30.0f}) {
        const auto together = Draw(block, DrawFlag::kGdiPlus, "together", nullptr, turn);
        const auto each = Draw(alone, DrawFlag::kGdiPlus, "alone", nullptr, turn);
        int differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                Gdiplus::Color a, b;
                together->GetPixel(x, y, &a);
                each->GetPixel(x, y, &b);
                if (std::abs(a.GetR() - b.GetR()) > 1 || std::abs(a.GetG() - b.GetG()) > 1) ++differing;
            }
        }
        EXPECT_GT(DarkPixels(*together), 100) << turn;
        EXPECT_EQ(differing, 0) << turn;
    }
}

}  // namespace
