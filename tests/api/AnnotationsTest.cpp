/*
 * Drives the annotation interfaces over small PDFs built in memory and checks what they return,
 * what they refuse and what ends up in the saved file. Each test opens its own LibraryDocument, so
 * no state passes from one test to the next. Rectangles and points given to the interfaces are
 * measured down from the top-left corner of the crop box, while the file holds PDF user space, so
 * several tests compare both. Where the stored form matters, the document is saved to a scratch
 * folder and read by the qpdf and pdftoppm commands, which must therefore be installed. Errors are
 * raised as exceptions, and CodeOf turns a raised one into a code that can be compared.
 */
#include <gmock/gmock.h>
#include <mvpdf/Annotations.h>
#include <mvpdf/Bookmarks.h>
#include <mvpdf/EmbFiles.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>
#include <mvpdf/engine/Annotation.h>
#include <mvpdf/engine/Document.h>

#include <cmath>
#include <string>
#include <vector>

#include "api/ApiFixtures.h"
#include "support/PdfBuilder.h"
#include "support/ScratchFolder.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;
using testing::HasSubstr;
using Testing::LibraryDocument;
using Testing::PdfBuilder;

// The chain is dereferenced without a null check, so a document must already be open when this is
// called. The page index counts from zero.
IAnnotations& AnnotationsOf(LibraryDocument& document, uint32_t page = 0) {
    return *document->GetPages()->GetPage(page)->GetAnnotations();
}

/// One page whose crop box lies inside its media box, and an annotation of every `annots` given.
std::string OffsetCropPage(std::string_view annots = "", std::string_view objects = "") {
    // The box entries are written here and again in the page object below, which takes the place
    // of the builder's object 3. Change both together, since many expected numbers rest on the
    // corner at (10, 800).
    PdfBuilder builder = PdfBuilder::OnePage("", "", "/MediaBox [0 0 620 810] /CropBox [10 20 610 800]");
    std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 620 810] /CropBox [10 20 610 800] /Contents 4 0 R";
    if (!annots.empty()) page += " /Annots [" + std::string(annots) + "]";
    builder.Object(3, page + " >>");
    // The objects text becomes the body of object 5 alone, so a caller that passes an annotation
    // has to name it as "5 0 R" in the list.
    if (!objects.empty()) builder.Object(5, objects);
    return builder.Build();
}

// Compares edge by edge, so a failure names the edge that is off. The tolerance absorbs the
// rounding of moving between page coordinates and user space; it is far below a visible distance.
void ExpectRect(const PDF_Rect& rect, PDF_Rect expected) {
    EXPECT_NEAR(rect.left, expected.left, 1e-4);
    EXPECT_NEAR(rect.top, expected.top, 1e-4);
    EXPECT_NEAR(rect.right, expected.right, 1e-4);
    EXPECT_NEAR(rect.bottom, expected.bottom, 1e-4);
}

// A text note brings a popup with it, so one Create adds two entries to the page, while a link
// adds one. The indexes that follow depend on this: note 0, popup 1, link 2.
TEST(Annotations, CreatedMarkupStartsAtTheCornerWithItsPopupAndAuthor) {
    LibraryDocument document;
    document.Open(OffsetCropPage());
    IAnnotations& annotations = AnnotationsOf(document);
    const int32_t index = annotations.Create(kAnnotText);
    EXPECT_EQ(annotations.GetCount(), 2);
    // The index is the note's own, not that of the popup behind it.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(annotations.GetAnnotationType(1), kAnnotPopup);
    // A popup takes up an index and has a type, but no wrapper. Code that walks the list by index
    // has to expect null here.
    EXPECT_EQ(annotations.GetAnnotation(1), nullptr);
    // The static_cast is unchecked and holds only because Create was given kAnnotText just above.
    // The same pairing of type and cast is used throughout these tests.
    auto& note = static_cast<IComment&>(*annotations.GetAnnotation(index));
    EXPECT_EQ(note.GetType(), kAnnotText);
    ExpectRect(note.GetRect(), {0, 0, 36, 36});
    EXPECT_STREQ(note.GetIconName(), L"Note");
    EXPECT_EQ(note.GetIcon(), 3);
    // The author and the date differ from run to run, so they are only checked for being filled
    // in, while the subject and contents must start empty.
    EXPECT_STRNE(note.GetTitle(), L"");
    EXPECT_STREQ(note.GetSubject(), L"");
    EXPECT_STREQ(note.GetContents(), L"");
    EXPECT_NE(note.GetModifiedDate().wYear, 0);

    const int32_t link = annotations.Create(kAnnotLink);
    EXPECT_EQ(link, 2);
    EXPECT_EQ(annotations.GetCount(), 3);
    EXPECT_FALSE(annotations.GetAnnotation(link)->IsMarkup());

    const Testing::ScratchFolder folder;
    folder.Write("out.pdf", document.Save());
    // Asking for JSON version 1 by number fixes the layout of the output. The expected text below
    // includes its line breaks and indentation, so another version or layout would fail the match.
    const std::string json = folder.Output("qpdf --json=1 --json-key=objects out.pdf");
    // 36 points square at the top-left corner of the crop box, in user space.
    EXPECT_THAT(json, HasSubstr("\"/Rect\": [\n        10,\n        764,\n        46,\n        800\n"));
}

TEST(Annotations, TypesThatComeWithSomethingElseCannotBeCreated) {
    LibraryDocument document;
    document.Open(OffsetCropPage());
    IAnnotations& annotations = AnnotationsOf(document);
    // The types that must be refused include zero and two types joined with a bitwise or: Create
    // takes exactly one type, not a set. The uint32_t casts give the braced list a single element
    // type, without which the loop would not compile.
    for (const uint32_t type :
         {uint32_t{kAnnotWidget}, uint32_t{kAnnotPopup}, uint32_t{kAnnotPrinterMark}, uint32_t{kAnnotTrapNet},
          uint32_t{kAnnotRedact}, uint32_t{kAnnotOther}, 0u, uint32_t{kAnnotLink | kAnnotText}}) {
        EXPECT_EQ(CodeOf([&] { annotations.Create(type); }), kErrorInvalidUse) << type;
    }
    // A refused Create must leave the page as it was, with no half-made entry in the list.
    EXPECT_EQ(annotations.GetCount(), 0);
    // Widgets come with their form fields, of the seven kinds of control.
    EXPECT_EQ(CodeOf([&] { annotations.CreateFormField(L"name", kControlSignature + 1); }), kErrorInvalidUse);
    EXPECT_EQ(annotations.GetCount(), 0);
}

// The same stored rectangle is read through two pages. In the first, the top is 792 - 750 = 42 and
// the bottom 792 - 700 = 92. In the second, the crop box starts at 10 and ends at 800, so the left
// is 100 - 10 = 90, the top 800 - 750 = 50 and the bottom 800 - 700 = 100.
TEST(Annotations, RectanglesAreMeasuredFromTheTopLeftOfTheCropBox) {
    struct Case {
        const char* boxes;
        PDF_Rect expected;
    } const cases[] = {
        {"/MediaBox [0 0 612 792]", {100, 42, 200, 92}},
        {"/MediaBox [0 0 620 810] /CropBox [10 20 610 800]", {90, 50, 190, 100}},
    };
    for (const Case& c : cases) {
        LibraryDocument document;
        const std::string page = std::string("<< /Type /Page /Parent 2 0 R ") + c.boxes + " /Annots [5 0 R] >>";
        document.Open(PdfBuilder::OnePage()
                          .Object(3, page)
                          .Object(5, "<< /Type /Annot /Subtype /Square /Rect [100 700 200 750] >>")
                          .Build());
        IAnnotation& square = *AnnotationsOf(document).GetAnnotation(0);
        ExpectRect(square.GetRect(), c.expected);
        // Only the horizontal edges move, by one point, so reading back shows that the setter
        // undoes the same offset that the getter applies.
        square.SetRect({c.expected.left + 1, c.expected.top, c.expected.right + 1, c.expected.bottom});
        ExpectRect(square.GetRect(), {c.expected.left + 1, c.expected.top, c.expected.right + 1, c.expected.bottom});
    }
}

