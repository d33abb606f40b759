#include <gmock/gmock.h>
#include <mvpdf/Annotations.h>
#include <mvpdf/Bookmarks.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>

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

IAnnotations& AnnotationsOf(LibraryDocument& document, uint32_t page = 0) {
    return *document->GetPages()->GetPage(page)->GetAnnotations();
}

/// One page whose crop box lies inside its media box, and an annotation of every `annots` given.
std::string OffsetCropPage(std::string_view annots = "", std::string_view objects = "") {
    PdfBuilder builder = PdfBuilder::OnePage("", "", "/MediaBox [0 0 620 810] /CropBox [10 20 610 800]");
    std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 620 810] /CropBox [10 20 610 800] /Contents 4 0 R";
    if (!annots.empty()) page += " /Annots [" + std::string(annots) + "]";
    builder.Object(3, page + " >>");
    if (!objects.empty()) builder.Object(5, objects);
    return builder.Build();
}

void ExpectRect(const PDF_Rect& rect, PDF_Rect expected) {
    EXPECT_NEAR(rect.left, expected.left, 1e-4);
    EXPECT_NEAR(rect.top, expected.top, 1e-4);
    EXPECT_NEAR(rect.right, expected.right, 1e-4);
    EXPECT_NEAR(rect.bottom, expected.bottom, 1e-4);
}

TEST(Annotations, CreatedMarkupStartsAtTheCornerWithItsPopupAndAuthor) {
    LibraryDocument document;
    document.Open(OffsetCropPage());
    IAnnotations& annotations = AnnotationsOf(document);
    const int32_t index = annotations.Create(kAnnotText);
    EXPECT_EQ(annotations.GetCount(), 2);
    // The index is the note's own, not that of the popup behind it.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(annotations.GetAnnotationType(1), kAnnotPopup);
    EXPECT_EQ(annotations.GetAnnotation(1), nullptr);
    auto& note = static_cast<IComment&>(*annotations.GetAnnotation(index));
    EXPECT_EQ(note.GetType(), kAnnotText);
    ExpectRect(note.GetRect(), {0, 0, 36, 36});
    EXPECT_STREQ(note.GetIconName(), L"Note");
    EXPECT_EQ(note.GetIcon(), 3);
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
    const std::string json = folder.Output("qpdf --json=1 --json-key=objects out.pdf");
    // 36 points square at the top-left corner of the crop box, in user space.
    EXPECT_THAT(json, HasSubstr("\"/Rect\": [\n        10,\n        764,\n        46,\n        800\n"));
}

TEST(Annotations, TypesThatComeWithSomethingElseCannotBeCreated) {
    LibraryDocument document;
    document.Open(OffsetCropPage());
    IAnnotations& annotations = AnnotationsOf(document);
    for (const uint32_t type :
         {uint32_t{kAnnotWidget}, uint32_t{kAnnotPopup}, uint32_t{kAnnotPrinterMark}, uint32_t{kAnnotTrapNet},
          uint32_t{kAnnotRedact}, uint32_t{kAnnotOther}, 0u, uint32_t{kAnnotLink | kAnnotText}}) {
        EXPECT_EQ(CodeOf([&] { annotations.Create(type); }), kErrorInvalidUse) << type;
    }
    EXPECT_EQ(annotations.GetCount(), 0);
    EXPECT_EQ(CodeOf([&] { annotations.CreateFormField(L"name", kControlCheckBox); }), kErrorInvalidUse);
}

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
        square.SetRect({c.expected.left + 1, c.expected.top, c.expected.right + 1, c.expected.bottom});
        ExpectRect(square.GetRect(), {c.expected.left + 1, c.expected.top, c.expected.right + 1, c.expected.bottom});
    }
}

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
    EXPECT_EQ(second.IndexOf(wrapper), -1);
    EXPECT_EQ(CodeOf([&] { first.IndexOf(nullptr); }), kErrorBadPtr);
    EXPECT_EQ(CodeOf([&] { first.GetAnnotation(first.GetCount()); }), kErrorOutOfRange);
    EXPECT_EQ(CodeOf([&] { first.GetAnnotation(-1); }), kErrorOutOfRange);
    EXPECT_EQ(CodeOf([&] { first.Remove(1); }), kErrorInvalidUse);  // the popup
    EXPECT_EQ(CodeOf([&] { first.WrapAnnotation(nullptr); }), kErrorBadHandle);
    first.Remove(square);
    EXPECT_EQ(first.GetCount(), 0);
}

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
    EXPECT_EQ(page.GetAnnotations()->GetCount(), 3);
    EXPECT_EQ(CodeOf([&] { page.GetFormControls()->Add(); }), kErrorInvalidUse);
    EXPECT_EQ(page.GetFormControls()->Count(), 0);
}

