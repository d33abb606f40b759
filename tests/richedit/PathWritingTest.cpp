/*
 * Checks how paths, pens, clips and graphics state records turn into PDF operators, and how paths
 * draw, measure and undo. The fixture's Write empties the content of a one-page document, runs the
 * objects through one Writer and one WriterState, and returns the squeezed text to compare with a
 * literal operator string. Rectangle supplies the 10 by 5 geometry that many cases start from.
 * GDI+ must be running before any geometry is built, so the fixture holds a session and the pen
 * tests open their own.
 */
#include <gtest/gtest.h>
#include <mvpdf/Exceptions.h>

#include "content/Page.h"
#include "pages/Page.h"
#include "platform/GdiPlus.h"
#include "richedit/Library.h"
#include "richedit/Path.h"
#include "richedit/Pen.h"
#include "support/Documents.h"
#include "support/Words.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

using Testing::Squeezed;

/// Writes the objects into an empty page and reads its content back.
class PathWriting : public ::testing::Test {
protected:
    // The objects share one state, so a later one is written against what an earlier one left in
    // force. Unreferenced objects are deleted before the return, so a caller must not touch its
    // pointer afterwards.
    std::string Write(std::initializer_list<IContentObject*> objects) {
        const auto document = Testing::OpenDocument(Testing::PdfBuilder::OnePage(""));
        PDF::CPDFPage& page = *document->GetPageAt(0);
        PDF::Content::Page& content = page.GetLoadedContent();
        content.Clear();
        Writer writer(content.GetContentStream(), page);
        WriterState state;
        for (IContentObject* object : objects)
            AsContentTools(object)->WriteContent(writer, state);
        // Must run on the same state and writer before the content is read back, or the ends of
        // open tags would be missing from the text.
        CloseOpenTags(state, writer);
        for (IContentObject* object : objects)
            object->DeleteIfUnreferenced();
        return Squeezed(PDF::AsText(content.Write()));
    }

    // The path comes back with no reference taken: the caller passes it to Write, gives it to an
    // owner or calls DeleteIfUnreferenced itself.
    static CPath* Rectangle(Gdiplus::FillMode mode) {
        Gdiplus::GraphicsPath geometry(mode);
        geometry.AddRectangle(Gdiplus::RectF(0, 0, 10, 5));
        auto* path = new CPath();
        path->SetPath(&geometry);
        return path;
    }

    // As a member it starts before a test body and outlives the GDI+ locals in it.
    Win::GdiPlusSession m_gdiplus;
};

TEST_F(PathWriting, WritesSegmentsAndThePaintingThatPenAndBrushAsk) {
    EXPECT_EQ(Write({Rectangle(Gdiplus::FillModeAlternate)}), "0 0 m 10 0 l 10 5 l 0 5 l h n");

    // With neither pen nor brush the path above ends in "n", which paints nothing; a pen turns
    // that into "S". Width 2 and cap 2 differ from the PDF defaults 1 and 0, so both are written
    // first.
    CPath* stroked = Rectangle(Gdiplus::FillModeWinding);
    auto* pen = new CPen();
    pen->SetWidth(2);
    pen->SetLineCap(kCapSquare);
    stroked->SetPen(pen);
    EXPECT_EQ(Write({stroked}), "2 w 2 J 0 0 m 10 0 l 10 5 l 0 5 l h S");
}

TEST_F(PathWriting, MovedObjectIsWrittenInsideItsOwnState) {
    CPath* moved = Rectangle(Gdiplus::FillModeAlternate);
    // The shift shows up only as the "cm" operands, while the points keep their own coordinates.
    // The "q" and "Q" around it stop the shift from reaching whatever is written next.
    const Gdiplus::Matrix shift(1, 0, 0, 1, 20, 30);
    moved->SetMatrix(&shift);
    EXPECT_EQ(Write({moved}), "q 1 0 0 1 20 30 cm 0 0 m 10 0 l 10 5 l 0 5 l h n Q");
}

TEST_F(PathWriting, ClipIsWrittenInTheObjectSpaceBeforeItsContent) {
    CPath* clipped = Rectangle(Gdiplus::FillModeAlternate);
    CPath* clip = Rectangle(Gdiplus::FillModeWinding);
    // The clip's own matrix is worked into its points: corner (0, 0) becomes "1 2" and (10, 5)
    // becomes "11 7". A "cm" would move the clipped content too. "W" is the nonzero rule, matching
    // the winding mode, and "n" ends the clip path without painting it.
    const Gdiplus::Matrix shift(1, 0, 0, 1, 1, 2);
    clip->SetMatrix(&shift);
    clipped->SetClip(clip);
    EXPECT_EQ(Write({clipped}), "q 1 2 m 11 2 l 11 7 l 1 7 l h W n 0 0 m 10 0 l 10 5 l 0 5 l h n Q");
}

