/*
 * Exercises a page's annotations through the engine's interfaces: the tests open small PDFs built
 * from strings, call interface methods, and then look at the dictionaries behind them.
 * AnnotationsOf gives the first page's annotation list, and CPDFAnnotation::From leads from an
 * interface back to the object, so a setter can be checked by the entry it stored as well as by
 * its getter. PageWithAnnotations numbers the annotations from object 5 upward, which references
 * such as /Popup 6 0 R in the sources rely on. Each test builds its own documents, but the steps
 * within a test often build on each other, so their order matters.
 */
#include <gtest/gtest.h>
#include <mvpdf/Actions.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/engine/Actions.h>
#include <mvpdf/engine/Annotation.h>
#include <mvpdf/engine/Page.h>
#include <mvpdf/engine/Pages.h>

#include <memory>
#include <string>

#include "document/Settings.h"
#include "dom/actions/Action.h"
#include "dom/annotations/Popup.h"
#include "dom/annotations/Subtypes.h"
#include "objects/Objects.h"
#include "objects/StreamInterface.h"
#include "pages/Page.h"
#include "platform/Com.h"
#include "platform/GdiPlus.h"
#include "support/Documents.h"
#include "text/Selection.h"

namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::DOM::Annotations;

// Neither the page nor its interface is checked for null, so the document must have a first page.
PDFQUORVEL::IMarkupRelations& AnnotationsOf(CPDFDocument& document) {
    return *document.GetPageAt(0)->GetInterface().GetAnnotations();
}

// Turns a missing action into the word "none", so that a null result shows up in a joined string
// instead of ending the test. The static cast is unchecked: the interface must belong to a
// CPDFAction.
std::string UriOf(PDFQUORVEL::IAction* action) {
    if (!action) return "none";
    return std::string(static_cast<DOM::Actions::CPDFAction*>(action)->GetStringOr("URI"));
}

TEST(AnnotationInterface, TriggerOneNumbersTheOwnChainBeforeTheAdditionalOne) {
    // `uris` is the joined result for the indices 0 to 3, with "none" for each index from `count`
    // on.
    struct Case {
        const char* annotation;
        uint32_t count;
        const char* uris;
    } const cases[] = {
        {"<< /Subtype /Square /A 20 0 R /AA << /U 22 0 R >> >>", 3, "a b c none"},
        // A link with a destination, and a movie, never run /A.
        {"<< /Subtype /Link /Dest [3 0 R /Fit] /A 20 0 R /AA << /U 22 0 R >> >>", 1, "c none none none"},
        {"<< /Subtype /Movie /A 20 0 R /AA << /U 22 0 R >> >>", 1, "c none none none"},
    };
    for (const Case& c : cases) {
        // The action given as the second argument is object 20, the one /A refers to. Its /Next
        // leads to 21, so the square runs a, then b, and then c from /AA, which makes three
        // actions.
        auto document = OpenDocument(PageWithAnnotations({c.annotation}, "<< /S /URI /URI (a) /Next 21 0 R >>")
                                         .Object(21, "<< /S /URI /URI (b) >>")
                                         .Object(22, "<< /S /URI /URI (c) >>"));
        PDFQUORVEL::IActions& actions = *AnnotationsOf(*document).Get(0)->GetActions();
        EXPECT_EQ(actions.GetActionCount(1), c.count) << c.annotation;
        std::string uris;
        // Asks for one index more than the longest case has, so that the null past the end is
        // covered too.
        for (uint32_t index = 0; index < 4; ++index)
            uris += (index ? " " : "") + UriOf(actions.GetAction(1, index));
        EXPECT_EQ(uris, c.uris) << c.annotation;
    }
}