// Checks the identity of wrappers: asking twice for one annotation gives the same pointer, so
// callers may compare pointers, and IndexOf relies on the pointer to find its entry.
TEST(Annotations, WrappersAreMadeOnceAndGoWithTheirAnnotation) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(2).Build());
    IAnnotations& first = AnnotationsOf(document, 0);
    IAnnotations& second = AnnotationsOf(document, 1);
    const int32_t square = first.Create(kAnnotSquare);
    second.Create(kAnnotLink);
    IAnnotation* wrapper = first.GetAnnotation(square);
    EXPECT_EQ(first.GetAnnotation(square), wrapper);
    EXPECT_EQ(first.IndexOf(wrapper), square);
    // An annotation of another page is an ordinary miss and gives -1, whereas a null pointer on
    // the next line is a misuse and raises an error.
    EXPECT_EQ(second.IndexOf(wrapper), -1);
    EXPECT_EQ(CodeOf([&] { first.IndexOf(nullptr); }), kErrorBadPtr);
    // The index equal to the count is the first one past the end. Together with -1 it pins both
    // limits of the accepted range.
    EXPECT_EQ(CodeOf([&] { first.GetAnnotation(first.GetCount()); }), kErrorOutOfRange);
    EXPECT_EQ(CodeOf([&] { first.GetAnnotation(-1); }), kErrorOutOfRange);
    // A popup cannot be removed by its own index; it goes with the annotation that it belongs to,
    // as the end of this test shows.
    EXPECT_EQ(CodeOf([&] { first.Remove(1); }), kErrorInvalidUse);  // the popup
    EXPECT_EQ(CodeOf([&] { first.WrapAnnotation(nullptr); }), kErrorBadHandle);
    LibraryDocument other;
    other.Open(PdfBuilder::Pages(1).Build());
    // The engine annotation is made in a second document. Its type is a valid one, so the refusal
    // that follows can only come from its belonging elsewhere.
    PDFQUORVEL::IAnnotation* foreign = other->GetEngineDocument(0)->CreateAnnotation(kAnnotSquare);
    ASSERT_NE(foreign, nullptr);
    EXPECT_EQ(CodeOf([&] { first.WrapAnnotation(foreign); }), kErrorBadHandle);
    // An engine annotation of the same document is accepted, even though it was created directly
    // in the engine and not through the page's list.
    EXPECT_EQ(first.WrapAnnotation(document->GetEngineDocument(0)->CreateAnnotation(kAnnotSquare))->GetType(),
              uint32_t{kAnnotSquare});
    first.Remove(square);
    // Zero shows two things: the popup at index 1 went with the square, and the annotation wrapped
    // above was never entered in the page's list.
    EXPECT_EQ(first.GetCount(), 0);
}

// A typed list numbers only the annotations of its own type, so its indexes differ from those of
// the page. The second link is 1 in the list of links and 3 on the page.
TEST(Annotations, TypedListsCountAndFindTheirOwnType) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    IPage& page = *document->GetPages()->GetPage(0);
    EXPECT_EQ(page.GetLinks()->Add(), 0);
    page.GetComments()->Add();
    EXPECT_EQ(page.GetLinks()->Add(), 1);
    ILinks& links = *page.GetLinks();
    EXPECT_EQ(links.Count(), 2);
    // The page holds link, comment, its popup, link.
    EXPECT_EQ(links.Get(1), page.GetAnnotations()->GetAnnotation(3));
    EXPECT_EQ(links.IndexOf(links.Get(1)), 1);
    EXPECT_EQ(page.GetComments()->Count(), 1);
    EXPECT_EQ(CodeOf([&] { links.Get(2); }), kErrorOutOfRange);
    EXPECT_EQ(CodeOf([&] { links.IndexOf(nullptr); }), kErrorBadPtr);
    links.Remove(0);
    EXPECT_EQ(links.Count(), 1);
    // Four entries less the removed link leave three. The comment and its popup are untouched by a
    // removal through another type's list.
    EXPECT_EQ(page.GetAnnotations()->GetCount(), 3);
    // Form controls have a typed list for counting, but cannot be added through it, because a
    // widget is created along with its form field.
    EXPECT_EQ(CodeOf([&] { page.GetFormControls()->Add(); }), kErrorInvalidUse);
    EXPECT_EQ(page.GetFormControls()->Count(), 0);
}

TEST(Annotations, MarkupKeepsOpacityPopupAndRichText) {
    LibraryDocument document;
    // The page names objects 5 and 6, while the call supplies a body for object 5 only. The test
    // works on index 0, the circle.
    document.Open(OffsetCropPage("5 0 R 6 0 R", "<< /Type /Annot /Subtype /Circle /Rect [10 20 30 40] /CA 0.5 >>"));
    IAnnotations& annotations = AnnotationsOf(document);
    auto& circle = static_cast<IMarkupAnnotation&>(*annotations.GetAnnotation(0));
    // The file stores opacity from 0 to 1 and the interface gives 0 to 255: 0.5 * 255 = 127.5,
    // which is rounded to 128.
    EXPECT_EQ(circle.GetOpacity(), 128);
    // A value above the range is limited to 255 and raises no error.
    circle.SetOpacity(300);
    EXPECT_EQ(circle.GetOpacity(), 255);
    circle.SetOpacity(51);
    EXPECT_EQ(circle.GetOpacity(), 51);
    ExpectRect(circle.GetPopupRect(), {0, 0, 0, 0});
    // This circle has no popup. Setting the popup's rectangle does not create one, so reading it
    // still gives zeros.
    circle.SetPopupRect({1, 2, 3, 4});
    ExpectRect(circle.GetPopupRect(), {0, 0, 0, 0});
    EXPECT_EQ(circle.GetRichText(), nullptr);
    // Setting rich text also sets the plain contents, with the markup taken out. The two entries
    // are kept in step, which is why clearing the rich text below empties the contents as well.
    circle.SetRichText(L"<body><p>Rich <b>text</b></p></body>");
    EXPECT_THAT(std::wstring(circle.GetRichText()), HasSubstr(L"<b>text</b>"));
    EXPECT_THAT(std::wstring(circle.GetContents()), HasSubstr(L"Rich text"));
    circle.SetRichText(nullptr);
    EXPECT_EQ(circle.GetRichText(), nullptr);
    EXPECT_STREQ(circle.GetContents(), L"");
    circle.SetColor({kColorRGB, 0x0000FF});
    EXPECT_EQ(circle.GetColor().value, 0x0000FFu);
    // The four bytes are cyan, magenta, yellow and black from the highest to the lowest. The
    // colour is read back as RGB, so only bounds are checked: a strong red in the lowest byte and
    // a weak blue in the third.
    circle.SetColor({kColorCMYK, 0x00FFFF00});  // magenta and yellow: red
    EXPECT_EQ(circle.GetColor().kind, kColorRGB);
    EXPECT_GT(circle.GetColor().value & 0xFF, 0xC0u);
    EXPECT_LT(circle.GetColor().value >> 16 & 0xFF, 0x80u);
}

