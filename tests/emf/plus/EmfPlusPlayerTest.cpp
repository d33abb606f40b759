#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "base/Limits.h"
#include "content/OpContentStream.h"
#include "content/syntax/OpWriter.h"
#include "emf/plus/EmfPlusPlayer.h"
#include "support/EmfPlusWriter.h"
#include "support/Words.h"

namespace PDF::Content::EMFPlus {
namespace {

using Testing::EmfPlusComment;
using Testing::EmfPlusData;
using Testing::EmfPlusPath;
using Testing::EmfPlusRecord;

constexpr uint32_t kVersion = 0xDBC01002;

enum : uint16_t {
    kHeader = 0x4001,
    kGetDC = 0x4004,
    kObject = 0x4008,
    kClear = 0x4009,
    kFillRects = 0x400A,
    kDrawRects = 0x400B,
    kDrawLines = 0x400D,
    kFillEllipse = 0x400E,
    kDrawBeziers = 0x4019,
    kSave = 0x4025,
    kRestore = 0x4026,
    kSetWorldTransform = 0x402A,
    kResetWorldTransform = 0x402B,
    kRotateWorldTransform = 0x402F,
    kSetPageTransform = 0x4030,
    kResetClip = 0x4031,
    kSetClipRect = 0x4032,
    kSetClipPath = 0x4033,
    kSetClipRegion = 0x4034,
    kOffsetClip = 0x4035,
    kDrawDriverString = 0x4036,
    kDrawImage = 0x401A,
    kDrawImagePoints = 0x401B,
    kDrawString = 0x401C,
};

constexpr uint16_t kColor = 0x8000;

std::string Written(IContentStream& stream);

class Resources;

/// Every character half an em wide; glyph index 7 stands for no character and every other for the character one
/// above it. GDI+ measures what the test says.
class Face final : public ITextFace {
public:
    Face(std::string name, Resources& owner) : m_name(std::move(name)), m_owner(owner) {}
    std::string ResourceName() override { return m_name; }
    std::u16string CharactersOf(std::span<const uint16_t> glyphs) override {
        std::u16string characters;
        for (const uint16_t glyph : glyphs)
            characters.push_back(glyph == 7 ? 0 : static_cast<char16_t>(glyph + 1));
        return characters;
    }
    double Width(std::u16string_view text) override { return 0.5 * static_cast<double>(text.size()); }
    const FaceMetrics& Metrics() override { return metrics; }
    std::optional<RectF> Measure(std::u16string_view text, const RectF& layout, const StringFormatData& format,
                                 uint32_t pageUnit, float pageScale) override;
    /// Em height 1000 with a line spacing of 1200: one em of ascent, a fifth of descent.
    FaceMetrics metrics{1000, 1000, 200, 1200, -0.1, 0.05, 0.3, 0.05};

private:
    std::string m_name;
    Resources& m_owner;
};

/// Opacity states named by their order; combined regions covered by one rectangle.
class Resources final : public IPlayerResources {
public:
    std::string OpacityState(Paint paint, double opacity) override {
        std::ostringstream name;
        name << (paint == Paint::Fill ? "ca" : "CA") << opacity;
        return name.str();
    }
    std::vector<RectF> Rectangles(const RegionNode&, const Matrix&) override { return scans; }
    std::string MakeGradientPattern(const GradientPattern& pattern) override {
        gradients.push_back(pattern);
        return "G" + std::to_string(gradients.size());
    }
    std::vector<GradientPattern> gradients;
    std::string MakeTilingPattern(const TilingPattern& pattern, const CellDrawing& draw) override {
        patterns.push_back(pattern);
        OpContentStream content;
        draw(content, *this);
        cells.push_back(Written(content));
        return "P" + std::to_string(patterns.size());
    }
    std::unique_ptr<ITextFace> MakeTextFace(const FontData& font) override {
        fonts.push_back(font);
        return std::make_unique<Face>("F" + std::to_string(fonts.size()), *this);
    }
    std::vector<FontData> fonts;
    std::optional<MetafileForm> MakeMetafileForm(const ImageData& image) override {
        forms.push_back(image.metafile.size());
        return MetafileForm{"X" + std::to_string(forms.size()), {10, 20, 100, 50}, formPixels};
    }
    std::vector<size_t> forms;
    /// The frame of every metafile in its own pixels.
    RectF formPixels;
    std::string MakeImage(const ImageData& image) override {
        images.push_back(image.width);
        return "I" + std::to_string(images.size());
    }
    /// Encoded bitmaps decode to this size.
    std::optional<std::pair<uint32_t, uint32_t>> MeasureEncodedImage(const ImageData&) override {
        return std::pair<uint32_t, uint32_t>{4, 2};
    }
    /// The width of each image made.
    std::vector<uint32_t> images;
    std::vector<TilingPattern> patterns;
    std::vector<std::string> cells;
    std::vector<RectF> scans{{1, 2, 3, 4}};
    /// What GDI+ measures, for each DrawString; the layout rectangle itself when empty.
    std::optional<RectF> measured;
    std::vector<StringFormatData> measuredFormats;
    std::vector<std::u16string> measuredTexts;
};

std::optional<RectF> Face::Measure(std::u16string_view text, const RectF& layout, const StringFormatData& format,
                                   uint32_t, float) {
    m_owner.measuredFormats.push_back(format);
    m_owner.measuredTexts.emplace_back(text);
    // A point rather than a rectangle: a box narrower than the text's own widths.
    if (layout.width == 0 && layout.height == 0) return RectF{layout.x, layout.y, 20, 20};
    return m_owner.measured ? m_owner.measured : std::optional<RectF>(layout);
}

/// The operators written, with every run of white space as one space.
std::string Written(IContentStream& stream) {
    BufferOutput output;
    OpWriter writer(output);
    stream.Accept(writer, nullptr);
    // Names and arrays need no space before them; one is put there so that words can be compared.
    std::string spaced;
    for (const char c : output.GetText()) {
        if (c == '/' || c == '[') spaced += ' ';
        spaced += c;
    }
    return Testing::Squeezed(spaced);
}

class EmfPlusPlayer : public testing::Test {
protected:
    /// A reference device of 72 dpi, so that a pixel is a point, 100 points high.
    std::string Play(std::initializer_list<Bytes> records) {
        OpContentStream output;
        PlayerSetup setup;
        setup.output = &output;
        setup.resources = &resources;
        setup.referenceDpiX = setup.referenceDpiY = 72;
        setup.referenceHeight = 100;
        setup.frameWidth = 50;
        setup.frameHeight = 100;
        Player player(setup);
        handedBack = !player.PlayComment(EmfPlusComment(records));
        player.Finish();
        return Written(output);
    }

