/*
 * Loads pages into the editor's object tree, optionally edits them, saves them back and compares
 * the written content, resources and forms with what is expected. The tests cover clips, nested
 * forms, depth limits, marked content, colours, layers and application data, and pay special
 * attention to when a form may be reused, rewritten in place or replaced by a new one. Two tests
 * build pages through the library instead of loading them. Where the page draws a single form, its
 * new resource name is cut from the written text and looked up in the page's resources, because a
 * save may rename it.
 */
#include <gtest/gtest.h>
#include <mvpdf/Exceptions.h>

#include "base/Limits.h"
#include "content/Page.h"
#include "document/Document.h"
#include "objects/Array.h"
#include "objects/Dictionary.h"
#include "pages/Page.h"
#include "pages/StreamDrawable.h"
#include "platform/GdiPlus.h"
#include "richedit/DrawingImage.h"
#include "richedit/Library.h"
#include "richedit/Page.h"
#include "richedit/Path.h"
#include "richedit/Pen.h"
#include "support/Documents.h"
#include "support/Words.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

using Testing::PdfBuilder;

using Testing::Squeezed;

// Loads pages without an import cache, so nothing is shared between the pages of one test. What
// Load returns belongs to the test, which disposes of it when done.
class PageBuilding : public ::testing::Test {
protected:
    /// The page loaded from the document's first page.
    IPageEx* Load(PDF::CPDFDocument& document) {
        auto* page = new CPage();
        try {
            page->LoadFromPage(&document, 0, 0, nullptr);
        } catch (...) {
            // Nothing else refers to the page yet, so a failed load has to dispose of it here. The
            // tests that expect an exception from Load come through this path.
            page->DeleteIfUnreferenced();
            throw;
        }
        return page;
    }

    // Several tests make GDI+ matrices, paths and bitmaps of their own, so the session has to last
    // for the whole test body.
    Win::GdiPlusSession m_gdiplus;
};

// Holds the dictionary entries alone. Tests append further keys to it and pass the form's content
// separately, so a form built from it need not be empty.
constexpr std::string_view kEmptyForm = "/Subtype /Form /BBox [0 0 9 9]";

// The first path serves as a clip around nothing and the second is ended by n without paint.
// Neither marks the page, so neither becomes an object.
TEST_F(PageBuilding, UnpaintedClipsLeaveNothingBehind) {
    const auto document = Testing::OpenDocument(PdfBuilder::OnePage("q 0 0 10 10 re W n Q 0 0 m 5 5 l n"));
    IPageEx* page = Load(*document);
    EXPECT_EQ(page->GetObjects()->GetCount(), 0u);
    RectF box{};
    page->GetBounds(&box, nullptr);
    // The bounds are those of the page, 200 wide, and not an empty box around no objects.
    EXPECT_FLOAT_EQ(box.width, 200);
    page->DeleteIfUnreferenced();
}

// A path of one move encloses no area, so as a clip it hides all that follows. Dropping it as an
// empty path would make the rectangle visible.
TEST_F(PageBuilding, AClipToALoneMoveHidesWhatItClips) {
    const auto document = Testing::OpenDocument(PdfBuilder::OnePage("q 5 5 m W n 0 0 10 10 re f Q"));
    IPageEx* page = Load(*document);
    ASSERT_EQ(page->GetObjects()->GetCount(), 1u);
    ASSERT_NE(page->GetObjects()->GetItem(0)->GetClip(), nullptr);
    page->SaveToPage(document.get(), 0);
    const std::string content = Squeezed(PDF::AsText(document->GetPageAt(0)->GetLoadedContent().Write()));
    // The lone move is written with a line to the same point, which keeps the clip a real path
    // that still encloses nothing.
    EXPECT_NE(content.find("5 5 m 5 5 l W n"), std::string::npos) << content;
    page->DeleteIfUnreferenced();
}