// A movie never runs its /A, so a URI stored there would have no effect. The setter therefore has
// to choose the /U entry of /AA for a movie and /A for a link, while the getter finds the URI in
// both places.
TEST(AnnotationInterface, SettingTheFirstTriggerWritesAExceptOnAMovie) {
    auto document = OpenDocument(PageWithAnnotations({"<< /Subtype /Movie >>", "<< /Subtype /Link >>"}));
    for (const uint32_t index : {0u, 1u}) {
        PDFQUORVEL::IAnnotation& annotation = *AnnotationsOf(*document).Get(index);
        annotation.SetURI(L"http://x/");
        Win::Bstr uri;
        *uri.Put() = annotation.GetURI();
        EXPECT_STREQ(uri.Get(), L"http://x/");
    }
    // The getter alone would not show where the URI went, so the dictionaries are examined
    // directly.
    CPDFAnnotation& movie = *CPDFAnnotation::From(AnnotationsOf(*document).Get(0));
    EXPECT_FALSE(movie.HasKey("A"));
    EXPECT_TRUE(movie.GetDictionary("AA")->HasKey("U"));
    EXPECT_TRUE(CPDFAnnotation::From(AnnotationsOf(*document).Get(1))->HasKey("A"));
}

// Opening is stored under /O of the page's /AA and closing under /C. A null script still makes an
// action, one with an empty text.
TEST(AnnotationInterface, PagesTakeScriptsForOpeningAndClosingOnly) {
    auto document = OpenDocument(PdfBuilder::OnePage());
    CPDFPage& page = *document->GetPageAt(0);
    PDFQUORVEL::IPage2& engine = page.GetInterface();
    engine.SetJavaScriptAction(MV_PDF_LIB::kTriggerPageOpen, L"app.alert(1)");
    engine.SetJavaScriptAction(MV_PDF_LIB::kTriggerPageClose, nullptr);
    // Fetched after the scripts are set, because the result is dereferenced unchecked and setting
    // a script is what fills /AA.
    const CPDFDictionary& additional = *page.GetDictionary("AA");
    EXPECT_EQ(additional.GetDictionary("O")->GetNameOr("S"), "JavaScript");
    EXPECT_EQ(additional.GetDictionary("O")->GetText("JS"), L"app.alert(1)");
    EXPECT_EQ(additional.GetDictionary("C")->GetText("JS"), L"");
    // Each value here differs from the two page triggers and has to be refused before anything is
    // written.
    for (const uint32_t trigger : {1u, 0x4000u, 0u}) {
        EXPECT_THROW(engine.SetJavaScriptAction(trigger, L"x"), MV_PDF_LIB::IExceptionInvalidUse) << trigger;
    }
    // Two entries, /O and /C, show that the three refused calls left nothing behind.
    EXPECT_EQ(additional.GetCount(), 2u);
}

// The annotations are used by index. The flags in /F are a sum of bits: 1 hides annotations of
// unknown subtype, 4 prints, and 68 is 64 + 4, read-only and printed.
TEST(AnnotationInterface, ModesVisibilityAndEditing) {
    auto document = OpenDocument(PageWithAnnotations({
        "<< /Subtype /Widget /H /T >>",
        "<< /Type /Annot /Subtype /Squarish /F 1 >>",
        "<< /Subtype /Square /F 1 >>",
        "<< /Subtype /Text /IRT 8 0 R /F 4 >>",
        "<< /Subtype /Square /F 68 >>",
    }));
    PDFQUORVEL::IMarkupRelations& annotations = AnnotationsOf(*document);
    PDFQUORVEL::IAnnotation& widget = *annotations.Get(0);
    // The stored /T is not one of the modes the interface reports, so it reads as no highlight.
    EXPECT_EQ(widget.GetHighlightMode(), PDFQUORVEL::kHighlightNone);
    widget.SetHighlightMode(PDFQUORVEL::kHighlightPush);
    EXPECT_EQ(widget.GetHighlightMode(), PDFQUORVEL::kHighlightPush);
    EXPECT_EQ(CPDFAnnotation::From(&widget)->GetNameOr("H"), "P");
    widget.SetStateMode(PDFQUORVEL::kStateRollover);
    EXPECT_EQ(CPDFAnnotation::From(&widget)->GetNameOr("AS"), "R");
    EXPECT_EQ(widget.GetStateMode(), PDFQUORVEL::kStateRollover);
    // A code that names no state is ignored, and the rollover state set before stays.
    widget.SetStateMode(7);
    EXPECT_EQ(widget.GetStateMode(), PDFQUORVEL::kStateRollover);
    // An appearance of a code that names no state is the normal one.
    auto* form = document->New<CPDFStream>();
    // Code 7 falls back to /N, whereas SetStateMode ignores the same code. The two methods treat
    // unknown codes differently.
    widget.SetAppearance(StreamInterface::Of(form), 7);
    widget.SetAppearance(StreamInterface::Of(form), PDFQUORVEL::kStateRollover);
    const CPDFDictionary* appearances = CPDFAnnotation::From(&widget)->GetDictionary("AP");
    ASSERT_NE(appearances, nullptr);
    EXPECT_EQ(appearances->GetStream("N"), form);
    EXPECT_EQ(appearances->GetStream("R"), form);
    // A null stream removes the entry of that state; /N stays, so the dictionary fetched above is
    // still the one in use.
    widget.SetAppearance(nullptr, PDFQUORVEL::kStateRollover);
    EXPECT_FALSE(appearances->HasKey("R"));
    // Only links and widgets have a highlight mode.
    annotations.Get(2)->SetHighlightMode(PDFQUORVEL::kHighlightPush);
    EXPECT_FALSE(CPDFAnnotation::From(annotations.Get(2))->HasKey("H"));

    // Flag 1 counts for the unknown subtype /Squarish but not for the square, which has the same
    // flag. The text annotation with /IRT is a reply: it is neither shown nor printed, although
    // its flag 4 asks for printing.
    EXPECT_FALSE(annotations.Get(1)->IsVisible());
    EXPECT_TRUE(annotations.Get(2)->IsVisible());
    EXPECT_FALSE(annotations.Get(3)->IsVisible());
    EXPECT_FALSE(annotations.Get(3)->IsPrintable());
    EXPECT_TRUE(annotations.Get(2)->IsEditable());
    EXPECT_FALSE(annotations.Get(4)->IsEditable());
    // With no popup there is nothing to toggle, and the call reports that by returning false.
    EXPECT_FALSE(annotations.Get(2)->TogglePopup());
}