// Replies and states are both stored as further annotations on the page, but states are not
// counted as replies. A later state answers the earlier one of the same author and model, and the
// last in that chain is the one that GetState reports.
TEST(Annotations, RepliesAndStatesLiveOnThePage) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    IAnnotations& annotations = AnnotationsOf(document);
    auto& square = static_cast<IMarkupAnnotation&>(*annotations.GetAnnotation(annotations.Create(kAnnotSquare)));
    EXPECT_EQ(square.GetReplyCount(), 0);
    IAnnotation* reply = square.AddReply(nullptr, L"subject", L"contents");
    EXPECT_EQ(square.GetReplyCount(), 1);
    EXPECT_EQ(square.GetReply(0), reply);
    EXPECT_STRNE(static_cast<IMarkupAnnotation*>(reply)->GetTitle(), L"");
    EXPECT_EQ(CodeOf([&] { square.GetReply(1); }), kErrorOutOfRange);
    EXPECT_EQ(CodeOf([&] { square.GetReply(-1); }), kErrorOutOfRange);

    // The reply count stays at 1 after this, although the state has added a note to the page.
    square.SetState(L"ann", kStateAccepted);
    EXPECT_EQ(square.GetReplyCount(), 1);
    EXPECT_EQ(square.GetState(L"ann", kStateModelReview), uint32_t{kStateAccepted});
    square.SetState(L"ann", kStateRejected);
    EXPECT_EQ(square.GetState(L"ann", kStateModelReview), uint32_t{kStateRejected});
    // Counted just before the two identical calls, so that the difference shows what they add
    // together. Setting a state that already holds adds nothing.
    const int32_t before = annotations.GetCount();
    square.SetState(L"ann", kStateMarked);
    square.SetState(L"ann", kStateMarked);
    EXPECT_EQ(annotations.GetCount(), before + 2);  // one note and its popup
    // The second argument has to be one of the state models, and an author is required; either
    // mistake raises the same error.
    EXPECT_EQ(CodeOf([&] { square.GetState(L"ann", 16); }), kErrorInvalidUse);
    EXPECT_EQ(CodeOf([&] { square.GetState(nullptr, kStateModelReview); }), kErrorInvalidUse);
    // The value 3 is not one of the single states, so it is refused and not split up into parts.
    EXPECT_EQ(CodeOf([&] { square.SetState(L"ann", 3); }), kErrorInvalidUse);

    // The rejection answers the acceptance: removing the acceptance links the rejection to the square, where
    // it stays until the next removal.
    square.RemoveAllReplies();
    EXPECT_EQ(square.GetReplyCount(), 0);
    EXPECT_EQ(square.GetState(L"ann", kStateModelReview), uint32_t{kStateRejected});
    // The marked state answers the square directly, so the first removal takes it, while the
    // rejection, one step further down the chain, is still there.
    EXPECT_EQ(square.GetState(L"ann", kStateModelMarked), 0u);
    square.RemoveAllReplies();
    EXPECT_EQ(square.GetState(L"ann", kStateModelReview), 0u);
}

// Reads /IC arrays of one to four components. One is a grey: 0.5 becomes 0x80 in all three bytes.
// Three are red, green and blue, with red in the lowest byte. Four are CMYK, with black in the
// lowest byte. Two have no meaning as a colour and read as black.
TEST(Annotations, FillColoursReadEveryComponentCount) {
    struct Case {
        const char* interior;
        PDF_Color expected;
    } const cases[] = {
        {"[1 0 0]", {kColorRGB, 0x0000FF}},      {"[0.5]", {kColorRGB, 0x808080}},
        {"[0 0 0 1]", {kColorCMYK, 0x000000FF}}, {"[1 1]", {kColorRGB, 0}},
        {"[2 (x) -1]", {kColorRGB, 0x0000FF}},
    };
    // In the last case 2 is limited to 1, the string counts as 0 and -1 is limited to 0, which
    // leaves pure red. Damaged components are therefore repaired one by one and do not make the
    // fill transparent.
    for (const Case& c : cases) {
        LibraryDocument document;
        document.Open(OffsetCropPage(
            "5 0 R", std::string("<< /Type /Annot /Subtype /Square /Rect [0 0 9 9] /IC ") + c.interior + " >>"));
        auto& square = static_cast<ISquare&>(*AnnotationsOf(document).GetAnnotation(0));
        EXPECT_FALSE(square.IsFillTransparent()) << c.interior;
        EXPECT_EQ(square.GetFillColor().kind, c.expected.kind) << c.interior;
        EXPECT_EQ(square.GetFillColor().value, c.expected.value) << c.interior;
    }
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    auto& square =
        static_cast<ISquare&>(*AnnotationsOf(document).GetAnnotation(AnnotationsOf(document).Create(kAnnotSquare)));
    // Transparent means that no fill colour is set. That is how a new square starts, and it is
    // different from a fill of black.
    EXPECT_TRUE(square.IsFillTransparent());
    const PDF_Color orange{kColorRGB, 0x00FF8000};
    square.SetFillColor(&orange);
    EXPECT_EQ(square.GetFillColor().value, 0x00FF8000u);
    // Seven is not a known kind of colour. Setting it takes the fill away, just as a null pointer
    // does, and the orange set before does not remain.
    const PDF_Color unknown{7, 0};
    square.SetFillColor(&unknown);
    EXPECT_TRUE(square.IsFillTransparent());
    square.SetFillColor(nullptr);
    EXPECT_TRUE(square.IsFillTransparent());
}

TEST(Annotations, VerticesAreCheckedAgainstTheCount) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    IAnnotations& annotations = AnnotationsOf(document);
    auto& polygon = static_cast<IPolygon&>(*annotations.GetAnnotation(annotations.Create(kAnnotPolygon)));
    // A new polygon has no vertices, so even index 0 is out of range.
    EXPECT_EQ(CodeOf([&] { polygon.GetVertex(0); }), kErrorOutOfRange);
    polygon.InsertVertex(0, {0.1, 0.2});
    polygon.InsertVertex(1, {10, 20});
    // With two vertices, an insertion may go to 0, 1 or 2, where 2 appends. Index 3 would leave a
    // gap and is refused.
    EXPECT_EQ(CodeOf([&] { polygon.InsertVertex(3, {0, 0}); }), kErrorOutOfRange);
    // Minus one turns into the largest 32-bit number. The check has to hold for it as well, which
    // it would not if the index were increased before the comparison and wrapped round to zero.
    EXPECT_EQ(CodeOf([&] { polygon.SetVertex(static_cast<uint32_t>(-1), {0, 0}); }), kErrorOutOfRange);
    EXPECT_EQ(polygon.GetVertexCount(), 2u);
    // Coordinates are stored as float and returned as double, so 0.1 comes back as the double
    // nearest to 0.1f, not as 0.1. The comparison is exact on purpose.
    EXPECT_EQ(polygon.GetVertex(0).x, static_cast<double>(0.1f));
    EXPECT_EQ(polygon.GetVertex(0).y, static_cast<double>(0.2f));
    polygon.RemoveVertex(0);
    // Removing the first vertex moves the later ones down by one, so index 0 is now the point (10,
    // 20).
    EXPECT_EQ(polygon.GetVertex(0).x, 10);
}

// Covers two conversions at once: the order of the corners and the origin of the coordinates. The
// corner at (0, 10), for example, is stored as (0 + 10, 800 - 10) = (10, 790).
TEST(Annotations, HighlightQuadrilateralsAreInPageCoordinates) {
    LibraryDocument document;
    document.Open(OffsetCropPage());
    IAnnotations& annotations = AnnotationsOf(document);
    auto& highlight = static_cast<IHighlight&>(*annotations.GetAnnotation(annotations.Create(kAnnotHighlight)));
    ISelection& quads = *highlight.GetQuadPoints();
    // The selection is made once for the annotation, so the reference taken above stays the one
    // that is edited.
    EXPECT_EQ(highlight.GetQuadPoints(), &quads);
    // Lower left, lower right, upper right, upper left, measured down from the top-left corner.
    const PDF_Quad quad{{{0, 15}, {10, 15}, {10, 10}, {0, 10}}};
    quads.InsertQuad(0, &quad);
    PDF_Quad read{};
    quads.GetQuad(0, &read);
    for (int point = 0; point < 4; ++point) {
        // Whole numbers of this size are exact in float and double, so the corners can be compared
        // without a tolerance.
        EXPECT_EQ(read.points[point].x, quad.points[point].x);
        EXPECT_EQ(read.points[point].y, quad.points[point].y);
    }
    const Testing::ScratchFolder folder;
    folder.Write("out.pdf", document.Save());
    // Stored upper left, upper right, lower left, lower right, in user space.
    EXPECT_THAT(folder.Output("qpdf --json=1 --json-key=objects out.pdf"),
                HasSubstr("\"/QuadPoints\": [\n        10,\n        790,\n        20,\n        790,\n"
                          "        10,\n        785,\n        20,\n        785\n"));
}