TEST_F(PageBuilding, NestedClipsSurviveTidyingInOrder) {
    // Three clips around one form: each group that is left with one child gives way to it, and the clips
    // chain from the innermost out.
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage("q 0 0 30 30 re W n q 0 0 20 20 re W n q 0 0 10 10 re W n /Fm Do Q Q Q",
                            "/XObject << /Fm 5 0 R >>")
            .Stream(5, kEmptyForm, ""));
    IPageEx* page = Load(*document);
    ASSERT_EQ(page->GetObjects()->GetCount(), 1u);
    IContentObject* image = page->GetObjects()->GetItem(0);
    EXPECT_EQ(image->GetKind(), kContentDrawingImage);
    float widths[3] = {};
    IContentObject* clip = image->GetClip();
    // Walks from the object outwards, since each clip may have a clip of its own. The loop fills
    // the widths through the reference and must find exactly three links: 10, 20, 30, then null.
    for (float& width : widths) {
        ASSERT_NE(clip, nullptr);
        RectF bounds{};
        clip->GetBounds(&bounds, nullptr);
        width = bounds.width;
        clip = clip->GetClip();
    }
    EXPECT_EQ(clip, nullptr);
    EXPECT_FLOAT_EQ(widths[0], 10);
    EXPECT_FLOAT_EQ(widths[1], 20);
    EXPECT_FLOAT_EQ(widths[2], 30);
    page->DeleteIfUnreferenced();
}

// The form lists itself in its own resources and draws itself. Loading has to notice that it is
// already inside this form, or it would go on without end; the outer use is still kept as one
// object.
TEST_F(PageBuilding, FormsThatContainThemselvesStop) {
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage("/Fm Do", "/XObject << /Fm 5 0 R >>")
            .Stream(5, "/Subtype /Form /BBox [0 0 9 9] /Resources << /XObject << /Fm 5 0 R >> >>", "/Fm Do"));
    IPageEx* page = Load(*document);
    ASSERT_EQ(page->GetObjects()->GetCount(), 1u);
    page->DeleteIfUnreferenced();
}

TEST_F(PageBuilding, ContentThatCannotBeHeldFailsTheLoadAndRecordsNothing) {
    IUndoStack* stack = CRELibrary::Get().CreateUndoStack();
    // The stack is made active before the load, so that objects made on the way to the failure
    // would show up on it as records.
    CRELibrary::Get().SetActiveUndoStack(stack);
    // A stencil painted with a pattern that is not there would come back as a picture of its own pixels.
    const auto document =
        Testing::OpenDocument(PdfBuilder::OnePage("/Pattern cs /Gone scn BI /W 1 /H 1 /IM true ID x EI"));
    EXPECT_THROW(Load(*document), IExceptionInvalidUse);
    EXPECT_EQ(stack->GetCount(), 0u);
    // The same stack must still be active after the exception, or later edits would go unrecorded.
    EXPECT_EQ(CRELibrary::Get().GetActiveUndoStack(), stack);
    // The library object outlives this test, so it has to let go of the stack before the stack is
    // released.
    CRELibrary::Get().SetActiveUndoStack(nullptr);
    stack->Release();
}

