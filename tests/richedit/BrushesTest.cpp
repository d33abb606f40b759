/*
 * Checks what solid and pattern brushes write into page content, and how they record undo, share
 * resources and clone. Written passes one brush through a WritePass and returns the text; the
 * pattern test keeps one pass for several brushes, because sharing shows only there. Brushes are
 * mostly kept in Held, since an unreferenced brush records no undo. StandInDrawing serves as the
 * pattern cell and counts its saves, which tells a shared pattern from one written twice.
 */
#include <gtest/gtest.h>
#include <mvpdf/Exceptions.h>

#include "objects/Dictionary.h"
#include "objects/Scalars.h"
#include "objects/StreamObject.h"
#include "richedit/Brush.h"
#include "richedit/Library.h"
#include "richedit/PaintFixtures.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

using namespace Testing;
using PDF::DOM::Tools::ColorFamily;
using ::Testing::PdfBuilder;

// The page names a calibrated RGB space "Cal", stored as object 5, so a test can use a colour
// space that is a resource rather than a device family.
std::unique_ptr<PDF::CPDFDocument> Document() {
    return ::Testing::OpenDocument(PdfBuilder::OnePage("", "/ColorSpace << /Cal 5 0 R >>")
                                       .Object(5, "[/CalRGB << /WhitePoint [0.9505 1 1.089] >>]"));
}

PDF::CPDFObject* CalSpace(PDF::CPDFDocument& document) {
    return document.GetPageAt(0)->GetResource(PDF::ResourceCategory::ColorSpace, "Cal");
}

std::string Written(PDF::CPDFDocument& document, IBrush* brush, bool stroke = false) {
    // A new pass for each call, so the text of one brush does not depend on an earlier one.
    WritePass pass(document);
    AsBrushTools(brush)->Write(pass.GetWriter(), pass.GetState(), stroke);
    return pass.Text();
}

/// A pattern cell that writes one rectangle, and counts how often it is written.
class StandInDrawing final : public CBaseObject<IDrawing> {
public:
    IBaseObject* Clone() override { return new StandInDrawing; }
    void ApplyUndo(CUndoItem*, bool) override {}
    IContentObjectCollection* GetObjects() override { return nullptr; }
    void GetMatrix(Gdiplus::Matrix*) override {}
    void SetMatrix(const Gdiplus::Matrix*) override {}
    PDF::CPDFObject* GetOptionalContent() override { return nullptr; }
    void SetOptionalContent(PDF::CPDFObject*) override {}
    void GetBounds(RectF*, const Gdiplus::Matrix*) override {}
    void SetBounds(const RectF*) override {}
    PDF::CPDFObject* GetPieceInfo(const wchar_t*) override { return nullptr; }
    void SetPieceInfo(const wchar_t*, PDF::CPDFObject*) override {}
    void Load(PDF::CPDFObject*, IImportCache*) override {}
    void Save(PDF::CPDFObject* target) override {
        // Counted per save and not per use, so brushes that share a pattern raise it once.
        ++saves;
        // The target has to be a stream; the cast result is used without a check.
        PDF::As<PDF::CPDFStream>(target)->GetDictionary().SetName("Subtype", "Form");
    }
    void Draw(Gdiplus::Graphics*) override {}

    int saves = 0;
};