TEST(Annotations, ActionListsAreThoseOfTheAnnotationTriggers) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    IAnnotations& annotations = AnnotationsOf(document);
    IAnnotation& link = *annotations.GetAnnotation(annotations.Create(kAnnotLink));
    // A list belongs to exactly one trigger. A value that is none of them and a combination of two
    // are refused alike.
    EXPECT_EQ(CodeOf([&] { link.GetActions(0x10); }), kErrorInvalidUse);
    EXPECT_EQ(CodeOf([&] { link.GetActions(kTriggerAnnotDown | kTriggerAnnotEnter); }), kErrorInvalidUse);
    IActions& down = *link.GetActions(kTriggerAnnotDown);
    // Asking again gives the same list, so a caller may hold on to it while adding actions.
    EXPECT_EQ(link.GetActions(kTriggerAnnotDown), &down);
    down.Add(kActionNamed);
    link.GetActions(kTriggerActivate)->Add(kActionURI);
    const Testing::ScratchFolder folder;
    folder.Write("out.pdf", document.Save());
    const std::string json = folder.Output("qpdf --json=1 --json-key=objects out.pdf");
    // The action for pressing the button goes into the /AA dictionary under /D, while the
    // activation action is the annotation's own /A. The quote after /A fits a reference to another
    // object, since a dictionary written in place would open with a brace.
    EXPECT_THAT(json, HasSubstr("\"/AA\": {\n        \"/D\""));
    EXPECT_THAT(json, HasSubstr("\"/A\": \""));
}

// Follows the data of attachments and sounds from a stream of the caller into the annotation and
// out again. The caller keeps its own reference to each stream and releases it, whether or not the
// call succeeded.
TEST(Annotations, EmbeddedDataMovesThroughTheCallersStreams) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    IAnnotations& annotations = AnnotationsOf(document);
    auto& attachment = static_cast<IAttachment&>(*annotations.GetAnnotation(annotations.Create(kAnnotFileAttachment)));
    // Null means that there is no file at all. Once data has been loaded the name is an empty
    // string, so the two cases can be told apart.
    EXPECT_EQ(attachment.GetFileName(), nullptr);
    EXPECT_STREQ(attachment.GetIconName(), L"PushPin");
    EXPECT_EQ(attachment.GetIcon(), 2);
    IStream* source = Testing::MemoryStream("attached bytes");
    attachment.LoadFile(source);
    // The caller's reference is given up before the data is read back, so the attachment must not
    // depend on the caller keeping the stream.
    source->Release();
    EXPECT_STREQ(attachment.GetFileName(), L"");
    // The target starts with more bytes than the attachment has. SaveFile must cut the stream to
    // the new length, or the tail of the old content would remain after the 14 new bytes.
    IStream* target = Testing::MemoryStream("old content that is longer");
    attachment.SaveFile(target);
    EXPECT_EQ(Testing::ContentOf(target), "attached bytes");
    Testing::FailingStream failing;
    EXPECT_EQ(CodeOf([&] { attachment.SaveFile(&failing); }), kErrorBadPtr);
    EXPECT_EQ(CodeOf([&] { attachment.LoadFile(&failing); }), kErrorBadPtr);
    EXPECT_EQ(CodeOf([&] { attachment.SaveFile(nullptr); }), kErrorBadPtr);

    // Naming a file that lies elsewhere gives the attachment a name but no data to save, so
    // SaveFile below leaves its target as it is and raises no error.
    attachment.SetFileName(L"elsewhere.bin");
    EXPECT_STREQ(attachment.GetFileName(), L"elsewhere.bin");
    IStream* untouched = Testing::MemoryStream("kept");
    attachment.SaveFile(untouched);
    EXPECT_EQ(Testing::ContentOf(untouched), "kept");
    target->Release();
    untouched->Release();

    auto& sound = static_cast<ISound&>(*annotations.GetAnnotation(annotations.Create(kAnnotSound)));
    EXPECT_EQ(sound.GetRate(), 0);
    sound.SetRate(8000);
    // The length is passed because the third byte is zero; without it the string would end after
    // two bytes.
    IStream* samples = Testing::MemoryStream(std::string("\x01\x02\x00\x03", 4));
    sound.LoadSound(samples);
    samples->Release();
    IStream* saved = Testing::MemoryStream();
    sound.SaveSound(saved);
    EXPECT_EQ(Testing::ContentOf(saved), std::string("\x01\x02\x00\x03", 4));
    saved->Release();
    EXPECT_EQ(CodeOf([&] { sound.SaveSound(&failing); }), kErrorBadPtr);
    // Neither loading the samples nor the failed save has changed the rate set earlier.
    EXPECT_EQ(sound.GetRate(), 8000);
    EXPECT_STREQ(sound.GetIconName(), L"Speaker");
}

TEST(Annotations, IconsAreLookedUpExactly) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    IAnnotations& annotations = AnnotationsOf(document);
    auto& stamp = static_cast<IStamp&>(*annotations.GetAnnotation(annotations.Create(kAnnotStamp)));
    EXPECT_STREQ(stamp.GetIconName(), L"Draft");
    // The comparison of names is sensitive to case, so the default name does not match the table
    // and gives 0, the number for an unknown icon.
    EXPECT_EQ(stamp.GetIcon(), 0);  // the table holds "DRAFT"
    stamp.SetIcon(17);
    EXPECT_STREQ(stamp.GetIconName(), L"TOP SECRET");
    // Zero stands for no known icon and cannot be set: the call is ignored and the icon stays at
    // 17.
    stamp.SetIcon(0);
    EXPECT_EQ(stamp.GetIcon(), 17);
    auto& note = static_cast<IComment&>(*annotations.GetAnnotation(annotations.Create(kAnnotText)));
    note.SetIconName(L"Key");
    EXPECT_EQ(note.GetIcon(), 2);
}

// The style asks for no dash and still reads back as dashed, because writing a style always stores
// a dash entry. Callers cannot turn the dash off this way.
TEST(Annotations, LinkStyleAlwaysWritesADash) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    IAnnotations& annotations = AnnotationsOf(document);
    auto& link = static_cast<ILink&>(*annotations.GetAnnotation(annotations.Create(kAnnotLink)));
    EXPECT_EQ(link.GetStyle().highlightMode, kLinkHighlightInvert);
    link.SetStyle({kLinkHighlightPush, 2, {kColorRGB, 0x00FF00}, false});
    const PDF_LinkStyle style = link.GetStyle();
    EXPECT_EQ(style.highlightMode, kLinkHighlightPush);
    EXPECT_EQ(style.borderWidth, 2);
    EXPECT_EQ(style.color.value, 0x00FF00u);
    EXPECT_TRUE(style.dashed);
    // The colour kind 5 is not known, so the colour is left as it was. The fill colour of a square
    // behaves differently: there an unknown kind removes the colour.
    link.SetStyle({kLinkHighlightNone, 1, {5, 0}, true});
    EXPECT_EQ(link.GetStyle().color.value, 0x00FF00u);
    link.GetDestination()->SetURI(L"https://example.org/");
    EXPECT_STREQ(link.GetDestination()->GetURI(), L"https://example.org/");
}

}  // namespace