// Both limits are tested from both sides: a page exactly at the limit loads, one step more is
// refused. The strings are built from the limits themselves, so the cases follow when a limit
// changes.
TEST_F(PageBuilding, GroupsAndSectionsNestedTooDeepAreRefused) {
    const auto repeated = [](std::string_view text, size_t times) {
        std::string result;
        for (size_t count = 0; count < times; ++count)
            result += text;
        return result;
    };
    // The q has no matching Q, so each repetition opens one more clipped state inside the last.
    // The space at the end keeps the repeated operators apart.
    constexpr std::string_view kClip = "q 0 0 9 9 re W n ";
    constexpr size_t kGroups = PDF::limits::kEditorGroupDepth;
    constexpr size_t kTags = PDF::limits::kEditorTagDepth;
    struct Case {
        std::string page;
        std::string form;
        bool held;
    };
    // The cases with a form split the depth between page and form. With a limit of 64, 32 and 32
    // make 64 and are held, while 32 and 33 make 65 and are refused. This needs an even limit:
    // with 65, the halves round down to 32 and the case meant to be refused would reach just 65.
    // The last case draws many clipped forms side by side, more than the limit in number but not
    // in depth, so it must load.
    const Case cases[] = {
        {repeated(kClip, kGroups) + "0 0 5 5 re f", "", true},
        {repeated(kClip, kGroups + 1) + "0 0 5 5 re f", "", false},
        {repeated("/P BMC ", kTags) + "0 0 5 5 re f", "", true},
        {repeated("/P BMC ", kTags + 1) + "0 0 5 5 re f", "", false},
        // The groups of a form count on top of those around the place where it is drawn.
        {repeated(kClip, kGroups / 2) + "/Fm Do", repeated(kClip, kGroups / 2) + "0 0 5 5 re f", true},
        {repeated(kClip, kGroups / 2) + "/Fm Do", repeated(kClip, kGroups / 2 + 1) + "0 0 5 5 re f", false},
        {repeated("q /T Do Q ", kGroups + 1), "", true},
    };
    for (const Case& c : cases) {
        // The page strings can be very long, so the trace shows the first 20 characters of each.
        SCOPED_TRACE(c.page.substr(0, 20) + " ... " + c.form.substr(0, 20));
        const auto document = Testing::OpenDocument(PdfBuilder::OnePage(c.page, "/XObject << /Fm 5 0 R /T 6 0 R >>")
                                                        .Stream(5, kEmptyForm, c.form)
                                                        .Stream(6, kEmptyForm, "q 0 0 9 9 re W n 0 0 5 5 re f Q"));
        if (!c.held) {
            EXPECT_THROW(Load(*document), IExceptionInvalidUse);
            // Load has already disposed of the page when it throws, so there is nothing left to
            // save or release.
            continue;
        }
        IPageEx* page = Load(*document);
        // A page at the limit must also go through the writer, which has to walk just as deep as
        // the loader built.
        page->SaveToPage(document.get(), 0);
        EXPECT_GT(page->GetObjects()->GetCount(), 0u);
        page->DeleteIfUnreferenced();
    }
}

// Saving one page must not disturb the other, which draws the same form through the same resource
// dictionary. The saved page therefore gets a dictionary of its own.
TEST_F(PageBuilding, SavingKeepsSharedResourcesAndAnUnchangedBox) {
    // Both pages use one resource dictionary; the page keeps its own media box beyond its crop box.
    const auto document = Testing::OpenDocument(
        PdfBuilder()
            .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
            .Object(2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>")
            .Object(3,
                    "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources 5 0 R /MediaBox [0 0 300 300]"
                    " /CropBox [10 10 200 200] >>")
            .Stream(4, "", "/Fm Do")
            .Object(5, "<< /XObject << /Fm 7 0 R >> >>")
            .Object(6, "<< /Type /Page /Parent 2 0 R /Contents 8 0 R /Resources 5 0 R /MediaBox [0 0 300 300] >>")
            .Stream(7, kEmptyForm, "")
            .Stream(8, "", "/Fm Do"));
    IPageEx* page = Load(*document);
    page->SaveToPage(document.get(), 0);

    PDF::CPDFPage& first = *document->GetPageAt(0);
    PDF::CPDFPage& second = *document->GetPageAt(1);
    // The crop box ends at 200. Had the save put the visible area into the media box, this would
    // no longer be 300.
    EXPECT_EQ(first.GetBox("MediaBox").right, 300);
    EXPECT_NE(first.GetResources(false), second.GetResources(false));
    ASSERT_NE(second.GetResources(false)->GetDictionary("XObject"), nullptr);
    // The second page was not saved, so its form must still be found under the old name.
    EXPECT_NE(second.GetResources(false)->GetDictionary("XObject")->Get("Fm"), nullptr);
    // The unchanged form is drawn again, from the same stream.
    const std::string written = Squeezed(PDF::AsText(first.GetLoadedContent().Write()));
    EXPECT_NE(written.find("Do"), std::string::npos) << written;
    // The text starts with the form's name after a slash, and the name ends at the first space.
    // For a text such as "/Ab Do" the space is at 3, so 2 characters from position 1 give "Ab".
    EXPECT_EQ(first.GetResources(false)->GetDictionary("XObject")->Get(written.substr(1, written.find(' ') - 1)),
              second.GetResources(false)->GetDictionary("XObject")->Get("Fm"))
        << written;
    page->DeleteIfUnreferenced();
}

// In PDF a DefaultRGB entry changes what rg means: the numbers are read in that space instead of
// plain device RGB. The written page uses rg again, so without the entry its red would be another
// red.
TEST_F(PageBuilding, DeviceColoursKeepTheDefaultSpacesTheyWereReadIn) {
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage("1 0 0 rg 0 0 5 5 re f", "/ColorSpace << /DefaultRGB [/ICCBased 5 0 R] /Cs0 /DeviceGray >>")
            .Stream(5, "/N 3", ""));
    IPageEx* page = Load(*document);
    page->SaveToPage(document.get(), 0);
    const PDF::CPDFDictionary* spaces =
        document->GetPageAt(0)->GetResourceCategory(PDF::ResourceCategory::ColorSpace, false);
    ASSERT_NE(spaces, nullptr);
    const auto* space = PDF::As<PDF::CPDFArray>(spaces->Get("DefaultRGB"));
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(PDF::CPDFObject::Resolve(space->Get(1)), Testing::LoadObject(*document, 5));
    // The other entry, Cs0, is not used by anything on the page and does not come back.
    EXPECT_EQ(spaces->GetCount(), 1u);
    page->DeleteIfUnreferenced();
}