    Resources resources;
    bool handedBack = false;
};

Bytes Header(uint32_t dpi) {
    return EmfPlusRecord(kHeader, 0, EmfPlusData().U32(kVersion).U32(0).U32(dpi).U32(dpi));
}

Bytes FillRect(uint32_t argb, std::initializer_list<float> rect) {
    return EmfPlusRecord(kFillRects, kColor, EmfPlusData().U32(argb).U32(1).Floats(rect));
}

Bytes Solid(uint8_t id, uint32_t argb) {
    return EmfPlusRecord(kObject, 0x0100 | id, EmfPlusData().U32(kVersion).U32(0).U32(argb));
}

Bytes Pen(uint8_t id, const Bytes& options, uint32_t flags, float width) {
    return EmfPlusRecord(
        kObject, 0x0200 | id,
        EmfPlusData().U32(kVersion).U32(0).U32(flags).U32(0).F(width).Bytes(options).U32(kVersion).U32(0).U32(
            0xFF0000FF));
}

Bytes Index(uint16_t type, uint32_t index) {
    return EmfPlusRecord(type, 0, EmfPlusData().U32(index));
}

const char* const kBracket = "q 1 0 0 -1 0 100 cm";
const std::string kRedSquare = "/ca1 gs 1 0 0 rg 0 10 m 0 0 l 10 0 l 10 10 l h f*";

TEST_F(EmfPlusPlayer, OpensAndClosesItsBracketAroundEachSection) {
    EXPECT_EQ(Play({EmfPlusRecord(kGetDC, 0, {}), FillRect(0xFFFF0000, {0, 0, 10, 10})}), std::string(kBracket) + " Q");
    EXPECT_TRUE(handedBack);
    EXPECT_EQ(Play({FillRect(0xFFFF0000, {0, 0, 10, 10})}), std::string(kBracket) + " " + kRedSquare + " Q");
    EXPECT_FALSE(handedBack);
}

TEST_F(EmfPlusPlayer, ComposesPageUnitsScalesAndTheWorldTransform) {
    struct Case {
        const char* name;
        std::vector<Bytes> before;
        const char* cm;
    };
    const Case cases[] = {
        {"points at scale 2", {Header(72), EmfPlusRecord(kSetPageTransform, 3, EmfPlusData().F(2))}, "2 0 0 2 0 0 cm"},
        {"display ignores its scale", {EmfPlusRecord(kSetPageTransform, 1, EmfPlusData().F(3))}, nullptr},
        {"inches at 96 dpi", {Header(96), EmfPlusRecord(kSetPageTransform, 4, EmfPlusData().F(1))}, "96 0 0 96 0 0 cm"},
        {"cancelled world transform",
         {EmfPlusRecord(kSetWorldTransform, 0, EmfPlusData().Floats({2, 0, 0, 2, 5, 5})),
          EmfPlusRecord(kResetWorldTransform, 0, {})},
         nullptr},
        {"restored state",
         {Index(kSave, 1), EmfPlusRecord(kSetWorldTransform, 0, EmfPlusData().Floats({2, 0, 0, 2, 0, 0})),
          Index(kSave, 2), Index(kRestore, 1), Index(kRestore, 2)},
         nullptr},
        {"state saved under a large index",
         {EmfPlusRecord(kSetWorldTransform, 0, EmfPlusData().Floats({1, 0, 0, 1, 3, 4})), Index(kSave, 1000),
          EmfPlusRecord(kResetWorldTransform, 0, {}), Index(kRestore, 1000)},
         "1 0 0 1 3 4 cm"},
    };
    for (const Case& test : cases) {
        OpContentStream output;
        PlayerSetup setup{&output, &resources, 72, 72, 100};
        Player player(setup);
        for (const Bytes& record : test.before)
            player.PlayComment(record);
        player.PlayComment(FillRect(0xFFFF0000, {0, 0, 10, 10}));
        const std::string written = Written(output);
        const std::string expected =
            std::string(kBracket) + (test.cm ? std::string(" ") + test.cm : "") + " " + kRedSquare;
        EXPECT_EQ(written, expected) << test.name;
    }
}

TEST_F(EmfPlusPlayer, EmitsEachTransformAsTheDifferenceFromTheLast) {
    const Bytes scale2 = EmfPlusRecord(kSetWorldTransform, 0, EmfPlusData().Floats({2, 0, 0, 2, 0, 0}));
    const Bytes scale6 = EmfPlusRecord(kSetWorldTransform, 0, EmfPlusData().Floats({6, 0, 0, 6, 0, 0}));
    const Bytes fill = FillRect(0xFFFF0000, {0, 0, 10, 10});
    EXPECT_EQ(Play({scale2, fill, scale6, fill, fill}), std::string(kBracket) + " 2 0 0 2 0 0 cm " + kRedSquare +
                                                            " 3 0 0 3 0 0 cm " + kRedSquare + " " + kRedSquare + " Q");
    // A transform that flattens everything draws nothing, and leaves the last one in force.
    const Bytes flat = EmfPlusRecord(kSetWorldTransform, 0, EmfPlusData().Floats({0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Play({flat, fill}), std::string(kBracket) + " Q");
}

TEST_F(EmfPlusPlayer, ClipsByTheRegionThatTheClipRecordsCombine) {
    const Bytes fill = FillRect(0xFFFF0000, {0, 0, 10, 10});
    const auto clipRect = [](uint8_t mode, std::initializer_list<float> rect) {
        return EmfPlusRecord(kSetClipRect, static_cast<uint16_t>(mode << 8), EmfPlusData().Floats(rect));
    };
    struct Case {
        const char* name;
        std::vector<Bytes> records;
        std::string clip;
    };
    const std::string drawn = " " + kRedSquare;
    const Bytes offset = EmfPlusRecord(kOffsetClip, 0, EmfPlusData().Floats({10, 20}));
    const Case cases[] = {
        {"union with no clip", {clipRect(2, {0, 0, 5, 5})}, drawn},
        {"complement with no clip", {clipRect(5, {0, 0, 5, 5})}, ""},
        {"replace", {clipRect(0, {1, 2, 5, 5})}, " q 1 2 5 5 re W n" + drawn},
        {"intersection",
         {clipRect(0, {1, 2, 5, 5}), clipRect(1, {0, 0, 3, 3})},
         " q 1 2 5 5 re W n 0 0 3 3 re W n" + drawn},
        {"union of rectangles as the scans of their area",
         {clipRect(0, {1, 2, 5, 5}), clipRect(2, {0, 0, 3, 3})},
         " q 1 2 3 4 re W n" + drawn},
        {"empty rectangle in an intersection", {clipRect(0, {1, 2, 5, 5}), clipRect(1, {4, 4, 0, 0})}, ""},
        {"kept when the world turns afterwards",
         {clipRect(0, {1, 2, 5, 5}), EmfPlusRecord(kRotateWorldTransform, 0, EmfPlusData().F(90))},
         " q 1 2 5 5 re W n 0 1 -1 0 0 0 cm" + drawn},
        {"set under a turned world",
         {EmfPlusRecord(kRotateWorldTransform, 0, EmfPlusData().F(90)), clipRect(0, {1, 2, 5, 5})},
         " q -2 1 m -2 6 l -7 6 l -7 1 l h W n 0 1 -1 0 0 0 cm" + drawn},
        {"offset", {clipRect(0, {1, 2, 5, 5}), offset}, " q 11 22 5 5 re W n" + drawn},
        {"offset undone by restoring the state saved before it",
         {clipRect(0, {1, 2, 5, 5}), Index(kSave, 1), offset, Index(kRestore, 1)},
         " q 1 2 5 5 re W n" + drawn},
        {"offset kept by a saved state while the clip goes on",
         {clipRect(0, {1, 2, 5, 5}), offset, Index(kSave, 1), clipRect(1, {0, 0, 3, 3}), Index(kRestore, 1)},
         " q 11 22 5 5 re W n" + drawn},
    };
    for (const Case& test : cases) {
        OpContentStream output;
        PlayerSetup setup{&output, &resources, 72, 72, 100};
        Player player(setup);
        for (const Bytes& record : test.records)
            player.PlayComment(record);
        player.PlayComment(fill);
        EXPECT_EQ(Written(output), kBracket + test.clip) << test.name;
    }
}

// The clip is written once for the drawings under it, inside a q that a change of clip closes; a transform set
// inside that q is set again after it.
TEST_F(EmfPlusPlayer, WritesAClipOnceForTheDrawingsUnderIt) {
    const auto clipRect = [](std::initializer_list<float> rect) {
        return EmfPlusRecord(kSetClipRect, 0, EmfPlusData().Floats(rect));
    };
    const Bytes fill = FillRect(0xFFFF0000, {0, 0, 10, 10});
    const Bytes shift = EmfPlusRecord(kSetWorldTransform, 0, EmfPlusData().Floats({1, 0, 0, 1, 20, 0}));
    const Bytes reset = EmfPlusRecord(kResetClip, 0, {});
    const std::string red = " " + kRedSquare;
    EXPECT_EQ(Play({clipRect({1, 2, 5, 5}), fill, fill, Index(kSave, 1), fill, Index(kRestore, 1), shift, fill,
                    clipRect({0, 0, 3, 3}), fill, reset, fill}),
              kBracket + std::string(" q 1 2 5 5 re W n") + red + red + red + " 1 0 0 1 20 0 cm" + red +
                  " Q q 20 0 3 3 re W n 1 0 0 1 20 0 cm" + red + " Q 1 0 0 1 20 0 cm" + red + " Q");
}

// Clips combined one after another beyond the depth that walking them can take are replaced by the rectangles
// that cover them, and combining goes on.
TEST_F(EmfPlusPlayer, CombinesClipsBeyondTheDepthOfARegionTree) {
    const auto intersect = [](std::initializer_list<float> rect) {
        return EmfPlusRecord(kSetClipRect, 1 << 8, EmfPlusData().Floats(rect));
    };
    std::vector<Bytes> records;
    for (size_t i = 0; i < 2 * limits::kRegionDepth; ++i)
        records.push_back(intersect({0, 0, 50, 50}));
    OpContentStream output;
    PlayerSetup setup{&output, &resources, 72, 72, 100};
    Player player(setup);
    for (const Bytes& record : records)
        player.PlayComment(record);
    ASSERT_TRUE(player.State().clip);
    EXPECT_LE(player.State().clip->depth, limits::kRegionDepth);
    // The last of them still counts: an empty rectangle hides what follows.
    player.PlayComment(intersect({0, 0, 0, 0}));
    player.PlayComment(FillRect(0xFFFF0000, {0, 0, 10, 10}));
    EXPECT_EQ(Written(output), std::string(kBracket));
}

TEST_F(EmfPlusPlayer, ClipsByPathsAndRegionObjects) {
    const Bytes path = EmfPlusRecord(kObject, 0x0300 | 1, EmfPlusPath({0, 0, 4, 0, 4, 4}, {0, 1, 0x81}, 0x2000));
    const Bytes region = EmfPlusRecord(kObject, 0x0400 | 2, EmfPlusData().U32(kVersion).U32(0).U32(0x10000002));
    EXPECT_EQ(Play({path, EmfPlusRecord(kSetClipPath, 1, {}), FillRect(0xFFFF0000, {0, 0, 10, 10})}),
              std::string(kBracket) + " q 0 0 m 4 0 l 4 4 l h W n " + kRedSquare + " Q Q");
    // The empty region skips every drawing; an unknown id changes nothing.
    EXPECT_EQ(Play({region, EmfPlusRecord(kSetClipRegion, 2, {}), FillRect(0xFFFF0000, {0, 0, 10, 10})}),
              std::string(kBracket) + " Q");
    EXPECT_EQ(Play({EmfPlusRecord(kSetClipRegion, 9, {}), FillRect(0xFFFF0000, {0, 0, 10, 10})}),
              std::string(kBracket) + " " + kRedSquare + " Q");
}

TEST_F(EmfPlusPlayer, SharesAClipAmongTheStatesSavedFromItRatherThanCopyingIt) {
    // A region of 1024 rectangles, which every saved state would otherwise hold a copy of.
    EmfPlusData tree;
    tree.U32(kVersion).U32(0);
    const std::function<void(int)> add = [&](int depth) {
        if (depth == 0) {
            tree.U32(0x10000000).Floats({0, 0, 1, 1});
            return;
        }
        tree.U32(2);
        add(depth - 1);
        add(depth - 1);
    };
    add(10);
    OpContentStream output;
    PlayerSetup setup{&output, &resources, 72, 72, 100};
    Player player(setup);
    player.PlayComment(EmfPlusRecord(kObject, 0x0400 | 2, tree));
    player.PlayComment(EmfPlusRecord(kSetClipRegion, 2, {}));
    constexpr int kSaves = 1000;
    for (int i = 0; i < kSaves; ++i)
        player.PlayComment(Index(kSave, i));
    ASSERT_TRUE(player.State().clip);
    EXPECT_GT(player.State().clip.use_count(), kSaves);
    EXPECT_EQ(player.State().clip->depth, 10u);
    player.PlayComment(FillRect(0xFFFF0000, {0, 0, 10, 10}));
    EXPECT_EQ(Written(output), std::string(kBracket) + " q 1 2 3 4 re W n " + kRedSquare);
}

TEST_F(EmfPlusPlayer, SetsPensUpBeforeThePathTheyStroke) {
    // Round start, end and dash caps, dash style, inset alignment.
    const Bytes roundDashes =
        Pen(1, EmfPlusData().U32(2).U32(2).U32(1).U32(2).U32(1), 0x2 | 0x4 | 0x20 | 0x40 | 0x200, 2);
    EXPECT_EQ(Play({roundDashes, EmfPlusRecord(kDrawRects, 1, EmfPlusData().U32(1).Floats({0, 0, 10, 10}))}),
              std::string(kBracket) + " 2 w 10 M 1 J [ 4 4] 1 d 0 j /CA1 gs 0 0 1 RG 1 9 m 1 1 l 9 1 l 9 9 l h S Q");
    EXPECT_EQ(Play({roundDashes, EmfPlusRecord(kDrawLines, 1, EmfPlusData().U32(2).Floats({0, 0, 10, 0}))}),
              std::string(kBracket) + " 2 w 10 M 1 J [ 4 4] 0 d 0 j /CA1 gs 0 0 1 RG 0 0 m 10 0 l S Q");
    // Three custom dashes are no pattern.
    const Bytes odd = Pen(2, EmfPlusData().U32(3).Floats({1, 2, 3}), 0x100, 1);
    EXPECT_EQ(Play({odd, EmfPlusRecord(kDrawLines, 0x2002, EmfPlusData().U32(2).Floats({0, 0, 10, 0}))}),
              std::string(kBracket) + " 1 w 10 M 0 J [] 0 d 0 j /CA1 gs 0 0 1 RG 0 0 m 10 0 l s Q");
}

TEST_F(EmfPlusPlayer, TurnsCustomCapsAlongTheLineAndScalesThemByThePenWidth) {
    const Bytes triangle = EmfPlusPath({0, 0, -0.5f, -1, 0.5f, -1}, {0, 1, 0x81});
    const Bytes cap = EmfPlusData().U32(kVersion).U32(0).U32(0x1).Zeros(44).Sized(triangle);
    const Bytes pen = Pen(1, EmfPlusData().Sized(cap), 0x1000, 4);
    const std::string stroke = " 4 w 10 M 0 J [] 0 d 0 j /CA1 gs 0 0 1 RG /ca1 gs 0 0 1 rg";
    EXPECT_EQ(Play({pen, EmfPlusRecord(kDrawLines, 1, EmfPlusData().U32(2).Floats({0, 0, 10, 0}))}),
              kBracket + stroke + " 0 0 m 10 0 l S 10 0 m 6 2 l 6 -2 l h f Q");
    // Ending upwards turns the cap the other way.
    EXPECT_EQ(Play({pen, EmfPlusRecord(kDrawLines, 1, EmfPlusData().U32(2).Floats({0, 10, 0, 0}))}),
              kBracket + stroke + " 0 10 m 0 0 l S 0 0 m 2 4 l -2 4 l h f Q");
}

TEST_F(EmfPlusPlayer, FillsWithHatchPatternsMadeOncePerBrush) {
    const Bytes cross =
        EmfPlusRecord(kObject, 0x0100 | 5, EmfPlusData().U32(kVersion).U32(1).U32(4).U32(0xFF000000).U32(0xFFFFFFFF));
    const Bytes fill = EmfPlusRecord(kFillRects, 0, EmfPlusData().U32(5).U32(1).Floats({0, 0, 10, 10}));
    const std::string square = " 0 10 m 0 0 l 10 0 l 10 10 l h f*";
    const std::string select = " /ca1 gs /CA1 gs /Pattern cs /P1 scn";
    EXPECT_EQ(Play({cross, fill, fill}), kBracket + select + square + select + square + " Q");
    ASSERT_EQ(resources.patterns.size(), 1u);
    EXPECT_EQ(resources.patterns[0].xStep, 8);
    EXPECT_TRUE(resources.patterns[0].matrix.IsIdentity());
    EXPECT_EQ(resources.cells[0],
              "1 1 1 rg 0 0 0 RG 1 1 m 8 1 l 8 8 l 1 8 l 1 1 l f 1 w 1 .5 m 8 .5 l .5 0 m .5 8 l s");

    // A diagonal hatch turns a smaller cell; half-transparent colours get opacities of the pattern's own.
    const Bytes diagonal =
        EmfPlusRecord(kObject, 0x0100 | 6, EmfPlusData().U32(kVersion).U32(1).U32(2).U32(0x80000000).U32(0xFFFFFFFF));
    Play({diagonal, EmfPlusRecord(kFillRects, 0, EmfPlusData().U32(6).U32(1).Floats({0, 0, 10, 10}))});
    ASSERT_EQ(resources.patterns.size(), 2u);
    EXPECT_NEAR(resources.patterns[1].xStep, 5.656854, 1e-5);
    EXPECT_NEAR(resources.patterns[1].matrix.a, 0.7071068, 1e-6);
    EXPECT_NEAR(resources.patterns[1].matrix.c, -0.7071068, 1e-6);
    EXPECT_TRUE(resources.cells[1].starts_with("/CA0.501961 gs")) << resources.cells[1];

    // Fifty percent: 32 back and 32 fore pixels.
    const Bytes half =
        EmfPlusRecord(kObject, 0x0100 | 7, EmfPlusData().U32(kVersion).U32(1).U32(12).U32(0xFF000000).U32(0xFFFFFFFF));
    Play({half, EmfPlusRecord(kFillRects, 0, EmfPlusData().U32(7).U32(1).Floats({0, 0, 10, 10}))});
    ASSERT_EQ(resources.cells.size(), 3u);
    size_t squares = 0;
    for (size_t at = resources.cells[2].find(" f"); at != std::string::npos; at = resources.cells[2].find(" f", at + 1))
        ++squares;
    EXPECT_EQ(squares, 64u);
}

TEST_F(EmfPlusPlayer, FillsWithPatternsInThePicturesSpaceUnderATinyTransform) {
    // Readers tile no pattern where a unit of user space is a small fraction of a point: the path becomes the clip
    // of a fill of the frame in the picture's own space.
    const Bytes cross =
        EmfPlusRecord(kObject, 0x0100 | 5, EmfPlusData().U32(kVersion).U32(1).U32(4).U32(0xFF000000).U32(0xFFFFFFFF));
    const Bytes tiny = EmfPlusRecord(kSetWorldTransform, 0, EmfPlusData().Floats({1 / 128.0f, 0, 0, 1 / 128.0f, 0, 0}));
    const Bytes fill = EmfPlusRecord(kFillRects, 0, EmfPlusData().U32(5).U32(1).Floats({0, 0, 10, 10}));
    EXPECT_EQ(Play({cross, tiny, fill}),
              kBracket + std::string(" .0078125 0 0 .0078125 0 0 cm /ca1 gs /CA1 gs q /Pattern cs /P1 scn") +
                  " 0 10 m 0 0 l 10 0 l 10 10 l h W* n 128 0 0 128 0 0 cm 0 0 50 100 re f Q Q");
}

TEST_F(EmfPlusPlayer, TilesTextureBrushesWithTheirBitmapMirroredByTheWrapMode) {
    constexpr uint32_t kArgb32 = 0x0026200A;
    const auto texture = [](uint8_t id, uint32_t wrap) {
        return EmfPlusRecord(kObject, 0x0100 | id,
                             EmfPlusData()
                                 .U32(kVersion)
                                 .U32(2)
                                 .U32(0)
                                 .U32(wrap)
                                 .U32(kVersion)
                                 .U32(1)
                                 .U32(10)
                                 .U32(20)
                                 .U32(40)
                                 .U32(kArgb32)
                                 .U32(0)
                                 .Zeros(800));
    };
    const auto fill = [](uint8_t id) {
        return EmfPlusRecord(kFillRects, 0, EmfPlusData().U32(id).U32(1).Floats({0, 0, 10, 10}));
    };
    const std::string square = " 0 10 m 0 0 l 10 0 l 10 10 l h f*";
    // The pattern is made once, with the bitmap placed in it four times; it paints opaque.
    EXPECT_EQ(Play({texture(1, 3), fill(1), fill(1)}), kBracket + std::string(" /ca1 gs /Pattern cs /P1 scn") + square +
                                                           " /ca1 gs /Pattern cs /P1 scn" + square + " Q");
    ASSERT_EQ(resources.patterns.size(), 1u);
    EXPECT_EQ(resources.patterns[0].xStep, 20);
    EXPECT_EQ(resources.patterns[0].yStep, 40);
    EXPECT_EQ(resources.patterns[0].matrix, (Matrix{1, 0, 0, -1, 0, 100}));
    EXPECT_EQ(resources.cells[0],
              "10 0 0 -20 0 20 cm /I1 Do -1 0 0 1 2 0 cm /I1 Do 1 0 0 -1 0 0 cm /I1 Do -1 0 0 1 2 0 cm /I1 Do");
    EXPECT_EQ(resources.images, std::vector<uint32_t>{10});
    // Clamping places the bitmap once in a cell of its own size.
    Play({texture(2, 4), fill(2)});
    ASSERT_EQ(resources.patterns.size(), 2u);
    EXPECT_EQ(resources.patterns[1].xStep, 10);
    EXPECT_EQ(resources.patterns[1].yStep, 20);
    EXPECT_EQ(resources.cells[1], "10 0 0 -20 0 20 cm /I2 Do");
    // The texture lies in world space: under another world transform the brush gets a pattern placed anew, and
    // back under the first one it takes its first pattern again.
    const Bytes shift = EmfPlusRecord(kSetWorldTransform, 0, EmfPlusData().Floats({1, 0, 0, 1, 20, 0}));
    const Bytes back = EmfPlusRecord(kResetWorldTransform, 0, {});
    const std::string moved = Play({texture(4, 4), fill(4), shift, fill(4), back, fill(4)});
    ASSERT_EQ(resources.patterns.size(), 4u);
    EXPECT_EQ(resources.patterns[2].matrix, (Matrix{1, 0, 0, -1, 0, 100}));
    EXPECT_EQ(resources.patterns[3].matrix, (Matrix{1, 0, 0, -1, 20, 100}));
    EXPECT_NE(moved.find("/P4 scn"), std::string::npos) << moved;
    EXPECT_EQ(moved.rfind("/P3 scn"), moved.rfind("scn") - 4) << moved;
    // An encoded bitmap whose record gives no size tiles at the size of its pixels.
    const Bytes encoded = EmfPlusRecord(
        kObject, 0x0105,
        EmfPlusData().U32(kVersion).U32(2).U32(0).U32(4).U32(kVersion).U32(1).Zeros(16).U32(1).Bytes({0x89, 'P'}));
    Play({encoded, fill(5)});
    ASSERT_EQ(resources.patterns.size(), 5u);
    EXPECT_EQ(resources.patterns[4].xStep, 4);
    EXPECT_EQ(resources.patterns[4].yStep, 2);
    // A texture over a metafile has no pixels to tile: the fill keeps the colour in force.
    const Bytes metafile = EmfPlusRecord(
        kObject, 0x0103, EmfPlusData().U32(kVersion).U32(2).U32(0).U32(0).U32(kVersion).U32(2).U32(1).U32(0));
    EXPECT_EQ(Play({metafile, fill(3)}), kBracket + square + " Q");
}

Bytes LinearGradient(uint8_t id, uint32_t wrap, const Bytes& optional, uint32_t flags,
                     std::initializer_list<float> rect = {0, 0, 100, 50}) {
    return EmfPlusRecord(kObject, 0x0100 | id,
                         EmfPlusData()
                             .U32(kVersion)
                             .U32(4)
                             .U32(flags)
                             .U32(wrap)
                             .Floats(rect)
                             .U32(0x80FF0000)
                             .U32(0xFF0000FF)
                             .U32(0)
                             .U32(0)
                             .Bytes(optional));
}

TEST_F(EmfPlusPlayer, FillsWithLinearGradientsAsPatternsOfTheirRamp) {
    const Bytes fill = EmfPlusRecord(kFillRects, 0, EmfPlusData().U32(1).U32(1).Floats({0, 0, 10, 10}));
    // The start colour's alpha is not drawn: the gradient paints opaque, whatever opacity came before.
    EXPECT_EQ(Play({FillRect(0x80FF0000, {0, 0, 10, 10}), LinearGradient(1, 3, {}, 0), fill, fill}),
              kBracket + std::string(" /ca0.501961 gs 1 0 0 rg 0 10 m 0 0 l 10 0 l 10 10 l h f*") +
                  " /ca1 gs /Pattern cs /G1 scn 0 10 m 0 0 l 10 0 l 10 10 l h f*" +
                  " /ca1 gs /Pattern cs /G1 scn 0 10 m 0 0 l 10 0 l 10 10 l h f* Q");
    ASSERT_EQ(resources.gradients.size(), 1u);
    const GradientPattern& plain = resources.gradients[0];
    EXPECT_TRUE(plain.mirrored);
    EXPECT_EQ(plain.width, 100);
    EXPECT_EQ(plain.height, 50);
    EXPECT_EQ(plain.matrix, (Matrix{1, 0, 0, -1, 0, 100}));
    ASSERT_EQ(plain.ramp.pieces.size(), 1u);
    EXPECT_EQ(plain.ramp.pieces[0], (std::array<Rgb, 2>{Rgb{1, 0, 0}, Rgb{0, 0, 1}}));

    // The gradient lies in world space: under another world transform the brush gets a pattern placed anew,
    // and back under the first one it takes its first pattern again.
    resources.gradients.clear();
    const Bytes shift = EmfPlusRecord(kSetWorldTransform, 0, EmfPlusData().Floats({1, 0, 0, 1, 20, 0}));
    const Bytes back = EmfPlusRecord(kResetWorldTransform, 0, {});
    const std::string moved = Play({LinearGradient(1, 3, {}, 0), fill, shift, fill, back, fill});
    ASSERT_EQ(resources.gradients.size(), 2u);
    EXPECT_EQ(resources.gradients[1].matrix, (Matrix{1, 0, 0, -1, 20, 100}));
    EXPECT_NE(moved.find("/G2 scn"), std::string::npos);
    EXPECT_EQ(moved.rfind("/G1 scn"), moved.rfind("scn") - 4);

    // The blend starts at the corner of the brush's rectangle, which the brush transform moves too.
    resources.gradients.clear();
    Play({LinearGradient(1, 0, EmfPlusData().Floats({2, 0, 0, 2, 5, 0}), 0x02, {150, -60, 120, 120}), fill});
    ASSERT_EQ(resources.gradients.size(), 1u);
    EXPECT_EQ(resources.gradients[0].width, 120);
    EXPECT_EQ(resources.gradients[0].matrix, (Matrix{2, 0, 0, -2, 305, 220}));

    struct Case {
        const char* name;
        Bytes optional;
        uint32_t flags;
        size_t bounds;
        size_t pieces;
        Rgb last;
    };
    EmfPlusData twentyFactors, twentyPresets;
    twentyFactors.U32(20);
    twentyPresets.U32(20);
    for (int i = 0; i < 20; ++i)
        twentyFactors.F(i / 19.0F);
    for (int i = 0; i < 20; ++i)
        twentyFactors.F(i % 2 == 0 ? 0.0F : 1.0F);
    for (int i = 0; i < 20; ++i)
        twentyPresets.F(i / 19.0F);
    for (int i = 0; i < 20; ++i)
        twentyPresets.U32(i == 19 ? 0xFF00FF00 : 0xFF000000);
    const Case cases[] = {
        {"three factors", EmfPlusData().U32(3).Floats({0, 0.5F, 1, 0, 1, 0}), 0x08, 1, 2, {1, 0, 0}},
        {"twenty factors resampled", twentyFactors, 0x08, 15, 16, {0, 0, 1}},
        {"twenty presets resampled", twentyPresets, 0x04, 15, 16, {0, 1, 0}},
        {"a single factor", EmfPlusData().U32(1).Floats({0, 1}), 0x08, 0, 1, {0, 0, 1}},
    };
    for (const Case& test : cases) {
        resources.gradients.clear();
        Play({LinearGradient(1, 0, test.optional, test.flags), fill});
        ASSERT_EQ(resources.gradients.size(), 1u) << test.name;
        const GradientRamp& ramp = resources.gradients[0].ramp;
        EXPECT_FALSE(resources.gradients[0].mirrored) << test.name;
        EXPECT_EQ(ramp.bounds.size(), test.bounds) << test.name;
        ASSERT_EQ(ramp.pieces.size(), test.pieces) << test.name;
        EXPECT_EQ(ramp.pieces.back()[1], test.last) << test.name;
        if (test.bounds == 15) {
            EXPECT_DOUBLE_EQ(ramp.bounds[0], 0.0625) << test.name;
        }
    }
}

TEST_F(EmfPlusPlayer, PaintsBeforeBuildingThePath) {
    EXPECT_EQ(Play({EmfPlusRecord(kClear, 0, EmfPlusData().U32(0x80FF8000))}),
              std::string(kBracket) + " 1 .501961 0 rg 0 0 m 50 0 l 50 100 l 0 100 l h f Q");
    // GDI+ starts an ellipse at its right end and runs towards growing y in four quarter curves.
    EXPECT_EQ(Play({Solid(3, 0x40000000), EmfPlusRecord(kFillEllipse, 3, EmfPlusData().U32(3).Floats({0, 0, 20, 10}))}),
              std::string(kBracket) +
                  " /ca0.25098 gs 0 0 0 rg 20 5 m 20 7.761424 15.522847 10 10 10 c 4.477152 10 0 7.761424 0 5 c 0 "
                  "2.238576 4.477152 0 10 0 c 15.522847 0 20 2.238576 20 5 c h f* Q");
    // Five points make no Bezier curves.
    EXPECT_EQ(Play({EmfPlusRecord(kDrawBeziers, 0, EmfPlusData().U32(5).Zeros(40))}), std::string(kBracket) + " Q");
}

Bytes Font(uint8_t id, float emSize, uint32_t unit, uint32_t style) {
    return EmfPlusRecord(kObject, 0x0600 | id,
                         EmfPlusData().U32(kVersion).F(emSize).U32(unit).U32(style).U32(0).U32(5).Text(u"Arial"));
}

Bytes DriverString(uint8_t font, uint32_t options, std::initializer_list<uint16_t> values,
                   std::initializer_list<float> positions, std::initializer_list<float> matrix = {}) {
    EmfPlusData data;
    data.U32(0xFF0000FF).U32(options).U32(matrix.size() != 0 ? 1 : 0).U32(static_cast<uint32_t>(values.size()));
    for (const uint16_t value : values)
        data.U16(value);
    data.Floats(positions).Floats(matrix);
    return EmfPlusRecord(kDrawDriverString, kColor | font, data);
}

TEST_F(EmfPlusPlayer, PlacesEachGlyphOfADriverStringAtItsOwnPosition) {
    using namespace std::string_literals;
    constexpr uint32_t kPixelUnit = 2, kPointUnit = 3, kBold = 1, kCharacters = 1;
    // Glyph 7 stands for no character and is left out; the others are shown as their characters, moved from where
    // the one before ended to their own position.
    EXPECT_EQ(Play({Font(2, 12, kPixelUnit, kBold), DriverString(2, 0, {3, 7, 4}, {10, 20, 20, 20, 30, 20})}),
              std::string(kBracket) +
                  " /ca1 gs 0 0 1 rg /F1 12 Tf BT 1 0 0 -1 0 0 Tm 10 -20 Td [(\x4\0) -1166.666667(\x5\0)]TJ ET Q"s);
    EXPECT_EQ(resources.fonts.back().style, kBold);
    EXPECT_EQ(resources.fonts.back().family, u"Arial");
    // Two baselines: one array for the first, a move from its start and a single glyph for the second.
    EXPECT_EQ(Play({Font(2, 12, kPixelUnit, 0), DriverString(2, 0, {3, 4, 5}, {10, 10, 16, 10, 10, 20})}),
              std::string(kBracket) +
                  " /ca1 gs 0 0 1 rg /F2 12 Tf BT 1 0 0 -1 0 0 Tm 10 -10 Td [(\x4\0) 0(\x5\0)]TJ 0 -10 Td(\x6\0)Tj"
                  " ET Q"s);
    // Characters stand for themselves; the record's matrix turns the glyphs, which keep their positions, each
    // shown on its own; a size in points follows the metafile's own resolution, here twice the reference device's.
    EXPECT_EQ(
        Play({Header(144), Font(1, 10, kPointUnit, 0),
              DriverString(1, kCharacters, {'A', 'B'}, {5, 6, 5, 16}, {0, 1, -1, 0, 0, 0})}),
        std::string(kBracket) + " /ca1 gs 0 0 1 rg /F3 20 Tf BT 0 1 1 0 0 0 Tm 6 5 Td(A\0)Tj 10 0 Td(B\0)Tj ET Q"s);
    // A column of glyphs: turned a quarter back and lifted by half the ascent.
    constexpr uint32_t kVertical = 2;
    EXPECT_EQ(Play({Font(2, 10, kPixelUnit, 0), DriverString(2, kVertical, {3}, {10, 20})}),
              std::string(kBracket) + " /ca1 gs 0 0 1 rg /F4 10 Tf BT 0 1 1 0 -5 0 Tm 20 10 Td(\x4\0)Tj ET Q"s);
    // A size in pixels is one in world units, whatever the page unit and scale.
    EXPECT_EQ(Play({Header(72), EmfPlusRecord(kSetPageTransform, kPointUnit, EmfPlusData().F(2)),
                    Font(2, 12, kPixelUnit, 0), DriverString(2, 0, {3}, {10, 20})}),
              std::string(kBracket) +
                  " 2 0 0 2 0 0 cm /ca1 gs 0 0 1 rg /F5 12 Tf BT 1 0 0 -1 0 0 Tm 10 -20 Td(\x4\0)Tj ET Q"s);
    // With realized advances only the first position counts: each glyph follows where the one before it ends,
    // along the turned baseline or down the column.
    constexpr uint32_t kRealizedAdvance = 4;
    EXPECT_EQ(Play({Font(2, 12, kPixelUnit, 0), DriverString(2, kRealizedAdvance, {3, 4, 5}, {10, 20, 0, 0, 0, 0})}),
              std::string(kBracket) +
                  " /ca1 gs 0 0 1 rg /F6 12 Tf BT 1 0 0 -1 0 0 Tm 10 -20 Td [(\x4\0) 0(\x5\0) 0(\x6\0)]TJ ET Q"s);
    EXPECT_EQ(Play({Font(2, 12, kPixelUnit, 0),
                    DriverString(2, kRealizedAdvance, {3, 4}, {10, 20, 0, 0}, {0, 1, -1, 0, 0, 0})}),
              std::string(kBracket) +
                  " /ca1 gs 0 0 1 rg /F7 12 Tf BT 0 1 1 0 0 0 Tm 20 10 Td(\x4\0)Tj 6 0 Td(\x5\0)Tj ET Q"s);
    EXPECT_EQ(
        Play({Font(2, 10, kPixelUnit, 0), DriverString(2, kVertical | kRealizedAdvance, {3, 4}, {10, 20, 0, 0})}),
        std::string(kBracket) + " /ca1 gs 0 0 1 rg /F8 10 Tf BT 0 1 1 0 -5 0 Tm 20 10 Td [(\x4\0) 0(\x5\0)]TJ ET Q"s);
    // A font that was never defined shows nothing, though its paint is chosen; a count beyond the record draws
    // nothing at all.
    EXPECT_EQ(Play({DriverString(4, 0, {3}, {1, 1})}), std::string(kBracket) + " /ca1 gs 0 0 1 rg Q");
    EXPECT_EQ(Play({Font(2, 12, kPixelUnit, 0),
                    EmfPlusRecord(kDrawDriverString, kColor | 2,
                                  EmfPlusData().U32(0xFF000000).U32(0).U32(0).U32(1000).U16(3).Floats({1, 1}))}),
              std::string(kBracket) + " Q");
}

TEST_F(EmfPlusPlayer, MergesDriverStringsOfOneFontPaintAndShapeWhenAsked) {
    using namespace std::string_literals;
    constexpr uint32_t kPixelUnit = 2;
    const Bytes font = Font(2, 10, kPixelUnit, 0);
    const Bytes first = DriverString(2, 0, {3}, {10, 20});
    const Bytes second = DriverString(2, 0, {4}, {15, 20}, {1, 0, 0, 1, 7, 0});
    const Bytes fill = FillRect(0xFFFF0000, {0, 0, 10, 10});
    const Bytes turn = EmfPlusRecord(kRotateWorldTransform, 0, EmfPlusData().F(90));
    const auto play = [&](std::initializer_list<Bytes> records) {
        OpContentStream output;
        PlayerSetup setup{&output, &resources, 72, 72, 100};
        setup.mergeDriverStrings = true;
        Player player(setup);
        player.PlayComment(EmfPlusComment(records));
        player.Finish();
        return Written(output);
    };
    // Translations are not compared: both records become one text object, drawn once the metafile ends.
    EXPECT_EQ(play({font, first, second}),
              std::string(kBracket) +
                  " /ca1 gs 0 0 1 rg /F1 10 Tf BT 1 0 0 -1 0 0 Tm 10 -20 Td [(\x4\0) 0(\x5\0)]TJ"
                  " ET Q"s);
    // Any other record draws the run first; a transform record does so before it changes the transform.
    EXPECT_EQ(play({font, first, turn, second}),
              std::string(kBracket) +
                  " /ca1 gs 0 0 1 rg /F2 10 Tf BT 1 0 0 -1 0 0 Tm 10 -20 Td(\x4\0)Tj ET 0 1 -1 0 0 0"
                  " cm /ca1 gs 0 0 1 rg /F2 10 Tf BT 1 0 0 -1 7 0 Tm 8 -20 Td(\x5\0)Tj ET Q"s);
    EXPECT_EQ(play({font, first, fill}), std::string(kBracket) +
                                             " /ca1 gs 0 0 1 rg /F3 10 Tf BT 1 0 0 -1 0 0 Tm 10 -20 Td(\x4\0)Tj ET "s +
                                             kRedSquare + " Q");
    // A turned matrix merges with nothing.
    const Bytes turned = DriverString(2, 0, {4}, {15, 20}, {0, 1, -1, 0, 0, 0});
    EXPECT_EQ(
        play({font, first, turned}),
        std::string(kBracket) +
            " /ca1 gs 0 0 1 rg /F4 10 Tf BT 1 0 0 -1 0 0 Tm 10 -20 Td(\x4\0)Tj ET /ca1 gs 0 0 1 rg /F4 10 Tf BT 0 1"
            " 1 0 0 0 Tm 20 15 Td(\x5\0)Tj ET Q"s);
}

/// A string format object: flags, alignment, line alignment, hotkey prefix and trimming, the rest 0.
Bytes StringFormat(uint8_t id, uint32_t flags, uint32_t alignment, uint32_t lineAlignment, uint32_t trimming,
                   uint32_t hotkeyPrefix = 0) {
    return EmfPlusRecord(kObject, 0x0700 | id,
                         EmfPlusData()
                             .U32(kVersion)
                             .U32(flags)
                             .U32(0)
                             .U32(alignment)
                             .U32(lineAlignment)
                             .U32(0)
                             .U32(0)
                             .F(0)
                             .U32(hotkeyPrefix)
                             .Floats({0, 0, 0})
                             .U32(trimming)
                             .U32(0)
                             .U32(0));
}

Bytes String(uint8_t font, uint32_t format, std::initializer_list<float> rect, std::u16string_view text) {
    return EmfPlusRecord(
        kDrawString, kColor | font,
        EmfPlusData().U32(0xFF0000FF).U32(format).U32(static_cast<uint32_t>(text.size())).Floats(rect).Text(text));
}

TEST_F(EmfPlusPlayer, LaysStringsOutInLinesOfTheLayoutRectangle) {
    using namespace std::string_literals;
    // Ems of 10 world units, lines 12 apart, an ascent of 10, characters 5 wide; margins of 10/6.
    constexpr uint32_t kPixelUnit = 2, kUnderline = 4;
    constexpr uint32_t kNoFormat = 0xFFFFFFFF;
    constexpr uint32_t kCentre = 1, kFar = 2, kLineLimit = 0x2000, kVertical = 0x2, kNoClip = 0x4000,
                       kRightToLeft = 0x1;
    constexpr uint32_t kWord = 2, kEllipsis = 3, kEllipsisWord = 4, kEllipsisPath = 5;
    const std::string paint = " /ca1 gs 0 0 1 rg q";
    const std::string text = " BT /F1 10 Tf 12 TL";
    struct Case {
        const char* name;
        std::optional<Bytes> format;
        std::initializer_list<float> rect;
        std::u16string_view text;
        uint32_t style;
        std::string drawn;
    };
    const Case cases[] = {
        {"one line",
         std::nullopt,
         {0, 0, 100, 50},
         u"ab cd",
         0,
         " 0 0 100 50 re W n" + text + " 1 0 0 -1 1.666667 10 Tm(a\0b\0 \0c\0d\0)Tj ET"s},
        {"centred",
         StringFormat(2, 0, kCentre, 0, 0),
         {0, 0, 100, 50},
         u"ab cd",
         0,
         " 0 0 100 50 re W n" + text +
             " 1 0 0 -1 1.666667 10 Tm 35.833333 0 Td(a\0b\0 \0c\0d\0)Tj -35.833333 -12 Td ET"s},
        {"paragraphs",
         std::nullopt,
         {0, 0, 100, 50},
         u"ab\ncd",
         0,
         " 0 0 100 50 re W n" + text + " 1 0 0 -1 1.666667 10 Tm(a\0b\0)Tj(c\0d\0) ' ET"s},
        {"wrapped, the space kept on the first line",
         std::nullopt,
         {0, 0, 30, 50},
         u"ab cd ef",
         0,
         " 0 0 30 50 re W n" + text + " 1 0 0 -1 1.666667 10 Tm(a\0b\0 \0c\0d\0 \0)Tj(e\0f\0) ' ET"s},
        {"a point rather than a rectangle, which wraps nothing",
         std::nullopt,
         {0, 0, 0, 0},
         u"ab cd",
         0,
         " 0 0 20 20 re W n" + text + " 1 0 0 -1 1.666667 10 Tm(a\0b\0 \0c\0d\0)Tj ET"s},
        {"a long word cut into pieces",
         std::nullopt,
         {0, 0, 30, 50},
         u"abcdefgh",
         0,
         " 0 0 30 50 re W n" + text + " 1 0 0 -1 1.666667 10 Tm(a\0b\0c\0d\0e\0)Tj(f\0g\0h\0) ' ET"s},
        {"a tab dropped",
         std::nullopt,
         {0, 0, 100, 50},
         u"a\tb",
         0,
         " 0 0 100 50 re W n" + text + " 1 0 0 -1 1.666667 10 Tm(a\0b\0)Tj ET"s},
        {"two lines of three, the last one trimmed",
         StringFormat(2, kLineLimit, 0, 0, kEllipsis),
         {0, 0, 16, 30},
         u"ab cd ef",
         0,
         " 0 0 16 30 re W n" + text + " 1 0 0 -1 1.666667 10 Tm(a\0b\0 \0)Tj(c\0& ) ' ET"s},
        {"the last line's last word given up for an ellipsis",
         StringFormat(2, kLineLimit, 0, 0, kEllipsisWord),
         {0, 0, 31, 12},
         u"ab cd ef",
         0,
         " 0 0 31 12 re W n" + text + " 1 0 0 -1 1.666667 10 Tm(a\0b\0& )Tj ET"s},
        {"the middle of the text given up for an ellipsis",
         StringFormat(2, kLineLimit, 0, 0, kEllipsisPath),
         {0, 0, 31, 12},
         u"ab cd ef",
         0,
         " 0 0 31 12 re W n" + text + " 1 0 0 -1 1.666667 10 Tm(a\0b\0& e\0f\0)Tj ET"s},
        {"words beyond the last line still laid out, the lines counted up to it",
         StringFormat(2, 0, 0, kFar, kWord),
         {0, 0, 16, 12},
         u"ab cd",
         0,
         " 0 -2 16 14 re W n" + text + " 1 0 0 -1 1.666667 8 Tm(a\0b\0 \0)Tj(c\0d\0) ' ET"s},
        {"right to left, near the right",
         StringFormat(2, kRightToLeft, 0, 0, 0),
         {0, 0, 100, 50},
         u"ab",
         0,
         " 0 0 100 50 re W n" + text + " 1 0 0 -1 1.666667 10 Tm 86.666667 0 Td(a\0b\0)Tj -86.666667 -12 Td ET"s},
        {"vertical",
         StringFormat(2, kVertical, 0, 0, 0),
         {0, 0, 50, 100},
         u"ab",
         0,
         " 0 0 50 100 re W n" + text + " 0 1 1 0 3.555556 1.666667 Tm(a\0b\0)Tj 0 12 Td ET"s},
        {"underlined, the bar after the text",
         std::nullopt,
         {0, 0, 100, 50},
         u"ab ",
         kUnderline,
         " 0 0 100 50 re W n" + text + " 1 0 0 -1 1.666667 10 Tm(a\0b\0 \0)Tj ET 1.666667 10.75 10 .5 re f"s},
        {"hotkey prefixes not shown",
         StringFormat(2, 0, 0, 0, 0, 2),
         {0, 0, 100, 50},
         u"&ab&&",
         0,
         " 0 0 100 50 re W n" + text + " 1 0 0 -1 1.666667 10 Tm(a\0b\0&\0)Tj ET"s},
        {"no clip",
         StringFormat(2, kNoClip, 0, 0, 0),
         {0, 0, 100, 50},
         u"ab",
         0,
         " -.5 0 101 50 re W n" + text + " 1 0 0 -1 1.666667 10 Tm(a\0b\0)Tj ET"s},
    };
    for (const Case& test : cases) {
        std::vector<Bytes> records{Font(1, 10, kPixelUnit, test.style)};
        if (test.format) records.push_back(*test.format);
        records.push_back(String(1, test.format ? 2 : kNoFormat, test.rect, test.text));
        resources.fonts.clear();
        OpContentStream output;
        PlayerSetup setup{&output, &resources, 72, 72, 100};
        Player player(setup);
        for (const Bytes& record : records)
            player.PlayComment(record);
        player.Finish();
        EXPECT_EQ(Written(output), kBracket + paint + test.drawn + " Q Q") << test.name;
    }
    // GDI+ measures the text as the record holds it, in the record's format; a string format names none.
    EXPECT_EQ(resources.measuredTexts.back(), u"ab");
    EXPECT_EQ(resources.measuredTexts[14], u"&ab&&");
    EXPECT_EQ(resources.measuredFormats[0].trimming, 1u);
    // A measured box shorter than the lines' spacing still holds them.
    resources.measured = RectF{0, 0, 30, 20};
    EXPECT_NE(
        Play({Font(1, 10, kPixelUnit, 0), String(1, kNoFormat, {0, 0, 30, 50}, u"ab cd ef")}).find(" 0 0 30 24 re W n"),
        std::string::npos);
    // Only the size of what GDI+ measures is taken: the box lies where the alignments put the text.
    EXPECT_NE(Play({Font(1, 10, kPixelUnit, 0), StringFormat(2, 0, kCentre, kCentre, 0),
                    String(1, 2, {0, 0, 100, 50}, u"ab")})
                  .find(" 35 15 30 20 re W n"),
              std::string::npos);
    resources.measured.reset();
    // An undefined font, and empty text, draw nothing.
    EXPECT_EQ(Play({String(4, kNoFormat, {0, 0, 100, 50}, u"ab")}), std::string(kBracket) + " Q");
    EXPECT_EQ(Play({Font(1, 10, kPixelUnit, 0), String(1, kNoFormat, {0, 0, 100, 50}, u"")}),
              std::string(kBracket) + " /ca1 gs 0 0 1 rg Q");
}

TEST_F(EmfPlusPlayer, EndsEveryLineLayoutWhateverTheWidthItHas) {
    using namespace std::string_literals;
    // No room at all: every character takes a line of its own, and the layout ends.
    constexpr uint32_t kPixelUnit = 2, kNoFormat = 0xFFFFFFFF;
    const std::string drawn = Play({Font(1, 10, kPixelUnit, 0), String(1, kNoFormat, {0, 0, 2, 500}, u"abc de")});
    EXPECT_NE(drawn.find("(a\0)Tj(b\0) '(c\0 \0) '(d\0) '(e\0) ' ET"s), std::string::npos) << drawn;
    // Text too long for GDI+ to measure in good time is laid out in its rectangle, unclipped.
    const size_t measured = resources.measuredTexts.size();
    const std::u16string longText(limits::kMeasuredStringLength + 1, u'a');
    const std::string unmeasured = Play({Font(1, 10, kPixelUnit, 0), String(1, kNoFormat, {0, 0, 100, 50}, longText)});
    EXPECT_NE(unmeasured.find(" BT "), std::string::npos);
    EXPECT_EQ(unmeasured.find(" W n"), std::string::npos);
    EXPECT_EQ(resources.measuredTexts.size(), measured);
    // GDI+ measures nothing: the layout rectangle stands in.
    resources.measured = RectF{0, 0, -1000, -1000};
    EXPECT_NE(Play({Font(1, 10, kPixelUnit, 0), String(1, kNoFormat, {0, 0, 2, 500}, u"abc")}).find("(a\0)Tj"s),
              std::string::npos);
}

TEST_F(EmfPlusPlayer, PlacesImagesOnTheirTargetAndClipsThemToTheirSourceRectangle) {
    constexpr uint32_t kPixelUnit = 2, kArgb32 = 0x0026200A;
    // A bitmap four pixels wide and two high.
    const Bytes image = EmfPlusRecord(
        kObject, 0x0500 | 5, EmfPlusData().U32(kVersion).U32(1).U32(4).U32(2).U32(16).U32(kArgb32).U32(0).Zeros(32));
    const Bytes whole =
        EmfPlusRecord(kDrawImage, 5, EmfPlusData().U32(0).U32(kPixelUnit).Floats({0, 0, 4, 2, 10, 20, 40, 10}));
    // The right half of the bitmap on a target of three corners.
    const Bytes half =
        EmfPlusRecord(kDrawImagePoints, 5,
                      EmfPlusData().U32(0).U32(kPixelUnit).Floats({2, 0, 2, 2}).U32(3).Floats({0, 0, 10, 0, 0, 5}));
    EXPECT_EQ(Play({image, whole, half}),
              std::string(kBracket) +
                  " q 40 0 0 -10 10 30 cm /I1 Do Q q 0 0 m 10 0 l 10 5 l 0 5 l h W n 20 0 0 -5 -10 5 cm /I1 Do Q Q");
    // One image for the object, however often it is drawn.
    EXPECT_EQ(resources.images, std::vector<uint32_t>{4});
    // An encoded bitmap whose record gives no size has the size of its pixels, so that its source rectangle counts.
    const Bytes encoded =
        EmfPlusRecord(kObject, 0x0500 | 5, EmfPlusData().U32(kVersion).U32(1).Zeros(16).U32(1).Bytes({0x89, 'P'}));
    EXPECT_EQ(Play({encoded, half}),
              std::string(kBracket) + " q 0 0 m 10 0 l 10 5 l 0 5 l h W n 20 0 0 -5 -10 5 cm /I2 Do Q Q");
    // An enhanced metafile lands with its frame on the target, made into a form once however often drawn.
    const Bytes nested = EmfPlusData().U32(1).Zeros(36).U32(0x464D4520).Zeros(80).bytes();
    const Bytes metafile = EmfPlusRecord(
        kObject, 0x0500 | 6,
        EmfPlusData().U32(kVersion).U32(2).U32(3).U32(static_cast<uint32_t>(nested.size())).Bytes(nested));
    const Bytes drawn =
        EmfPlusRecord(kDrawImage, 6, EmfPlusData().U32(0).U32(kPixelUnit).Floats({0, 0, 1, 1, 0, 0, 50, 25}));
    EXPECT_EQ(Play({metafile, drawn, drawn}),
              std::string(kBracket) + " q .5 0 0 -.5 -5 35 cm /X1 Do Q q .5 0 0 -.5 -5 35 cm /X1 Do Q Q");
    EXPECT_EQ(resources.forms, std::vector<size_t>{nested.size()});
    // The right half of a metafile's frame, in its pixels, fills the target, the rest clipped away.
    resources.formPixels = {0, 0, 200, 100};
    const Bytes rightHalf =
        EmfPlusRecord(kDrawImage, 6, EmfPlusData().U32(0).U32(kPixelUnit).Floats({100, 0, 100, 100, 0, 0, 50, 25}));
    EXPECT_EQ(Play({metafile, rightHalf}),
              std::string(kBracket) + " q 0 0 m 50 0 l 50 25 l 0 25 l h W n 1 0 0 -.5 -60 35 cm /X2 Do Q Q");
    // An image that was never defined, and a target of more corners than the record holds, draw nothing.
    EXPECT_EQ(Play({whole}), std::string(kBracket) + " Q");
    EXPECT_EQ(
        Play({image,
              EmfPlusRecord(
                  kDrawImagePoints, 5,
                  EmfPlusData().U32(0).U32(kPixelUnit).Floats({0, 0, 4, 2}).U32(1000).Floats({0, 0, 10, 0, 0, 5}))}),
        std::string(kBracket) + " Q");
}

}  // namespace
}  // namespace PDF::Content::EMFPlus