namespace {

/// Gives each subtype something of its own, so that the round trip has entries to keep.
void FillIn(IAnnotation& annotation) {
    const PDF_Color red{kColorRGB, 0x0000FF};
    // The interface is picked by the type that the annotation reports, so each static_cast must
    // stay under the matching case label. Types without a case only get the rectangle and name set
    // at the end.
    switch (annotation.GetType()) {
        case kAnnotLine: {
            auto& line = static_cast<ILine&>(annotation);
            line.SetStart({20, 700});
            line.SetEnd({120, 720});
            line.SetEndEnding(kLineEndingClosedArrow);
            break;
        }
        case kAnnotPolygon:
        case kAnnotPolyLine: {
            auto& polygon = static_cast<IPolygon&>(annotation);
            // Inserting at the current count appends, so the three points keep the order in which
            // they are listed.
            for (const PDF_Point point : {PDF_Point{30, 600}, PDF_Point{90, 640}, PDF_Point{60, 560}})
                polygon.InsertVertex(polygon.GetVertexCount(), point);
            break;
        }
        case kAnnotInk: {
            auto& ink = static_cast<IInk&>(annotation);
            // The stroke has to exist before points are put into it; the two points then go in at
            // 0 and 1, and the round trip expects both.
            ink.InsertStroke(0);
            ink.InsertPoint(0, 0, {200, 500});
            ink.InsertPoint(0, 1, {260, 540});
            break;
        }
        case kAnnotSquare: static_cast<ISquare&>(annotation).SetFillColor(&red); break;
        case kAnnotFreeText: {
            auto& text = static_cast<IFreeText&>(annotation);
            text.SetContents(L"Free text");
            text.SetAlignment(kAlignCenter);
            break;
        }
        case kAnnotHighlight:
        case kAnnotUnderline:
        case kAnnotSquiggly:
        case kAnnotStrikeOut: {
            // The corners run from lower left to lower right, upper right and upper left. With y
            // growing downwards, the lower edge is the one at 200.
            const PDF_Quad quad{{{100, 200}, {200, 200}, {200, 180}, {100, 180}}};
            static_cast<ITextMarkupAnnotation&>(annotation).GetQuadPoints()->InsertQuad(0, &quad);
            break;
        }
        case kAnnotFileAttachment: {
            IStream* data = Testing::MemoryStream("attached");
            static_cast<IAttachment&>(annotation).LoadFile(data);
            data->Release();
            break;
        }
        case kAnnotSound: {
            auto& sound = static_cast<ISound&>(annotation);
            sound.SetRate(8000);
            IStream* data = Testing::MemoryStream(std::string(16, '\x40'));
            sound.LoadSound(data);
            data->Release();
            break;
        }
        case kAnnotMovie: static_cast<IMovie&>(annotation).SetFileName(L"movie.mp4"); break;
        case kAnnotScreen: static_cast<IScreen&>(annotation).SetTitle(L"Screen"); break;
        case kAnnotCaret: static_cast<ICaret&>(annotation).SetSymbol(kCaretSymbolParagraph); break;
        default: break;
    }
    // The rectangle comes last, after the content. Types that draw an appearance derive their
    // rectangle from it, so the caller must not expect this one from every type.
    annotation.SetRect({40, 60, 140, 110});
    // The common name is what the round trip looks for on every annotation that has a wrapper.
    annotation.SetName(L"mark");
}

TEST(Annotations, DamagedEntriesReadAsAbsentOrRaiseTheDocumentedError) {
    // Each annotation carries entries of the wrong kind or size, and some name one another in rings.
    const char* const annotations[] = {
        "<< /Type /Annot /Subtype /Text /Rect [1 2] /IRT 5 0 R /Popup 5 0 R /State 3 /StateModel /Review /T 7 >>",
        "<< /Type /Annot /Subtype /Square /Rect [0 0 9 9] /IC [(a) /b] /BE 7 /RD [1] /BS 3 /CA /x /IRT 7 0 R >>",
        "<< /Type /Annot /Subtype /Line /Rect [0 0 9 9] /L [1 2] /LE 5 /IC [] /IRT 6 0 R >>",
        "<< /Type /Annot /Subtype /Polygon /Rect [0 0 9 9] /Vertices [1 2 3] /BE << /S 4 /I (x) >> >>",
        "<< /Type /Annot /Subtype /Ink /Rect [0 0 9 9] /InkList [[1 2 3] 5 null] >>",
        "<< /Type /Annot /Subtype /FreeText /Rect [0 0 9 9] /CL [1] /DA (/F1 -12 Tf) /Q 99 /DS 4 >>",
        "<< /Type /Annot /Subtype /Highlight /Rect [0 0 9 9] /QuadPoints [1 2 3] /RC 4 >>",
        "<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /Dest 5 /A << /S /GoTo /D (nope) /Next 12 0 R >> /Border [0 0] "
        "/H 4 /QuadPoints [1] >>",
        "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 9 9] /FS 3 /Name 7 >>",
        "<< /Type /Annot /Subtype /Sound /Rect [0 0 9 9] /Sound 7 >>",
        "<< /Type /Annot /Subtype /3D /Rect [0 0 9 9] /3DV << /C2W [1] /P 4 /BG [] /RM 3 /LS (x) >> /3DB 2 /3DD 5 >>",
        "<< /Type /Annot /Subtype /Caret /Rect [0 0 9 9] /RD 4 /Sy 3 >>",
        "<< /Type /Annot /Subtype /Stamp /Rect [0 0 9 9] /Name 5 /M 4 /NM 3 /Contents 2 >>",
        "<< /Type /Annot /Subtype /Watermark /Rect [0 0 9 9] /FixedPrint 3 >>",
        "<< /Type /Annot /Subtype /Screen /Rect [0 0 9 9] /A << /S /Rendition /R 4 >> /T 5 >>",
        "<< /Type /Annot /Subtype /Movie /Rect [0 0 9 9] /Movie 3 >>",
        "<< /Type /Annot /Subtype /RichMedia /Rect [0 0 9 9] /RichMediaContent 3 >>",
        "<< /Type /Annot /Subtype /PolyLine /Rect [0 0 9 9] /Vertices 3 /LE [/Foo] >>",
        "<< /Type /Annot /Subtype /Square /Rect [0 0 9 9] /Popup 22 0 R >>",
    };
    PdfBuilder builder = PdfBuilder::OnePage();
    std::string annots;
    for (size_t i = 0; i < std::size(annotations); ++i) {
        // Entry i becomes object 5 + i, and the references inside the strings count on it. Entry 0
        // is object 5 and answers itself, entries 1 and 2 are objects 6 and 7 and answer each
        // other, and entry 7 is object 12, whose action names it as the next one. The last entry
        // names object 22, a polyline, as its popup. New entries belong at the end, or these
        // references point elsewhere.
        builder.Object(5 + static_cast<int>(i), annotations[i]);
        annots += std::to_string(5 + i) + " 0 R ";
    }
    // Replaces the builder's page with one that lists all the damaged annotations. The rotation
    // sends the coordinates through a further conversion.
    builder.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Rotate 90 /Contents 4 0 R /Annots [" +
                          annots + "] >>");
    LibraryDocument document;
    document.Open(builder.Build());
    IPage& page = *document->GetPages()->GetPage(0);
    IAnnotations& all = *page.GetAnnotations();
    // Used where the damage may properly lead to an error. Only the library's own exception is
    // caught, so anything else still fails the test, and a call that returns normally is accepted
    // too.
    const auto swallow = [](auto call) {
        try {
            call();
        } catch (const IExceptionPDF&) {
        }
    };
    // The first pass only reads. Calls outside swallow must return some value for damaged entries,
    // since an exception from them would end the test.
    for (int32_t index = 0; index < all.GetCount(); ++index) {
        IAnnotation* annotation = all.GetAnnotation(index);
        if (!annotation) continue;
        annotation->GetRect();
        annotation->GetContents();
        annotation->GetName();
        annotation->GetModifiedDate();
        annotation->GetFlags();
        // The casts are separate tests and not a chain of else branches, because one object can
        // offer several interfaces, such as a square that is both markup and shape.
        if (auto* markup = dynamic_cast<IMarkupAnnotation*>(annotation)) {
            markup->GetTitle();
            markup->GetOpacity();
            markup->GetSubject();
            markup->GetColor();
            markup->GetPopupRect();
            markup->GetRichText();
            // The replies are looked up through /IRT, which forms rings here, so counting them has
            // to end. Each index below the count must then be readable without an error.
            const int32_t replies = markup->GetReplyCount();
            for (int32_t reply = 0; reply < replies; ++reply)
                markup->GetReply(reply);
            markup->GetState(L"a", 0xFF00);
        }
        if (auto* shape = dynamic_cast<IShape*>(annotation)) {
            // The comma operator calls the getters one after the other and drops their results.
            // What is checked is that none of them raises an error or crashes.
            shape->GetRectDifferences(), shape->GetFillColor(), shape->GetBorderEffect(), shape->GetBorderIntensity();
            shape->GetBorderWidth();
        }
        if (auto* line = dynamic_cast<ILine*>(annotation)) {
            line->GetStart(), line->GetEnd(), line->GetStartEnding(), line->GetEndEnding(), line->GetFillColor();
        }
        if (auto* polygon = dynamic_cast<IPolygon*>(annotation)) {
            // The vertex array may hold an odd number of values or not be an array at all. The
            // count must cover only vertices that GetVertex can return, since the calls are not
            // wrapped.
            for (uint32_t v = 0; v < polygon->GetVertexCount(); ++v)
                polygon->GetVertex(v);
            polygon->GetFillColor(), polygon->GetBorderEffect(), polygon->GetBorderIntensity();
        }
        if (auto* polyline = dynamic_cast<IPolyLine*>(annotation)) {
            for (uint32_t v = 0; v < polyline->GetVertexCount(); ++v)
                polyline->GetVertex(v);
            polyline->GetStartEnding(), polyline->GetEndEnding();
        }
        if (auto* ink = dynamic_cast<IInk*>(annotation)) {
            for (int32_t s = 0; s < ink->GetStrokeCount(); ++s)
                for (int32_t p = 0; p < ink->GetPointCount(s); ++p)
                    ink->GetPoint(s, p);
        }
        if (auto* text = dynamic_cast<IFreeText*>(annotation)) {
            text->GetCalloutStart(), text->GetCalloutEnd(), text->GetCalloutKnee(), text->GetAlignment();
            text->GetFont(), text->GetDefaultStyle(), text->GetFillColor();
        }
        if (auto* marking = dynamic_cast<ITextMarkupAnnotation*>(annotation)) {
            ISelection& quads = *marking->GetQuadPoints();
            for (uint32_t q = 0; q < quads.GetQuadCount(); ++q) {
                PDF_Quad quad;
                quads.GetQuad(q, &quad);
            }
        }
        if (auto* link = dynamic_cast<ILink*>(annotation)) {
            link->GetStyle();
            link->GetQuadPoints()->GetQuadCount();
            ILinkDest& dest = *link->GetDestination();
            // The destination is asked for only when the link does not use actions, and it may
            // raise an error, as the /Dest entry here is a plain number.
            if (!dest.GetUseActions()) swallow([&] { dest.GetDestination(); });
            dest.GetURI();
            // The action names the link itself as its successor, so this count must come to an end
            // on a ring.
            link->GetActions(kTriggerActivate)->GetCount();
        }
        if (auto* comment = dynamic_cast<IComment*>(annotation)) comment->GetIcon(), comment->GetIconName();
        if (auto* stamp = dynamic_cast<IStamp*>(annotation)) stamp->GetIcon(), stamp->GetIconName();
        if (auto* attachment = dynamic_cast<IAttachment*>(annotation))
            attachment->GetFileName(), attachment->GetIcon(), attachment->GetIconName();
        if (auto* sound = dynamic_cast<ISound*>(annotation)) sound->GetRate(), sound->GetFileName();
        if (auto* caret = dynamic_cast<ICaret*>(annotation)) caret->GetSymbol(), caret->GetRectDifferences();
        if (auto* watermark = dynamic_cast<IWatermark*>(annotation))
            watermark->GetHorizontalOffset(), watermark->GetVerticalOffset();
        if (auto* movie = dynamic_cast<IMovie*>(annotation)) movie->GetFileName();
        if (auto* screen = dynamic_cast<IScreen*>(annotation))
            screen->GetTitle(), screen->GetMediaFileName(), screen->GetContentType();
        if (auto* media = dynamic_cast<IRichMedia*>(annotation)) media->GetAssets();
        if (auto* artwork = dynamic_cast<I3DArtwork*>(annotation)) {
            artwork->GetViewBox();
            // The default view may be null. If there is one, its dictionary has wrong kinds of
            // values in nearly every entry that the getters read.
            if (I3DView* view = artwork->GetDefaultView()) {
                view->GetExternalName(), view->GetMatrixSource(), view->GetProjection(), view->GetFieldOfView();
                view->GetBackgroundColor(), view->GetRenderMode(), view->GetLightingScheme();
            }
        }
    }
    // The setters then write over what was damaged; the replies that they add are left alone.
    const int32_t damaged = all.GetCount();
    // The bound is taken before the first setter because SetState adds notes and popups to this
    // same list. With a live count the loop would run on into its own additions.
    for (int32_t index = 0; index < damaged; ++index) {
        IAnnotation* annotation = all.GetAnnotation(index);
        if (!annotation) continue;
        annotation->SetRect({1, 2, 30, 40});
        if (auto* markup = dynamic_cast<IMarkupAnnotation*>(annotation)) {
            markup->SetPopupRect({5, 5, 50, 50});
            markup->SetOpacity(100);
            markup->SetState(L"a", 2);
            markup->SetState(L"a", 512);
            // The reply goes to annotations whose own /IRT may lead back to them, and a refusal is
            // as acceptable as a reply.
            swallow([&] { markup->AddReply(nullptr, L"s", L"c"); });
            markup->RemoveStates(L"a", 0xFF00);
        }
        if (auto* shape = dynamic_cast<IShape*>(annotation)) {
            shape->SetRectDifferences({1, 1, 1, 1}), shape->SetBorderEffect(1), shape->SetBorderIntensity(2);
            const PDF_Color red{kColorRGB, 0xFF};
            shape->SetFillColor(&red);
        }
        if (auto* line = dynamic_cast<ILine*>(annotation)) {
            line->SetStart({1, 1}), line->SetEnd({9, 9}), line->SetStartEnding(4), line->SetEndEnding(5);
        }
        if (auto* polygon = dynamic_cast<IPolygon*>(annotation)) {
            // With no readable vertex, index 0 is out of range and raises an error, so the call is
            // wrapped. The insertion below is not, because the current count is always a valid
            // place to insert.
            swallow([&] { polygon->SetVertex(0, {1, 1}); });
            polygon->InsertVertex(polygon->GetVertexCount(), {3, 3});
            swallow([&] { polygon->RemoveVertex(0); });
            polygon->SetBorderEffect(1);
        }
        if (auto* polyline = dynamic_cast<IPolyLine*>(annotation)) {
            swallow([&] { polyline->SetVertex(0, {1, 1}); });
            polyline->InsertVertex(polyline->GetVertexCount(), {3, 3});
            polyline->SetEndEnding(2);
        }
        if (auto* ink = dynamic_cast<IInk*>(annotation)) {
            for (int32_t s = 0; s < ink->GetStrokeCount(); ++s) {
                // The point is inserted first, so that SetPoint has one to change even in a stroke
                // that held nothing readable.
                ink->InsertPoint(s, 0, {2, 2});
                ink->SetPoint(s, 0, {3, 3});
            }
            ink->InsertStroke(1);
            ink->RemoveStroke(0);
        }
        if (auto* text = dynamic_cast<IFreeText*>(annotation)) {
            text->SetCalloutKnee({4, 4}), text->SetCalloutEnd({8, 8}), text->SetAlignment(1);
            text->SetDefaultStyle(L"font: 12pt Arial");
        }
        if (auto* marking = dynamic_cast<ITextMarkupAnnotation*>(annotation)) {
            const PDF_Quad quad{};
            // The damaged /QuadPoints may hold no complete quadrilateral, in which case there is
            // no index 0 to set.
            swallow([&] { marking->GetQuadPoints()->SetQuad(0, &quad); });
            marking->UpdateAppearance(false);
        }
        if (auto* link = dynamic_cast<ILink*>(annotation)) {
            // Writes back what was read, so the values that stood in for the damaged border and
            // highlight entries become proper entries in the file.
            link->SetStyle(link->GetStyle());
            link->GetDestination()->SetURI(L"https://example.org/");
        }
        if (auto* caret = dynamic_cast<ICaret*>(annotation)) caret->SetSymbol(1), caret->PlaceAtCharacter(0);
        if (auto* attachment = dynamic_cast<IAttachment*>(annotation)) attachment->SetFileName(L"a.txt");
        if (auto* sound = dynamic_cast<ISound*>(annotation)) sound->SetRate(8000);
        if (auto* movie = dynamic_cast<IMovie*>(annotation)) movie->SetFileName(L"m.avi");
        if (auto* screen = dynamic_cast<IScreen*>(annotation))
            screen->SetMediaFileName(L"m.mp4"), screen->SetContentType(L"video/mp4");
        if (auto* artwork = dynamic_cast<I3DArtwork*>(annotation)) {
            artwork->SetViewBox({0, 0, 9, 9});
            if (I3DView* view = artwork->GetDefaultView()) view->SetProjection(0), view->SetBackgroundColor({});
        }
    }
    const Testing::ScratchFolder folder;
    folder.Write("damaged.pdf", document.Save());
    // The exit code of qpdf is 0 only without errors and without warnings. The second run happens
    // only when the check fails, because the message after it is not evaluated otherwise.
    EXPECT_EQ(folder.Run("qpdf --check damaged.pdf").exitCode, 0) << folder.Run("qpdf --check damaged.pdf").out;
}

// Each string damages the annotation list or a page box, and the page must still take new
// annotations. The list may have to be made afresh, and the starting corner has to be found
// without a usable box.
TEST(Annotations, CreatingOnAPageWhoseListOrBoxesAreDamagedGivesAWholeAnnotation) {
    for (const char* entries :
         {"/Annots 7", "/Annots << /A 1 >>", "/MediaBox 3 /CropBox [1 2]", "/MediaBox [0 0 0 0]"}) {
        LibraryDocument document;
        document.Open(PdfBuilder::OnePage("", "", entries).Build());
        IAnnotations& annotations = AnnotationsOf(document);
        for (uint32_t type : {kAnnotSquare, kAnnotLink, kAnnotText}) {
            const int32_t index = annotations.Create(type);
            // ASSERT is used because the next line dereferences the pointer; with EXPECT a null
            // would crash the whole run.
            ASSERT_NE(annotations.GetAnnotation(index), nullptr) << entries;
            EXPECT_EQ(annotations.GetAnnotation(index)->GetType(), type) << entries;
        }
        // The typed list must find the new square as well, so the annotation really is on the page
        // and not only held by its wrapper.
        EXPECT_EQ(document->GetPages()->GetPage(0)->GetSquares()->Count(), 1) << entries;
        const Testing::ScratchFolder folder;
        folder.Write("created.pdf", document.Save());
        EXPECT_EQ(folder.Run("qpdf --check created.pdf").exitCode, 0) << entries;
    }
}

}  // namespace