// The written text is compared as a whole, so the order of the operators counts as much as their
// values.
TEST_F(PageBuilding, PaintedPathsComeBackWithTheirColoursAndState) {
    // Rectangles come back as four lines and a close, and numbers lose a leading zero, so 0.5
    // becomes .5. Colours stay in the space they were given in, as the CMYK black shows. A loaded
    // stroke that set no colour is written with its black spelled out as 0 G, and a moved path
    // keeps its move between q and Q.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"1 0 0 rg 0 0 10 10 re f", "1 0 0 rg 0 0 m 10 0 l 10 10 l 0 10 l 0 0 l h f"},
        {"0 0 0 1 K 2 w 1 J 0 0 m 5 5 l S", "2 w 1 J 0 0 0 1 K 0 0 m 5 5 l S"},
        {"0.5 g 0 0 m 5 5 l 5 0 l f*", ".5 g 0 0 m 5 5 l 5 0 l f*"},
        {"q 1 0 0 1 7 8 cm 0 0 m 5 5 l S Q", "q 1 0 0 1 7 8 cm 0 G 0 0 m 5 5 l S Q"},
    };
    for (const auto& [content, written] : cases) {
        const auto document = Testing::OpenDocument(PdfBuilder::OnePage(content));
        IPageEx* page = Load(*document);
        EXPECT_EQ(page->GetObjects()->GetCount(), 1u) << content;
        EXPECT_EQ(page->GetObjects()->GetItem(0)->GetKind(), kContentPath) << content;
        page->SaveToPage(document.get(), 0);
        EXPECT_EQ(Squeezed(PDF::AsText(document->GetPageAt(0)->GetLoadedContent().Write())), written) << content;
        page->DeleteIfUnreferenced();
    }
}