// The popup starts with /Open true, so the first toggle closes it and the second opens it again.
// What is compared is the cached state that the viewer goes by.
TEST(AnnotationInterface, TogglingThePopupChangesHowTheViewerShowsIt) {
    auto document = OpenDocument(PageWithAnnotations({
        "<< /Subtype /Text /Popup 6 0 R >>",
        "<< /Subtype /Popup /Parent 5 0 R /Open true >>",
    }));
    PDFQUORVEL::IAnnotation& note = *AnnotationsOf(*document).Get(0);
    auto& popup = *AsSubtype<CPDFPopupAnnotation>(CPDFAnnotation::From(AnnotationsOf(*document).Get(1)));
    EXPECT_TRUE(note.TogglePopup());
    EXPECT_FALSE(popup.IsCachedOpen());
    EXPECT_TRUE(note.TogglePopup());
    EXPECT_TRUE(popup.IsCachedOpen());
}

TEST(AnnotationInterface, SelectionOrdersPointsForTextMarkupOnly) {
    CPDFDocument document;
    // The corners run counter-clockwise from the lower left. A highlight stores them as upper
    // left, upper right, lower left, lower right, which is the order of points 3, 2, 0, 1; a
    // square stores them as given.
    const MV_PDF_LIB::PDF_Quad quad{{{0, 0}, {10, 0}, {10, 5}, {0, 5}}};
    struct Case {
        AnnotationType type;
        std::vector<double> stored;
    } const cases[] = {
        {AnnotationType::Highlight, {0, 5, 10, 5, 0, 0, 10, 0}},
        {AnnotationType::Square, {0, 0, 10, 0, 10, 5, 0, 5}},
    };
    for (const Case& c : cases) {
        CPDFAnnotation& annotation = *CreateAnnotation(document, c.type);
        MV_PDF_LIB::ISelection& selection = annotation.GetSelection();
        selection.InsertQuad(0, &quad);
        EXPECT_EQ(annotation.GetNumbers("QuadPoints"), c.stored);
        MV_PDF_LIB::PDF_Quad read{};
        selection.GetQuad(0, &read);
        // Point 2 is (10, 5) for both types, so reading undoes the reordering. Taken straight from
        // the highlight's numbers, the third pair would be (0, 0).
        EXPECT_EQ(read.points[2].x, 10);
        EXPECT_EQ(read.points[2].y, 5);
    }

    CSelection text;
    // Three lines of height 8 with a gap of 2 between them: they span y 0 to 8, 10 to 18 and 20 to
    // 28.
    for (int i = 0; i < 3; ++i) {
        const MV_PDF_LIB::PDF_Quad line{{{0, i * 10.0}, {9, i * 10.0}, {9, i * 10.0 + 8}, {0, i * 10.0 + 8}}};
        text.InsertQuad(text.GetQuadCount(), &line);
    }
    CPDFAnnotation& highlight = *CreateAnnotation(document, AnnotationType::Highlight);
    MV_PDF_LIB::ISelection& quads = highlight.GetSelection();
    quads.AssignQuads(&text, 0, 3);
    // Three quadrilaterals of four points with two numbers each make 24.
    EXPECT_EQ(highlight.GetNumbers("QuadPoints").size(), 24u);
    // y 24 lies in the third line, which ends at 28; y 29 is above it.
    EXPECT_TRUE(quads.ContainsPoint(5, 24));
    EXPECT_FALSE(quads.ContainsPoint(5, 29));
    EXPECT_EQ(quads.GetBounds().top, 28);
    // The last argument is a count, not an end: three quadrilaterals from index 1 would need four
    // in the source.
    EXPECT_THROW(quads.AssignQuads(&text, 1, 3), MV_PDF_LIB::IExceptionOutOfRange);
    // The target holds three quadrilaterals, so 3 is the last position to insert at and 4 is
    // refused.
    EXPECT_THROW(quads.InsertQuads(4, &text, 0, 1), MV_PDF_LIB::IExceptionOutOfRange);
    EXPECT_THROW(quads.GetQuad(0, nullptr), MV_PDF_LIB::IExceptionBadPtr);

    // Opacity is that of markup annotations; a link keeps none.
    quads.SetOpacity(128);
    EXPECT_EQ(quads.GetOpacity(), 128);
    CPDFAnnotation& link = *CreateAnnotation(document, AnnotationType::Link);
    // The value is dropped without an error, and the getter goes on reporting 255, fully opaque.
    link.GetSelection().SetOpacity(10);
    EXPECT_EQ(link.GetSelection().GetOpacity(), 255);
    EXPECT_FALSE(link.HasKey("CA"));
    link.GetSelection().SetColor({0x20000, 0x123456});
    EXPECT_FALSE(link.HasKey("C"));
}