TEST(Brushes, SolidBrushWritesTheColourThatContentGave) {
    const auto document = Document();
    struct Case {
        PdfColor color;
        const char* fill;
        const char* stroke;
    };
    // Fill operators are in lower case and stroke operators in upper case. A device family has an
    // operator of its own, while the calibrated space is selected by its resource name first.
    const Case cases[] = {
        {{ColorFamily::DeviceGray, nullptr, {0.5}}, " .5 g", " .5 G"},
        {{ColorFamily::DeviceRGB, nullptr, {1, 0, 0.5}}, " 1 0 .5 rg", " 1 0 .5 RG"},
        {{ColorFamily::DeviceCMYK, nullptr, {0.1, 0.2, 0.3, 0.4}}, " .1 .2 .3 .4 k", " .1 .2 .3 .4 K"},
        // Too few components for the family write nothing.
        {{ColorFamily::DeviceCMYK, nullptr, {0.1, 0.2}}, "", ""},
        {{ColorFamily::CalRGB, CalSpace(*document), {0.25, 0.5, 1}}, "/Cal cs .25 .5 1 scn", "/Cal CS .25 .5 1 SCN"},
    };
    for (const Case& c : cases) {
        Held<ISolidBrush> brush(new CSolidBrush(c.color));
        EXPECT_EQ(Written(*document, brush.Get()), c.fill);
        EXPECT_EQ(Written(*document, brush.Get(), true), c.stroke);
    }

    Held<ISolidBrush> cmyk(new CSolidBrush({ColorFamily::DeviceCMYK, nullptr, {0, 0, 0, 1}}));
    // The mask drops the alpha byte. Full K need not convert to pure black, so the test asks only
    // for a dark colour.
    EXPECT_LT(cmyk->GetColor() & 0xFFFFFF, 0x505050u);
    const uint32_t orange = 0xFFFF8000;
    // Setting a colour replaces the CMYK one by RGB: 0xFF8000 has a green of 128, and 128 / 255 is
    // written as .501961.
    cmyk->SetColor(&orange);
    EXPECT_EQ(Written(*document, cmyk.Get()), " 1 .501961 0 rg");
}

TEST(Brushes, SpaceOfAnotherDocumentIsWrittenAsTheColourItGives) {
    const auto source = Document();
    const auto target = ::Testing::OpenDocument(PdfBuilder::OnePage());
    // The space object belongs to the source document, so the target cannot refer to it by name.
    Held<ISolidBrush> brush(new CSolidBrush({ColorFamily::CalRGB, CalSpace(*source), {1, 1, 1}}));
    const std::string text = Written(*target, brush.Get());
    EXPECT_NE(text.find(" rg"), std::string::npos) << text;
    // The fallback to "rg" must not leave a ColorSpace category behind in the target page.
    EXPECT_EQ(target->GetPageAt(0)->GetResourceCategory(PDF::ResourceCategory::ColorSpace, false), nullptr);
}

TEST(Brushes, SetColorRecordsUndoOnlyForARealChangeOfAHeldBrush) {
    ActiveUndo undo;
    // Kept as a raw pointer, so it has no reference and its change is not recorded.
    ISolidBrush* loose = static_cast<ISolidBrush*>(CreateBrush(kBrushSolid));
    const uint32_t red = 0xFFFF0000;
    loose->SetColor(&red);
    EXPECT_EQ(undo.Stack().GetCount(), 0u);
    loose->DeleteIfUnreferenced();

    Held<ISolidBrush> brush(CreateBrush(kBrushSolid));
    // Opaque black is what a new solid brush has, so setting it is no change: no item and no
    // modified flag.
    const uint32_t black = 0xFF000000;
    brush->SetColor(&black);
    EXPECT_EQ(undo.Stack().GetCount(), 0u);
    EXPECT_FALSE(brush->IsModified());

    const uint32_t halfBlack = 0x80000000;
    brush->SetColor(&halfBlack);
    EXPECT_EQ(undo.Stack().GetCount(), 1u);
    // The alpha byte becomes the opacity: 0x80 is 128, out of 255.
    EXPECT_DOUBLE_EQ(brush->GetOpacity(), 128 / 255.0);
    // One item covers colour and opacity together, so a single step restores both.
    undo.Stack().Undo(1);
    EXPECT_EQ(brush->GetOpacity(), 1.0);
    EXPECT_EQ(brush->GetColor(), black);

    EXPECT_THROW(CreateBrush(3), IExceptionInvalidUse);
    EXPECT_THROW(brush->SetColor(nullptr), IExceptionBadPtr);
}