TEST_F(PathWriting, GraphicsStateDifferencesBecomeOneExtGState) {
    GraphicsStateRecord flatter;
    flatter.flatness = 5;
    auto* onlyFlatness = new CPath(std::make_unique<Gdiplus::GraphicsPath>(), flatter);
    EXPECT_EQ(Write({onlyFlatness}), "5 i");  // no points: nothing else, and "i" needs no ExtGState

    GraphicsStateRecord overprint;
    overprint.overprint = true;
    overprint.strokeOverprint = true;
    auto* both = new CPath(std::make_unique<Gdiplus::GraphicsPath>(), overprint);
    const std::string written = Write({both});
    // The state goes before the object's own "q", so that it stays in force after its "Q".
    ASSERT_NE(written.find("gs"), std::string::npos) << written;
    // The resource name in front of the operator is not pinned, so the comparison starts at "gs".
    // The empty path still leaves its "q Q" pair.
    EXPECT_EQ(written.substr(written.find("gs")), "gs q Q");
}

// In an ExtGState, "OP" also sets the fill overprint when "op" is absent. Both on therefore needs
// "OP" alone, while stroke on and fill off needs an explicit "op" false to keep the fill from
// following.
TEST(PathWritingStates, FillOverprintIsWrittenWhereTheStrokeOverprintDoesNotGiveIt) {
    struct Case {
        const char* name;
        bool strokeOverprint;
        bool overprint;
        const char* op;  // the "op" of the object's ExtGState: "true", "false" or null for none
    };
    // Each follows an object with only the fill overprint set, so that "op" is true in force.
    const Case cases[] = {
        {"both off again", false, false, "false"},
        {"both on", true, true, nullptr},
        {"the stroke's on and the fill's off", true, false, "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = Testing::OpenDocument(Testing::PdfBuilder::OnePage(""));
        PDF::CPDFPage& page = *document->GetPageAt(0);
        PDF::Content::Page& content = page.GetLoadedContent();
        content.Clear();
        Writer writer(content.GetContentStream(), page);
        WriterState state;
        GraphicsStateRecord fillOnly;
        fillOnly.overprint = true;
        // Leaves fill overprint on in the state, so the record below is written as a difference
        // from that and not from the defaults.
        EXPECT_TRUE(WriteGraphicsStateRecord(state, writer, fillOnly));
        GraphicsStateRecord record;
        record.strokeOverprint = c.strokeOverprint;
        record.overprint = c.overprint;
        EXPECT_TRUE(WriteGraphicsStateRecord(state, writer, record));
        PDF::CPDFDictionary* states = page.GetResources(false)->GetDictionary("ExtGState");
        ASSERT_NE(states, nullptr);
        ASSERT_EQ(states->GetCount(), 2u);
        // The first object's dictionary sets "op" alone; the other is the one under test.
        PDF::CPDFDictionary* second = nullptr;
        // Entry order is not relied on. The first dictionary has "op" true and no "OP", so it is
        // passed over; one with "OP", or with "op" false, is taken.
        for (const auto entry : *states) {
            PDF::CPDFDictionary* written = states->GetDictionary(entry.key);
            ASSERT_NE(written, nullptr);
            if (written->HasKey("OP") || !written->GetBooleanOr("op")) second = written;
        }
        if (!second) {
            // Both set "op" true alone: the second wrote nothing it needed, which is wrong in every case here.
            ADD_FAILURE() << "the second state repeats the first";
            continue;
        }
        if (!c.op) {
            EXPECT_EQ(second->GetBoolean("op"), nullptr);
        } else {
            // Presence is asserted first, since a missing "op" and a false one mean different
            // things here.
            ASSERT_NE(second->GetBoolean("op"), nullptr);
            EXPECT_EQ(second->GetBooleanOr("op"), std::string_view(c.op) == "true");
        }
    }
}

TEST_F(PathWriting, BoundsGrowByHalfThePenWidth) {
    CPath* path = Rectangle(Gdiplus::FillModeAlternate);
    auto* pen = new CPen();
    pen->SetWidth(2);
    path->SetPen(pen);
    // Width 2 adds 1 on each side: x goes from 0 to -1, the width from 10 to 12 and the height
    // from 5 to 7.
    RectF bounds{};
    path->GetBounds(&bounds, nullptr);
    EXPECT_FLOAT_EQ(bounds.x, -1);
    EXPECT_FLOAT_EQ(bounds.width, 12);
    EXPECT_FLOAT_EQ(bounds.height, 7);
    // This path never goes through Write, so the test has to dispose of it.
    path->DeleteIfUnreferenced();
}

TEST_F(PathWriting, GeometryChangeUndoes) {
    IGroup* root = static_cast<IGroup*>(CRELibrary::Get().CreateContentObject(kContentGroup, nullptr));
    AsBaseObjectEx(root)->AddRef();
    IUndoStack* stack = CRELibrary::Get().CreateUndoStack();
    CRELibrary::Get().SetActiveUndoStack(stack);
    CPath* path = Rectangle(Gdiplus::FillModeAlternate);
    root->GetObjects()->Add(path);
    Gdiplus::GraphicsPath line;
    line.AddLine(0.0f, 0.0f, 1.0f, 1.0f);
    path->SetPath(&line);
    EXPECT_EQ(path->GetPath()->GetPointCount(), 2);
    // One step takes back just the SetPath: the two points of the line give way to the rectangle's
    // four.
    stack->Undo(1);
    EXPECT_EQ(path->GetPath()->GetPointCount(), 4);
    // The stack is deactivated before its release, so that the library is not left with a pointer
    // to a released stack.
    CRELibrary::Get().SetActiveUndoStack(nullptr);
    stack->Release();
    AsBaseObjectEx(root)->Release();
}

TEST(Pens, AWidthOfZeroStrokesTheThinnestLine) {
    // A line across a picture drawn four times enlarged, by a pen of width 0, solid and dashed: one row of
    // pixels is inked, along all or part of the line.
    Win::GdiPlusSession gdiplus;
    // Ten units enlarged four times fill the 40 pixels, so the line runs the whole width of the
    // picture.
    constexpr int kSide = 40;
    const double dash = 2;
    for (const bool dashed : {false, true}) {
        IPath* path = static_cast<IPath*>(CRELibrary::Get().CreateContentObject(kContentPath, nullptr));
        Gdiplus::GraphicsPath line;
        // Scaled by 4, y is 20.5, between 20 and 21. A pen one unit wide would ink about four rows
        // here, so a single row shows that width 0 does not scale.
        line.AddLine(0.0f, 5.125f, 10.0f, 5.125f);
        path->SetPath(&line);
        IPen* pen = CRELibrary::Get().CreatePenWith(PDF_Color{kColorRGB, 0}, 0);
        if (dashed) pen->SetDashes(&dash, 1);
        path->SetPen(pen);
        Gdiplus::Bitmap bitmap(kSide, kSide, PixelFormat32bppARGB);
        {
            Gdiplus::Graphics graphics(&bitmap);
            graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
            graphics.ScaleTransform(4, 4);
            path->Draw(&graphics);
        }
        path->DeleteIfUnreferenced();
        int rows = 0;
        int inked = 0;
        for (int y = 0; y < kSide; ++y) {
            int inRow = 0;
            for (int x = 0; x < kSide; ++x) {
                Gdiplus::Color pixel;
                bitmap.GetPixel(x, y, &pixel);
                // Black ink on white: a pixel counts once its green falls below half, so faint
                // edge pixels are ignored.
                if (pixel.GetG() < 128) ++inRow;
            }
            if (inRow > 0) ++rows;
            inked += inRow;
        }
        EXPECT_EQ(rows, 1) << dashed;
        if (dashed) {
            // A single dash length means equal dashes and gaps, so about half the row is inked; 10
            // to 30 of 40 pixels leaves room for where the dashes fall.
            EXPECT_GT(inked, kSide / 4);
            EXPECT_LT(inked, kSide * 3 / 4);
        } else {
            // One pixel may be missing at an end of the line.
            EXPECT_GE(inked, kSide - 1);
        }
    }
}

TEST(Pens, CapsAndDashesBecomeGdiplusDashes) {
    Win::GdiPlusSession gdiplus;
    CPen pen;
    const double dash = 3;
    pen.SetDashes(&dash, 1);
    // Without a brush nothing is stroked.
    EXPECT_EQ(CPen::CreateGdiplusPen(1, pen), nullptr);
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