// Sections are rebuilt from the tags on the objects, not copied from the stream, so the writer has
// to work out where one begins and ends.
TEST_F(PageBuilding, MarkedContentComesBackAroundItsObjects) {
    // The 0 g of the first case is gone from the output because nothing there is filled; the
    // strokes bring their own 0 G. In the nested case both sections are closed again, the inner
    // one first.
    const std::pair<std::string_view, std::string_view> cases[] = {
        // Two objects of one section open it once; an untagged object after them closes it.
        {"/Span BMC 0 g 0 0 m 1 1 l S 0 0 m 2 2 l S EMC 0 0 m 3 3 l S",
         "/Span BMC 0 G 0 0 m 1 1 l S 0 G 0 0 m 2 2 l S EMC 0 G 0 0 m 3 3 l S"},
        {"/Outer BMC /Inner BMC 0 0 m 1 1 l S EMC EMC", "/Outer BMC/Inner BMC 0 G 0 0 m 1 1 l S EMC EMC"},
        // A section with nothing painted in it survives as a point.
        {"/Empty BMC EMC", "/Empty MP"},
    };
    for (const auto& [content, written] : cases) {
        const auto document = Testing::OpenDocument(PdfBuilder::OnePage(content));
        IPageEx* page = Load(*document);
        page->SaveToPage(document.get(), 0);
        EXPECT_EQ(Squeezed(PDF::AsText(document->GetPageAt(0)->GetLoadedContent().Write())), written) << content;
        page->DeleteIfUnreferenced();
    }
}

// A form starts with the colours in force where it is drawn. This one sets none, so its rectangle
// takes the page's blue. The page is written without that colour, so it must move into the form.
TEST_F(PageBuilding, FormThatInheritsAColourIsWrittenWithIt) {
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage("0 0.5 0.8 rg /Fm Do", "/XObject << /Fm 5 0 R >>").Stream(5, kEmptyForm, "0 0 9 9 re f"));
    IPageEx* page = Load(*document);
    page->SaveToPage(document.get(), 0);
    PDF::CPDFPage& written = *document->GetPageAt(0);
    const std::string content = Squeezed(PDF::AsText(written.GetLoadedContent().Write()));
    // The name must come first in the text. This shows that no colour is set on the page, and the
    // cutting of the name below depends on it.
    ASSERT_EQ(content.find("/"), 0u) << content;
    auto* form = PDF::As<PDF::CPDFStream>(
        written.GetResources(false)->GetDictionary("XObject")->Get(content.substr(1, content.find(' ') - 1)));
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form, Testing::LoadAs<PDF::CPDFStream>(*document, 5));  // the shared form stays as it was
    // The new form now sets the colour itself and no longer depends on the place where it is
    // drawn.
    EXPECT_EQ(Squeezed(PDF::AsText(PDF::StreamDrawable::Of(*form).GetLoadedContent().Write())),
              "0 .5 .8 rg 0 0 m 9 0 l 9 9 l 0 9 l 0 0 l h f");
    page->DeleteIfUnreferenced();
}

// An unedited form is drawn again from its original stream, so other pages that use it see no
// change. ForceNewForm turns this off for one image, and the page must then point to another
// stream.
TEST_F(PageBuilding, UneditedFormsAreKeptForEveryUserUnlessANewOneIsAsked) {
    struct Case {
        std::string_view group;
        bool forced;
        bool kept;
    };
    const Case cases[] = {
        {"", false, true},
        // A transparency group is no reason to rewrite a form that other pages show too.
        {" /Group << /S /Transparency >>", false, true},
        {"", true, false},
        {" /Group << /S /Transparency >>", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + (c.forced ? " forced" : ""));
        const auto document =
            Testing::OpenDocument(PdfBuilder::OnePage("/Fm Do", "/XObject << /Fm 5 0 R >>")
                                      .Stream(5, std::string(kEmptyForm) + std::string(c.group), "0 0 9 9 re f"));
        IPageEx* page = Load(*document);
        auto* image = static_cast<IDrawingImage*>(page->GetObjects()->GetItem(0));
        if (c.forced) image->ForceNewForm();
        page->SaveToPage(document.get(), 0);

        PDF::CPDFPage& written = *document->GetPageAt(0);
        const std::string content = Squeezed(PDF::AsText(written.GetLoadedContent().Write()));
        ASSERT_EQ(content.find("/"), 0u) << content;
        const PDF::CPDFObject* drawn = PDF::CPDFObject::Resolve(
            written.GetResources(false)->GetDictionary("XObject")->Get(content.substr(1, content.find(' ') - 1)));
        auto* original = Testing::LoadAs<PDF::CPDFStream>(*document, 5);
        ASSERT_NE(original, nullptr);
        // Reuse is judged by identity: a copy with equal content would still count as a new form.
        EXPECT_EQ(drawn == original, c.kept);
        // The original keeps its re operator in all four cases. A rewritten form would have lines
        // in its place, as the test before this one shows.
        EXPECT_EQ(Squeezed(PDF::AsText(PDF::StreamDrawable::Of(*original).GetLoadedContent().Write())), "0 0 9 9 re f");
        page->DeleteIfUnreferenced();
    }
}