TEST(Brushes, LibraryMakesOpaqueSolidBrushesOfWindowsAndCmykColours) {
    IRichEditEx& library = CRELibrary::Get();
    Held<ISolidBrush> rgb(library.CreateSolidBrush({kColorRGB, 0x00336699}));
    // A Windows colour has red in its low byte: 0x336699 is red 99, green 66, blue 33, which reads
    // 996633 in ARGB order.
    EXPECT_EQ(rgb->GetColor(), 0xFF996633u);
    EXPECT_EQ(rgb->GetOpacity(), 1.0);
    // Cyan is the high byte of a CMYK colour; full cyan takes out the red and leaves 00FFFF.
    Held<ISolidBrush> cyan(library.CreateSolidBrush({kColorCMYK, 0xFF000000}));
    EXPECT_EQ(cyan->GetColor(), 0xFF00FFFFu);
    Held<ISolidBrush> clone(library.CloneBrush(rgb.Get()));
    EXPECT_EQ(clone->GetColor(), 0xFF996633u);
    EXPECT_FALSE(clone->IsModified());
}

TEST(Brushes, PatternBrushesOfOneCellAndStepShareOnePattern) {
    const auto document = ::Testing::OpenDocument(PdfBuilder::OnePage());
    auto* cell = new StandInDrawing;
    Held<IPatternBrush> first(CreateBrush(kBrushPattern));
    Held<IPatternBrush> second(CreateBrush(kBrushPattern));
    Held<IPatternBrush> wider(CreateBrush(kBrushPattern));
    // A pattern brush without a cell writes nothing, not even the colour space.
    EXPECT_EQ(Written(*document, first.Get()), "");
    for (IPatternBrush* brush : {first.Get(), second.Get(), wider.Get()}) {
        brush->SetDrawing(cell);
        brush->SetXStep(10);
        brush->SetYStep(20);
    }
    wider->SetXStep(30);
    // One reference for each of the three brushes; the local pointer holds none.
    EXPECT_EQ(AsBaseObjectEx(cell)->GetRefCount(), 3);

    // All three go through one pass and one page, where an existing pattern can be found again.
    WritePass pass(*document);
    for (IPatternBrush* brush : {first.Get(), second.Get(), wider.Get()})
        AsBrushTools(brush)->Write(pass.GetWriter(), pass.GetState(), false);
    EXPECT_EQ(pass.Text(), "/Pattern cs /P1 scn/Pattern cs /P1 scn/Pattern cs /P2 scn");
    // Three brushes but two saves: P1 serves the first two, and the different x step of the third
    // needs P2.
    EXPECT_EQ(cell->saves, 2);
    PDF::CPDFStream* pattern =
        PDF::As<PDF::CPDFStream>(document->GetPageAt(0)->GetResource(PDF::ResourceCategory::Pattern, "P2"));
    ASSERT_NE(pattern, nullptr);
    const PDF::CPDFDictionary& entries = pattern->GetDictionary();
    EXPECT_EQ(entries.GetNumberOr("XStep"), 30);
    EXPECT_EQ(entries.GetNumberOr("YStep"), 20);
    EXPECT_EQ(entries.GetIntOr("PatternType"), 1);
    EXPECT_EQ(entries.GetIntOr("PaintType"), 1);
    EXPECT_EQ(entries.GetIntOr("TilingType"), 2);

    EXPECT_THROW(first->SetDrawing(nullptr), IExceptionBadPtr);
    Held<IPatternBrush> clone(first->Clone());
    // A clone shares the cell instead of copying it.
    EXPECT_EQ(clone->GetDrawing(), cell);
    EXPECT_EQ(clone->GetXStep(), 10);
    EXPECT_FALSE(clone->IsModified());
}

TEST(Brushes, UndoGivesABrushItsOldCellBack) {
    auto* before = new StandInDrawing;
    auto* after = new StandInDrawing;
    Held<IPatternBrush> brush(CreateBrush(kBrushPattern));
    // Set before a stack is active, so the only item recorded below is the change to the second
    // cell.
    brush->SetDrawing(before);
    {
        // The stack lives in this block only, so the last count is taken without any reference
        // from an item.
        ActiveUndo undo;
        brush->SetDrawing(after);
        // The item holds the old cell, so it lives on while the brush holds the new one.
        EXPECT_EQ(AsBaseObjectEx(before)->GetRefCount(), 1);
        undo.Stack().Undo(1);
    }
    EXPECT_EQ(brush->GetDrawing(), before);
    // The brush's own reference; the undo left no extra one.
    EXPECT_EQ(AsBaseObjectEx(before)->GetRefCount(), 1);
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