// Makes one annotation of each type that Create accepts, fills it in, saves, and then reads the
// file with two outside programs and with the library itself. A new type that can be created
// belongs in the list and, if it has entries of its own, in FillIn.
TEST(Annotations, EverySubtypeThatCanBeMadeSurvivesASaveAndReadsBack) {
    constexpr uint32_t kTypes[] = {
        kAnnotLink,    kAnnotText,     kAnnotStamp,     kAnnotWatermark,  kAnnotFileAttachment, kAnnotSound,
        kAnnotMovie,   kAnnot3D,       kAnnotFreeText,  kAnnotLine,       kAnnotSquare,         kAnnotCircle,
        kAnnotPolygon, kAnnotPolyLine, kAnnotHighlight, kAnnotUnderline,  kAnnotSquiggly,       kAnnotStrikeOut,
        kAnnotCaret,   kAnnotInk,      kAnnotScreen,    kAnnotProjection, kAnnotRichMedia,
    };
    LibraryDocument document;
    document.Open(OffsetCropPage());
    IAnnotations& annotations = AnnotationsOf(document);
    for (const uint32_t type : kTypes) {
        // The index returned is that of the new annotation even when a popup is added behind it,
        // so the popups do not disturb this loop.
        IAnnotation* annotation = annotations.GetAnnotation(annotations.Create(type));
        ASSERT_NE(annotation, nullptr) << type;
        EXPECT_EQ(annotation->GetType(), type);
        FillIn(*annotation);
    }
    const std::string saved = document.Save();

    const Testing::ScratchFolder folder;
    folder.Write("every.pdf", saved);
    EXPECT_THAT(folder.Output("qpdf --check every.pdf"), HasSubstr("No syntax or stream encoding errors"));
    // Drawing the pages checks the appearances, which a syntax check does not cover. The low
    // resolution keeps the run short.
    const Testing::CommandResult drawn = folder.Run("pdftoppm -r 36 -png every.pdf every");
    EXPECT_EQ(drawn.exitCode, 0);
    // pdftoppm can report a problem in the file and still exit with 0, so its error output has to
    // be empty too.
    EXPECT_EQ(drawn.err, "");

    LibraryDocument reread;
    reread.Open(saved);
    IAnnotations& read = AnnotationsOf(reread);
    std::vector<uint32_t> types;
    for (int32_t index = 0; index < read.GetCount(); ++index) {
        IAnnotation* annotation = read.GetAnnotation(index);
        // The popups saved along with the markup annotations have no wrapper. Every null must be
        // one of them, and they are left out of the list of types.
        if (!annotation) {
            EXPECT_EQ(read.GetAnnotationType(index), kAnnotPopup);
            continue;
        }
        types.push_back(annotation->GetType());
        EXPECT_STREQ(annotation->GetName(), L"mark");
        const uint32_t type = annotation->GetType();
        // Those that draw their appearance take their rectangle from it; the others keep what was set.
        if (type != kAnnotLine && type != kAnnotPolygon && type != kAnnotPolyLine && type != kAnnotInk &&
            type != kAnnotHighlight && type != kAnnotUnderline && type != kAnnotSquiggly && type != kAnnotStrikeOut &&
            type != kAnnotWatermark) {
            ExpectRect(annotation->GetRect(), {40, 60, 140, 110});
        }
    }
    // Compares the order as well as the set: the annotations must come back in the order in which
    // they were created.
    EXPECT_EQ(types, std::vector<uint32_t>(std::begin(kTypes), std::end(kTypes)));
    // From here on, each typed list holds exactly one annotation, so index 0 is the one that
    // FillIn prepared, and the expected values are the ones set there.
    ILine& line = *reread->GetPages()->GetPage(0)->GetLines()->Get(0);
    EXPECT_EQ(line.GetEnd().x, 120);
    EXPECT_EQ(line.GetEndEnding(), kLineEndingClosedArrow);
    EXPECT_EQ(reread->GetPages()->GetPage(0)->GetPolygons()->Get(0)->GetVertexCount(), 3u);
    EXPECT_EQ(reread->GetPages()->GetPage(0)->GetInks()->Get(0)->GetPointCount(0), 2);
    EXPECT_EQ(reread->GetPages()->GetPage(0)->GetSquares()->Get(0)->GetFillColor().value, 0x0000FFu);
    EXPECT_EQ(reread->GetPages()->GetPage(0)->GetFreeTexts()->Get(0)->GetAlignment(), kAlignCenter);
    EXPECT_STREQ(reread->GetPages()->GetPage(0)->GetScreens()->Get(0)->GetTitle(), L"Screen");
    EXPECT_EQ(reread->GetPages()->GetPage(0)->GetCarets()->Get(0)->GetSymbol(), kCaretSymbolParagraph);
    EXPECT_EQ(reread->GetPages()->GetPage(0)->GetHighlights()->Get(0)->GetQuadPoints()->GetQuadCount(), 1u);
    EXPECT_STREQ(reread->GetPages()->GetPage(0)->GetMovies()->Get(0)->GetFileName(), L"movie.mp4");
    EXPECT_EQ(reread->GetPages()->GetPage(0)->GetSounds()->Get(0)->GetRate(), 8000);
}