// The layer is kept in the form's dictionary, not in its content, so it has to be written even
// when the content is left as it was. The cases cover adding a layer, taking it away and leaving a
// membership dictionary in place.
TEST_F(PageBuilding, TheLayerOfAFormIsWrittenWhetherOrNotItsObjectsChanged) {
    struct Case {
        std::string_view own;  // the form's /OC
        bool toLayer;          // the drawing is given the layer, else none
        bool edited;
        uint32_t expected;  // the object that the form's /OC then names, 0 for none
    };
    const Case cases[] = {
        {"", true, false, 6},
        {" /OC 6 0 R", false, false, 0},
        {" /OC 6 0 R", false, true, 0},
        // A drawing has no layer for a membership dictionary, which stays with the form.
        {" /OC 7 0 R", false, false, 7},
        {" /OC 7 0 R", false, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.own) + (c.edited ? " edited" : ""));
        const auto document =
            Testing::OpenDocument(PdfBuilder::OnePage("/Fm Do", "/XObject << /Fm 5 0 R >>")
                                      .Stream(5, std::string(kEmptyForm) + std::string(c.own), "0 0 9 9 re f")
                                      .Object(6, "<< /Type /OCG /Name (Layer) >>")
                                      .Object(7, "<< /Type /OCMD /OCGs [6 0 R] >>"));
        IPageEx* page = Load(*document);
        IDrawing* drawing = static_cast<IDrawingImage*>(page->GetObjects()->GetItem(0))->GetDrawing();
        drawing->SetOptionalContent(c.toLayer ? Testing::LoadObject(*document, 6) : nullptr);
        if (c.edited) {
            // A move by one unit marks the content as changed, so the form is written by the other
            // route and must arrive at the same /OC.
            const Gdiplus::Matrix shift(1, 0, 0, 1, 1, 0);
            drawing->GetObjects()->GetItem(0)->SetMatrix(&shift);
        }
        page->SaveToPage(document.get(), 0);

        // The form is looked up by its old number: here it is the original object that is updated,
        // not a new one.
        auto* form = Testing::LoadAs<PDF::CPDFStream>(*document, 5);
        ASSERT_NE(form, nullptr);
        // Compares the objects themselves. An expected 0 stands for no entry at all, which is why
        // it is not looked up.
        EXPECT_EQ(PDF::CPDFObject::Resolve(form->GetDictionary().Get("OC")),
                  c.expected ? Testing::LoadObject(*document, c.expected) : nullptr);
        page->DeleteIfUnreferenced();
    }
}