TEST(Annotations, MarkupKeepsOpacityPopupAndRichText) {
    LibraryDocument document;
    document.Open(OffsetCropPage("5 0 R 6 0 R", "<< /Type /Annot /Subtype /Circle /Rect [10 20 30 40] /CA 0.5 >>"));
    IAnnotations& annotations = AnnotationsOf(document);
    auto& circle = static_cast<IMarkupAnnotation&>(*annotations.GetAnnotation(0));
    EXPECT_EQ(circle.GetOpacity(), 128);
    circle.SetOpacity(300);
    EXPECT_EQ(circle.GetOpacity(), 255);
    circle.SetOpacity(51);
    EXPECT_EQ(circle.GetOpacity(), 51);
    ExpectRect(circle.GetPopupRect(), {0, 0, 0, 0});
    circle.SetPopupRect({1, 2, 3, 4});
    ExpectRect(circle.GetPopupRect(), {0, 0, 0, 0});
    EXPECT_EQ(circle.GetRichText(), nullptr);
    circle.SetRichText(L"<body><p>Rich <b>text</b></p></body>");
    EXPECT_THAT(std::wstring(circle.GetRichText()), HasSubstr(L"<b>text</b>"));
    EXPECT_THAT(std::wstring(circle.GetContents()), HasSubstr(L"Rich text"));
    circle.SetColor({kColorRGB, 0x0000FF});
    EXPECT_EQ(circle.GetColor().value, 0x0000FFu);
    circle.SetColor({kColorCMYK, 0x00FFFF00});  // magenta and yellow: red
    EXPECT_EQ(circle.GetColor().kind, kColorRGB);
    EXPECT_GT(circle.GetColor().value & 0xFF, 0xC0u);
    EXPECT_LT(circle.GetColor().value >> 16 & 0xFF, 0x80u);
}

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

    square.SetState(L"ann", kStateAccepted);
    EXPECT_EQ(square.GetReplyCount(), 1);
    EXPECT_EQ(square.GetState(L"ann", kStateModelReview), uint32_t{kStateAccepted});
    square.SetState(L"ann", kStateRejected);
    EXPECT_EQ(square.GetState(L"ann", kStateModelReview), uint32_t{kStateRejected});
    const int32_t before = annotations.GetCount();
    square.SetState(L"ann", kStateMarked);
    square.SetState(L"ann", kStateMarked);
    EXPECT_EQ(annotations.GetCount(), before + 2);  // one note and its popup
    EXPECT_EQ(CodeOf([&] { square.GetState(L"ann", 16); }), kErrorInvalidUse);
    EXPECT_EQ(CodeOf([&] { square.GetState(nullptr, kStateModelReview); }), kErrorInvalidUse);
    EXPECT_EQ(CodeOf([&] { square.SetState(L"ann", 3); }), kErrorInvalidUse);

    square.RemoveAllReplies();
    EXPECT_EQ(square.GetReplyCount(), 0);
    EXPECT_EQ(square.GetState(L"ann", kStateModelReview), 0u);
    EXPECT_EQ(square.GetState(L"ann", kStateModelMarked), 0u);
}

TEST(Annotations, FillColoursReadEveryComponentCount) {
    struct Case {
        const char* interior;
        PDF_Color expected;
    } const cases[] = {
        {"[1 0 0]", {kColorRGB, 0x0000FF}},      {"[0.5]", {kColorRGB, 0x808080}},
        {"[0 0 0 1]", {kColorCMYK, 0x000000FF}}, {"[1 1]", {kColorRGB, 0}},
        {"[2 (x) -1]", {kColorRGB, 0x0000FF}},
    };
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
    EXPECT_TRUE(square.IsFillTransparent());
    const PDF_Color orange{kColorRGB, 0x00FF8000};
    square.SetFillColor(&orange);
    EXPECT_EQ(square.GetFillColor().value, 0x00FF8000u);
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
    EXPECT_EQ(CodeOf([&] { polygon.GetVertex(0); }), kErrorOutOfRange);
    polygon.InsertVertex(0, {0.1, 0.2});
    polygon.InsertVertex(1, {10, 20});
    EXPECT_EQ(CodeOf([&] { polygon.InsertVertex(3, {0, 0}); }), kErrorOutOfRange);
    EXPECT_EQ(CodeOf([&] { polygon.SetVertex(static_cast<uint32_t>(-1), {0, 0}); }), kErrorOutOfRange);
    EXPECT_EQ(polygon.GetVertexCount(), 2u);
    EXPECT_EQ(polygon.GetVertex(0).x, static_cast<double>(0.1f));
    EXPECT_EQ(polygon.GetVertex(0).y, static_cast<double>(0.2f));
    polygon.RemoveVertex(0);
    EXPECT_EQ(polygon.GetVertex(0).x, 10);
}