TEST(Annotations, MediaAndViewsKeepTheirEntries) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    IPage& page = *document->GetPages()->GetPage(0);

    I3DArtwork& artwork = *page.Get3DArtworks()->Get(page.Get3DArtworks()->Add());
    // The view is taken before a model is loaded and is used again afterwards, so LoadArtwork must
    // not replace it.
    I3DView& view = *artwork.GetDefaultView();
    EXPECT_EQ(view.GetProjection(), k3DProjectionPerspective);
    EXPECT_EQ(view.GetRenderMode(), k3DRenderSolid);
    EXPECT_EQ(view.GetLightingScheme(), k3DLightingArtwork);
    EXPECT_EQ(view.GetBackgroundColor().value, 0xFFFFFFu);
    // Without a model there is nothing to save, so the stream has to keep what it held and not be
    // emptied.
    IStream* untouched = Testing::MemoryStream("kept");
    artwork.SaveArtwork(untouched);
    EXPECT_EQ(Testing::ContentOf(untouched), "kept");
    untouched->Release();
    IStream* model = Testing::MemoryStream("U3D model");
    artwork.LoadArtwork(model);
    model->Release();
    view.SetRenderMode(k3DRenderWireframe);
    view.SetExternalName(L"front");
    EXPECT_EQ(view.GetRenderMode(), k3DRenderWireframe);
    EXPECT_STREQ(view.GetExternalName(), L"front");

    IScreen& screen = *page.GetScreens()->Get(page.GetScreens()->Add());
    // A content type describes the media clip. Before there is a clip the call has no effect and
    // raises no error, so it has to be repeated after LoadMedia.
    screen.SetContentType(L"video/mp4");
    EXPECT_STREQ(screen.GetContentType(), L"");
    IStream* clip = Testing::MemoryStream("clip");
    screen.LoadMedia(clip);
    clip->Release();
    screen.SetContentType(L"video/mp4");
    EXPECT_STREQ(screen.GetContentType(), L"video/mp4");
    IStream* played = Testing::MemoryStream();
    screen.SaveMedia(played);
    EXPECT_EQ(Testing::ContentOf(played), "clip");
    played->Release();

    IAnnotations& annotations = *page.GetAnnotations();
    auto& media = static_cast<IRichMedia&>(*annotations.GetAnnotation(annotations.Create(kAnnotRichMedia)));
    IEmbFiles& assets = *media.GetAssets();
    EXPECT_EQ(media.GetAssets(), &assets);
    EXPECT_EQ(assets.AddFile(), 0u);
    // A new file has no name until it is given one.
    EXPECT_STREQ(assets.GetFile(0)->GetName(), L"");
    // The assets are the annotation's, not the document's.
    EXPECT_EQ(document->GetEmbeddedFiles()->GetCount(), 0u);

    IWatermark& watermark = *page.GetWatermarks()->Get(page.GetWatermarks()->Add());
    // The offsets belong to the fixed print entry. Until SetFixedPrint has made one, the value is
    // dropped and reads as 0, so the order of the two calls matters.
    watermark.SetHorizontalOffset(0.25);
    EXPECT_FALSE(watermark.HasFixedPrint());
    EXPECT_EQ(watermark.GetHorizontalOffset(), 0);
    watermark.SetFixedPrint(true);
    watermark.SetHorizontalOffset(0.25);
    EXPECT_EQ(watermark.GetHorizontalOffset(), 0.25);

    const Testing::ScratchFolder folder;
    folder.Write("media.pdf", document.Save());
    EXPECT_THAT(folder.Output("qpdf --check media.pdf"), HasSubstr("No syntax or stream encoding errors"));
}