// The form has data for an application that is called Resources, like one of the form's own keys.
// Copying that data one level too high would replace the form's real resources.
TEST_F(PageBuilding, ApplicationDataStaysUnderPieceInfo) {
    // An application may be named like a key of the page itself.
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage("/Fm Do", "/XObject << /Fm 5 0 R >>")
            .Stream(5, std::string(kEmptyForm) + " /PieceInfo << /Resources 6 0 R /App 7 0 R >>", "0 0 9 9 re f")
            .Object(6, "<< /Private 1 >>")
            .Object(7, "<< /LastModified (D:2020) >>"));
    IPageEx* page = Load(*document);
    // A new form makes the writer carry the entries over. A reused form would have them in place
    // anyway and prove nothing.
    static_cast<IDrawingImage*>(page->GetObjects()->GetItem(0))->ForceNewForm();
    // Data set to nothing is no entry, and is not written.
    page->SetPieceInfo(L"Host", nullptr);
    EXPECT_EQ(page->GetPieceInfo(L"Host"), nullptr);
    page->SaveToPage(document.get(), 0);
    // No other data was set on the page, so even the dictionary that would hold the entry is left
    // out.
    EXPECT_EQ(document->GetPageAt(0)->GetDictionary("PieceInfo"), nullptr);

    PDF::CPDFPage& written = *document->GetPageAt(0);
    const std::string content = Squeezed(PDF::AsText(written.GetLoadedContent().Write()));
    auto* form = PDF::As<PDF::CPDFStream>(PDF::CPDFObject::Resolve(
        written.GetResources(false)->GetDictionary("XObject")->Get(content.substr(1, content.find(' ') - 1))));
    ASSERT_NE(form, nullptr);
    // Makes sure that the checks below look at the copy and not at the original form.
    ASSERT_NE(form, Testing::LoadAs<PDF::CPDFStream>(*document, 5));
    PDF::CPDFDictionary& entries = form->GetDictionary();
    EXPECT_EQ(entries.Get("App"), nullptr);
    // The key Resources of the form itself must not lead to the application's data.
    EXPECT_NE(PDF::CPDFObject::Resolve(entries.Get("Resources")), Testing::LoadObject(*document, 6));
    const PDF::CPDFDictionary* pieces = entries.GetDictionary("PieceInfo");
    ASSERT_NE(pieces, nullptr);
    EXPECT_EQ(PDF::CPDFObject::Resolve(pieces->Get("Resources")), Testing::LoadObject(*document, 6));
    EXPECT_EQ(PDF::CPDFObject::Resolve(pieces->Get("App")), Testing::LoadObject(*document, 7));
    page->DeleteIfUnreferenced();
}

// The sh operator paints all of the current clip and names no path. Inside a form the clip is the
// form's box, so the result is a path of 40 by 20 with a gradient brush, not one the size of the
// page.
TEST_F(PageBuilding, ShadingInAFormFillsTheFormBox) {
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage("/Fm Do", "/XObject << /Fm 5 0 R >>")
            .Stream(5,
                    "/Subtype /Form /BBox [0 0 40 20] /Resources << /Shading << /Sh << /ShadingType 2 /ColorSpace "
                    "/DeviceRGB /Coords [0 0 40 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1]"
                    " /N 1 >> >> >> >>",
                    "/Sh sh"));
    IPageEx* page = Load(*document);
    auto* form = static_cast<IDrawingImage*>(page->GetObjects()->GetItem(0));
    ASSERT_EQ(form->GetDrawing()->GetObjects()->GetCount(), 1u);
    IContentObject* painted = form->GetDrawing()->GetObjects()->GetItem(0);
    RectF bounds{};
    painted->GetBounds(&bounds, nullptr);
    EXPECT_FLOAT_EQ(bounds.width, 40);
    EXPECT_FLOAT_EQ(bounds.height, 20);
    EXPECT_EQ(static_cast<IPath*>(painted)->GetBrush()->GetType(), kBrushGradient);
    page->DeleteIfUnreferenced();
}