TEST(Annotations, HighlightQuadrilateralsAreInPageCoordinates) {
    LibraryDocument document;
    document.Open(OffsetCropPage());
    IAnnotations& annotations = AnnotationsOf(document);
    auto& highlight = static_cast<IHighlight&>(*annotations.GetAnnotation(annotations.Create(kAnnotHighlight)));
    ISelection& quads = *highlight.GetQuadPoints();
    EXPECT_EQ(highlight.GetQuadPoints(), &quads);
    // Lower left, lower right, upper right, upper left, measured down from the top-left corner.
    const PDF_Quad quad{{{0, 15}, {10, 15}, {10, 10}, {0, 10}}};
    quads.InsertQuad(0, &quad);
    PDF_Quad read{};
    quads.GetQuad(0, &read);
    for (int point = 0; point < 4; ++point) {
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
    EXPECT_EQ(CodeOf([&] { link.GetActions(0x10); }), kErrorInvalidUse);
    EXPECT_EQ(CodeOf([&] { link.GetActions(kTriggerAnnotDown | kTriggerAnnotEnter); }), kErrorInvalidUse);
    IActions& down = *link.GetActions(kTriggerAnnotDown);
    EXPECT_EQ(link.GetActions(kTriggerAnnotDown), &down);
    down.Add(kActionNamed);
    link.GetActions(kTriggerActivate)->Add(kActionURI);
    const Testing::ScratchFolder folder;
    folder.Write("out.pdf", document.Save());
    const std::string json = folder.Output("qpdf --json=1 --json-key=objects out.pdf");
    EXPECT_THAT(json, HasSubstr("\"/AA\": {\n        \"/D\""));
    EXPECT_THAT(json, HasSubstr("\"/A\": \""));
}

TEST(Annotations, EmbeddedDataMovesThroughTheCallersStreams) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    IAnnotations& annotations = AnnotationsOf(document);
    auto& attachment = static_cast<IAttachment&>(*annotations.GetAnnotation(annotations.Create(kAnnotFileAttachment)));
    EXPECT_EQ(attachment.GetFileName(), nullptr);
    EXPECT_STREQ(attachment.GetIconName(), L"PushPin");
    EXPECT_EQ(attachment.GetIcon(), 2);
    IStream* source = Testing::MemoryStream("attached bytes");
    attachment.LoadFile(source);
    source->Release();
    EXPECT_STREQ(attachment.GetFileName(), L"");
    IStream* target = Testing::MemoryStream("old content that is longer");
    attachment.SaveFile(target);
    EXPECT_EQ(Testing::ContentOf(target), "attached bytes");
    Testing::FailingStream failing;
    EXPECT_EQ(CodeOf([&] { attachment.SaveFile(&failing); }), kErrorBadPtr);
    EXPECT_EQ(CodeOf([&] { attachment.LoadFile(&failing); }), kErrorBadPtr);
    EXPECT_EQ(CodeOf([&] { attachment.SaveFile(nullptr); }), kErrorBadPtr);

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
    IStream* samples = Testing::MemoryStream(std::string("\x01\x02\x00\x03", 4));
    sound.LoadSound(samples);
    samples->Release();
    IStream* saved = Testing::MemoryStream();
    sound.SaveSound(saved);
    EXPECT_EQ(Testing::ContentOf(saved), std::string("\x01\x02\x00\x03", 4));
    saved->Release();
    EXPECT_EQ(CodeOf([&] { sound.SaveSound(&failing); }), kErrorBadPtr);
    EXPECT_EQ(sound.GetRate(), 8000);
    EXPECT_STREQ(sound.GetIconName(), L"Speaker");
}

TEST(Annotations, IconsAreLookedUpExactly) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    IAnnotations& annotations = AnnotationsOf(document);
    auto& stamp = static_cast<IStamp&>(*annotations.GetAnnotation(annotations.Create(kAnnotStamp)));
    EXPECT_STREQ(stamp.GetIconName(), L"Draft");
    EXPECT_EQ(stamp.GetIcon(), 0);  // the table holds "DRAFT"
    stamp.SetIcon(17);
    EXPECT_STREQ(stamp.GetIconName(), L"TOP SECRET");
    stamp.SetIcon(0);
    EXPECT_EQ(stamp.GetIcon(), 17);
    auto& note = static_cast<IComment&>(*annotations.GetAnnotation(annotations.Create(kAnnotText)));
    note.SetIconName(L"Key");
    EXPECT_EQ(note.GetIcon(), 2);
}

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
    link.SetStyle({kLinkHighlightNone, 1, {5, 0}, true});
    EXPECT_EQ(link.GetStyle().color.value, 0x00FF00u);
    link.GetDestination()->SetURI(L"https://example.org/");
    EXPECT_STREQ(link.GetDestination()->GetURI(), L"https://example.org/");
}

}  // namespace