TEST(Annotations, FreeTextCalloutsAndInkStrokes) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    IPage& page = *document->GetPages()->GetPage(0);
    IFreeText& text = *page.GetFreeTexts()->Get(page.GetFreeTexts()->Add());
    text.SetCalloutStart({0, 0});
    text.SetCalloutEnd({10, 20});
    // No knee has been set, so it lies halfway between start and end: (0 + 10) / 2 = 5 and (0 +
    // 20) / 2 = 10.
    EXPECT_EQ(text.GetCalloutKnee().x, 5);
    EXPECT_EQ(text.GetCalloutKnee().y, 10);
    // Moving the knee must leave the end point alone, although all three points share one array in
    // the file.
    text.SetCalloutKnee({2, 3});
    EXPECT_EQ(text.GetCalloutKnee().x, 2);
    EXPECT_EQ(text.GetCalloutEnd().y, 20);
    LOGFONTW font{};
    // A negative height in LOGFONTW gives the height of the characters and not of the cell. The
    // sign has to survive the trip through points.
    font.lfHeight = -15;
    wcscpy(font.lfFaceName, L"Arial");
    text.SetFont(&font);
    // 15 pixels at 96 pixels per inch are 11 whole points, and 11 points 14.67 pixels, rounded up to 14.
    EXPECT_EQ(text.GetFont().lfHeight, -14);

    IInk& ink = *page.GetInks()->Get(page.GetInks()->Add());
    ink.InsertStroke(0);
    ink.InsertPoint(0, 0, {1, 2});
    // The stroke holds one point, so index 9 lies past its end; the point is appended and becomes
    // index 1. A polygon refuses the same thing with an error.
    ink.InsertPoint(0, 9, {3, 4});
    EXPECT_EQ(ink.GetStrokeCount(), 1);
    EXPECT_EQ(ink.GetPointCount(0), 2);
    EXPECT_EQ(ink.GetPoint(0, 1).x, 3);
    // Ink is lenient when reading too: a stroke that does not exist gives a zero point, and the
    // negative index below is ignored.
    EXPECT_EQ(ink.GetPoint(5, 5).x, 0);
    ink.RemovePoint(0, -1);
    EXPECT_EQ(ink.GetPointCount(0), 2);
}

// The comments and their popups lie between the links, so link n is at page index 3 * n + 2.
// Finding a link by its number means skipping the others, and any position remembered from the
// last call must not outlive a change to the page.
TEST(Annotations, WalkingATypedListByIndexFollowsChangesToThePage) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    IPage& page = *document->GetPages()->GetPage(0);
    ILinks& links = *page.GetLinks();
    for (int i = 0; i < 4; ++i) {
        page.GetComments()->Add();
        links.Get(links.Add())->SetName(std::to_wstring(i).c_str());
    }
    std::wstring names;
    for (int32_t index = 0; index < links.Count(); ++index)
        names += links.Get(index)->GetName();
    EXPECT_EQ(names, L"0123");
    // After the page changes, a walk starts again from what the page now holds.
    links.Remove(1);
    EXPECT_STREQ(links.Get(1)->GetName(), L"2");
    // This removes the first comment with its popup, which moves every link on the page by two
    // places but changes no number among the links.
    page.GetAnnotations()->Remove(0);
    EXPECT_STREQ(links.Get(2)->GetName(), L"3");
    // Goes back to the start after reading index 2, so the list must also work when the indexes do
    // not rise.
    EXPECT_STREQ(links.Get(0)->GetName(), L"0");
}

TEST(Annotations, CaretsGoOntoTheFirstCornerOfACharacter) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    IPage& page = *document->GetPages()->GetPage(0);
    ISelection& quads = *page.GetSelection(L"glyphs");
    // Asks for the quadrilateral of one character, the one at index 2, on which the caret is
    // placed below.
    page.GetTextQuads(&quads, 2, 3, 0);
    ASSERT_EQ(quads.GetQuadCount(), 1u);
    PDF_Quad glyph{};
    quads.GetQuad(0, &glyph);

    ICaret& caret = *page.GetCarets()->Get(page.GetCarets()->Add());
    caret.PlaceAtCharacter(2);
    const PDF_Point first = glyph.points[0];
    // Corners 0 and 3 are the lower and upper left, so their distance is the height of the
    // character. The caret becomes a square with that side, centred on corner 0. The distance is
    // measured with hypot so that it also holds for slanted text.
    const double half = std::hypot(first.x - glyph.points[3].x, first.y - glyph.points[3].y) / 2;
    const PDF_Rect placed = caret.GetRect();
    EXPECT_NEAR(placed.left, first.x - half, 1e-3);
    EXPECT_NEAR(placed.right, first.x + half, 1e-3);
    EXPECT_NEAR(placed.top, first.y - half, 1e-3);
    EXPECT_NEAR(placed.bottom, first.y + half, 1e-3);
    // The page has no such character. The call must leave the caret where it is and neither move
    // it nor raise an error.
    caret.PlaceAtCharacter(10000);
    ExpectRect(caret.GetRect(), placed);
}