TEST(AnnotationInterface, PagesFindTheTopmostAnnotationAtAPoint) {
    auto document = OpenDocument(PageWithAnnotations({
        "<< /Subtype /Square /Rect [0 0 100 100] >>",
        "<< /Subtype /Circle /Rect [50 50 150 150] >>",
        "<< /Subtype /Popup /Rect [0 0 200 200] >>",
        "<< /Subtype /Link /Rect [0 0 200 20] /QuadPoints [0 10 20 10 0 0 20 0] >>",
    }));
    PDFQUORVEL::IMarkupRelations& annotations = AnnotationsOf(*document);
    // Type 0 stands for no hit, as each type is a bit of its own. The mask limits the search to
    // the types whose bits it has.
    const auto typeAt = [&](double x, double y, uint32_t mask) {
        PDFQUORVEL::IAnnotation* found = annotations.FindAt(x, y, mask, 0, 1, true);
        return found ? found->GetType() : 0u;
    };
    // The square and the circle both cover (75, 75). The circle comes later in /Annots and so lies
    // on top; a mask of 0x800 leaves just the square.
    EXPECT_EQ(typeAt(75, 75, ~0u), 0x1000u);
    EXPECT_EQ(typeAt(75, 75, 0x800), 0x800u);
    // A closed popup is never found; a link with quadrilaterals only within them.
    EXPECT_EQ(typeAt(180, 180, ~0u), 0u);
    // The link's quadrilateral covers x 0 to 20 and y 0 to 10. So (10, 5) hits, and (100, 5)
    // misses although it is within /Rect, until the setting below makes /Rect decide.
    EXPECT_EQ(typeAt(10, 5, 0x1), 0x1u);
    EXPECT_EQ(typeAt(100, 5, 0x1), 0u);
    document->GetSettings().testLinkQuadrilaterals = false;
    EXPECT_EQ(typeAt(100, 5, 0x1), 0x1u);
}