// The drawing contains a text and an image that shows the same drawing again, and the page shows
// it too. Whatever walks the tree must recognise a drawing it is already inside, or it would not
// come to an end.
TEST_F(PageBuilding, ADrawingThatAHostMadeToShowItselfIsWalkedAndWrittenOnce) {
    const auto document = Testing::OpenDocument(PdfBuilder::OnePage(""));
    IRichEditEx& library = CRELibrary::Get();
    auto* page = static_cast<IPageEx*>(library.CreatePage(200, 200));
    IDrawing* drawing = library.CreateDrawing();
    const RectF box{0, 0, 50, 50};
    drawing->SetBounds(&box);
    dynamic_cast<ITextEx*>(library.CreateContentObject(kContentTextBlock, drawing->GetObjects()))
        ->AppendText(L"ab", nullptr);
    auto* inner = static_cast<IDrawingImage*>(library.CreateContentObject(kContentDrawingImage, drawing->GetObjects()));
    inner->SetDrawing(drawing);
    static_cast<IDrawingImage*>(library.CreateContentObject(kContentDrawingImage, page->GetObjects()))
        ->SetDrawing(drawing);

    // The range 0 to -1 takes in all the text. The answer is ab once, although the drawing can be
    // reached by two ways. The string belongs to the caller, who frees it with SysFreeString.
    BSTR text = page->GetText(0, -1, 0);
    EXPECT_STREQ(text, L"ab");
    SysFreeString(text);
    EXPECT_TRUE(page->IsModifiedDeep());
    page->SaveToPage(document.get(), 0);
    const std::string written = Squeezed(PDF::AsText(document->GetPageAt(0)->GetLoadedContent().Write()));
    // The page's content ends with the operator that draws the form, so the self-containing
    // drawing was written as a form.
    EXPECT_EQ(written.substr(written.size() - 2), "Do") << written;
    Gdiplus::Bitmap bitmap(20, 20, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    // Nothing is compared after this call; the test is that drawing comes back at all.
    page->Draw(&graphics);

    // Takes the loop apart before the page goes, since the drawing would otherwise still be
    // referred to from inside itself.
    drawing->GetObjects()->RemoveObject(inner);
    page->DeleteIfUnreferenced();
}

// Objects made by the host go through the same writer as loaded ones. The coordinates come out as
// they went in, with no turning over of the vertical axis: 10 stays 10 on a page 200 high.
TEST_F(PageBuilding, HostObjectsAreWrittenIntoThePage) {
    const auto document = Testing::OpenDocument(PdfBuilder::OnePage(""));
    IPage* page = CRELibrary::Get().CreatePage(200, 200);
    auto* path = static_cast<IPath*>(CRELibrary::Get().CreateContentObject(kContentPath, page->GetObjects()));
    Gdiplus::GraphicsPath line;
    line.AddLine(10.0f, 10.0f, 100.0f, 10.0f);
    path->SetPath(&line);
    path->SetPen(CRELibrary::Get().CreatePen());
    static_cast<IPageEx*>(page)->SaveToPage(document.get(), 0);
    // A pen fresh from the library matches the initial state of a page, so neither width nor
    // colour is written. This differs from loaded strokes, whose black is spelled out.
    EXPECT_EQ(Squeezed(PDF::AsText(document->GetPageAt(0)->GetLoadedContent().Write())), "10 10 m 100 10 l S");
    page->DeleteIfUnreferenced();
}

// The page draws form 5, which draws form 6. Moving the inner image changes the content of form 5
// and not that of the page, so the save has to look for changes below the top level.
TEST_F(PageBuilding, EditsInsideAFormAreWrittenIntoIt) {
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage("/Fm Do", "/XObject << /Fm 5 0 R >>")
            .Stream(5, "/Subtype /Form /BBox [0 0 9 9] /Resources << /XObject << /In 6 0 R >> >>", "/In Do")
            .Stream(6, kEmptyForm, ""));
    IPageEx* page = Load(*document);
    auto* outer = static_cast<IDrawingImage*>(page->GetObjects()->GetItem(0));
    IContentObject* inner = outer->GetDrawing()->GetObjects()->GetItem(0);
    const Gdiplus::Matrix shift(1, 0, 0, 1, 4, 0);
    inner->SetMatrix(&shift);
    page->SaveToPage(document.get(), 0);

    // Form 5 is updated under its own number. The shift of 4 must appear in its content as a cm
    // before the inner form is drawn.
    auto* form = Testing::LoadAs<PDF::CPDFStream>(*document, 5);
    ASSERT_NE(form, nullptr);
    const std::string written = Squeezed(PDF::AsText(PDF::StreamDrawable::Of(*form).GetLoadedContent().Write()));
    EXPECT_NE(written.find("1 0 0 1 4 0 cm"), std::string::npos) << written;
    page->DeleteIfUnreferenced();
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