// An annotation drawn alone keeps its rectangle upright whatever the page's /Rotate, and needs no page to draw.
TEST(AnnotationInterface, DrawingOnAPageIgnoresItsRotation) {
    // The session has to outlive the bitmaps and graphics, so it is declared first and destroyed
    // last.
    const Win::GdiPlusSession session;
    auto document = OpenDocument(PdfBuilder::OnePage("", "", "/Rotate 90 /Annots [5 0 R]")
                                     .Object(5, "<< /Subtype /Square /F 16 /Rect [10 10 30 20] /AP << /N 6 0 R >> >>")
                                     .Stream(6, "/Subtype /Form /BBox [0 0 20 10]", "1 0 0 rg 0 0 20 10 re f"));
    PDFQUORVEL::IAnnotation& annotation = *AnnotationsOf(*document).Get(0);
    // Index 7 names no page of this one-page document, and the result must be the same as for page
    // 0.
    for (const uint32_t pageIndex : {0u, 7u}) {
        Gdiplus::Bitmap bitmap(40, 40, PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        EXPECT_TRUE(annotation.DrawOnPage(&graphics, pageIndex, 0)) << pageIndex;
        Gdiplus::Color pixel;
        // The rectangle covers x 10 to 30 and y 10 to 20, so (25, 15) is red. Turned to 10 by 20
        // from its corner (10, 20) it would cover (15, 30) instead, which must stay white.
        bitmap.GetPixel(25, 15, &pixel);
        EXPECT_EQ(pixel.GetValue(), 0xFFFF0000u) << pageIndex;
        bitmap.GetPixel(15, 30, &pixel);
        EXPECT_EQ(pixel.GetValue(), 0xFFFFFFFFu) << pageIndex;
    }
    EXPECT_FALSE(annotation.DrawOnPage(nullptr, 0, 0));
}

TEST(AnnotationInterface, CopiesWithoutAPageMapKeepLinksAndDropTheirPage) {
    auto source = OpenDocument(PageWithAnnotations({
        "<< /Subtype /Link /Rect [0 0 10 10] /Dest [3 0 R /Fit] >>",
        "<< /Subtype /Square /Rect [0 0 10 10] /Popup 7 0 R >>",
        "<< /Subtype /Popup /Rect [20 20 40 40] /Parent 6 0 R >>",
    }));
    auto target = OpenDocument(PdfBuilder::OnePage());
    PDFQUORVEL::IMarkupRelations& copies = AnnotationsOf(*target);
    // The mask ~0u takes annotations of each type. The null last argument means that no page map
    // is given.
    AnnotationsOf(*source).CopyAnnotationsTo(&copies, ~0u, nullptr, nullptr);
    ASSERT_EQ(copies.GetCount(), 3u);
    EXPECT_EQ(copies.Get(0)->GetType(), 0x1u);
    EXPECT_EQ(copies.Get(1)->GetType(), 0x800u);
    EXPECT_EQ(copies.Get(2)->GetType(), 0x200000u);
    // The copied square points to the copied popup, so references between annotations copied
    // together are carried over to the copies.
    EXPECT_EQ(static_cast<CPDFMarkupAnnotation*>(CPDFAnnotation::From(copies.Get(1)))->GetPopup(),
              CPDFAnnotation::From(copies.Get(2)));
    // The source's page is not copied, so the destination no longer names it.
    const CPDFArray* destination = CPDFAnnotation::From(copies.Get(0))->GetArray("Dest");
    ASSERT_NE(destination, nullptr);
    for (CPDFObject* element : *destination)
        EXPECT_EQ(ResolveAs<CPDFPage>(element), nullptr);
    // Following the reference to the source's page would have brought that page along as an
    // object; the page count shows that the target gained none.
    EXPECT_EQ(target->GetPageCount(), 1u);
}

// The first link names its destination in /Dest, the second through the /D of a GoTo action. Both
// names resolve through the catalog's /Dests to [3 0 R /FitH 700], which gives the first page, a
// fit to width and a top of 700.
TEST(AnnotationInterface, DestinationsGivenByNameAreLookedUpInTheDocument) {
    auto document =
        OpenDocument(PdfBuilder::OnePage("", "", "/Annots [5 0 R 6 0 R]", "/Dests << /there [3 0 R /FitH 700] >>")
                         .Object(5, "<< /Subtype /Link /Rect [0 0 10 10] /Dest /there >>")
                         .Object(6, "<< /Subtype /Link /Rect [0 0 10 10] /A 20 0 R >>")
                         .Object(20, "<< /S /GoTo /D /there >>"));
    for (const uint32_t index : {0u, 1u}) {
        DOM::Actions::Destination destination;
        AnnotationsOf(*document).Get(index)->GetDestination(&destination, true);
        EXPECT_EQ(destination.page, document->GetPageAt(0)) << index;
        EXPECT_EQ(destination.fit, DOM::Actions::Fit::Width) << index;
        EXPECT_EQ(destination.top, 700) << index;
    }
}

// Sends each page of the source to page 0 of the target and leaves the matrix as it was handed in.
class FirstPage final : public PDFQUORVEL::IPageMap {
public:
    int MapPage(int, Gdiplus::Matrix*) override { return 0; }
};

TEST(AnnotationInterface, CopiesLeadToTheMappedPage) {
    auto source = OpenDocument(PageWithAnnotations({"<< /Subtype /Link /Rect [0 0 10 10] /Dest [3 0 R /Fit] >>"}));
    auto target = OpenDocument(PdfBuilder::OnePage());
    FirstPage map;
    AnnotationsOf(*source).CopyAnnotationsTo(&AnnotationsOf(*target), ~0u, nullptr, &map);
    ASSERT_EQ(AnnotationsOf(*target).GetCount(), 1u);
    const CPDFArray* destination = CPDFAnnotation::From(AnnotationsOf(*target).Get(0))->GetArray("Dest");
    ASSERT_NE(destination, nullptr);
    // The first element of a destination is its page. With the map it is the target's own page
    // object, where copying without a map left no page at all.
    EXPECT_EQ(destination->Get(0), target->GetPageAt(0));
}

TEST(AnnotationInterface, NewLinksRemovalAndNotes) {
    auto document = OpenDocument(PdfBuilder::OnePage());
    PDFQUORVEL::IMarkupRelations& annotations = AnnotationsOf(*document);
    PDFQUORVEL::IAnnotation& link = *annotations.CreateLink(PDFQUORVEL::kHighlightOutline, L"http://a/");
    EXPECT_EQ(link.GetHighlightMode(), PDFQUORVEL::kHighlightOutline);
    EXPECT_EQ(CPDFAnnotation::From(&link)->GetBorderWidth(), 0);
    PDFQUORVEL::IAnnotation& square = *annotations.Create(0x800);
    // The value has two bits set, while a type is a single bit, so nothing is created.
    EXPECT_EQ(annotations.Create(0x3), nullptr);
    PDFQUORVEL::IAnnotation* note = annotations.CreateNote(&square, L"ann", nullptr, L"reply");
    ASSERT_NE(note, nullptr);
    // A link is not a markup annotation and cannot carry a note; the call returns null instead of
    // throwing.
    EXPECT_EQ(annotations.CreateNote(&link, L"ann", nullptr, nullptr), nullptr);
    // The count also shows that the two refused calls above added nothing to the page.
    EXPECT_EQ(annotations.GetCount(), 4u);  // link, square, note and the note's popup
    EXPECT_EQ(annotations.CreateFormField(L"field", 7, nullptr), nullptr);
    // Removing the square takes its note and the note's popup along, so that of four annotations
    // just the link is left.
    annotations.Remove(&square, true);
    EXPECT_EQ(annotations.GetCount(), 1u);
    EXPECT_THROW(annotations.Remove(nullptr, true), MV_PDF_LIB::IExceptionBadPtr);
    // A note of this page cannot answer an annotation of another document.
    auto other = OpenDocument(PdfBuilder::OnePage());
    PDFQUORVEL::IAnnotation& foreign = *AnnotationsOf(*other).Create(0x800);
    EXPECT_THROW(annotations.CreateNote(&foreign, L"ann", nullptr, nullptr), MV_PDF_LIB::IExceptionBadPtr);
    // The refusal must come before anything is added, or a note without its parent would stay on
    // the page.
    EXPECT_EQ(annotations.GetCount(), 1u);
}

}  // namespace
}  // namespace Testing
