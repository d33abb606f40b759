/*
 * Checks the stock icons, stamps and pictures that annotations are drawn with, and the appearance
 * streams built from them, from bitmaps and from text. The first tests cover the template store:
 * its index text, its colours, and the forms it parses into a document and hands out again. The
 * later ones build appearances into fresh streams and search the written PDF operators and
 * resources, or compare annotation rectangles. A document holds the streams it makes, so each test
 * starts with its own. Where GDI+ objects are used directly, a session is opened before them and
 * so closes after them.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "content/Page.h"
#include "document/Document.h"
#include "document/Library.h"
#include "dom/annotations/GeneratedAppearance.h"
#include "dom/annotations/Subtypes.h"
#include "dom/tools/CanvasAppearances.h"
#include "dom/tools/StdAnnotsTemplates.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "pages/StreamDrawable.h"
#include "platform/GdiPlus.h"
#include "render/RenderStream.h"
#include "resources/EngineResources.h"
#include "support/Documents.h"
#include "support/WrittenContent.h"

namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::DOM::Annotations;
using namespace PDF::DOM::Tools;

CStdAnnotsTemplates::Entries Parse(std::string_view text) {
    return CStdAnnotsTemplates::ParseIndex({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

TEST(StandardTemplates, TheIndexKeepsKeysAndValuesAsWritten) {
    // A key is whatever stands between the last line read and the next '=', with its spaces. A
    // line without '=' therefore runs into the following one, which is how the remark becomes part
    // of the key "; a remark\nkey". Quotes are dropped from a value but the space between two
    // quoted pieces stays. Text before the first heading belongs to the section with the empty
    // name, and a last line without '=' is a key with an empty value.
    const struct {
        std::string_view text;
        std::string section, key, value;
    } cases[] = {
        {"[Text]\r\nNote=Text\\Note\r\n", "Text", "Note", "Text\\Note"},
        {"[A]\nkey = value \n", "A", "key ", " value "},
        {"[A]\n; a remark\nkey=v\n", "A", "; a remark\nkey", "v"},
        {"[A]\nkey=\"quoted\" \"value\"\n", "A", "key", "quoted value"},
        {"top=level", "", "top", "level"},
        {"[A]\nlast", "A", "last", ""},
    };
    for (const auto& c : cases) {
        const CStdAnnotsTemplates::Entries entries = Parse(c.text);
        const auto found = entries.find(std::pair{c.section, c.key});
        ASSERT_NE(found, entries.end()) << c.text;
        EXPECT_EQ(found->second, c.value) << c.text;
    }
    // A key given twice in a section keeps its later value.
    EXPECT_EQ(Parse("[A]\nk=1\nk=2\n").at({"A", "k"}), "2");
}

TEST(StandardTemplates, ColoursAreReadRedFirst) {
    // The pack's own key colour.
    CStdAnnotsTemplates templates;
    templates.Load(CPDFLibrary::GetEngineResources().GetAnnotsPackPath());
    // Red is the high byte here: 0xF7 red, 0x5C green, 0x3C blue. The colours given to the
    // appearance classes below run the other way, with red in the low byte.
    EXPECT_EQ(templates.GetColor("General", "KeyColor"), 0xF75C3Cu);
    // A missing colour reads as 0, which can't be told from a black one.
    EXPECT_EQ(templates.GetColor("General", "Missing"), 0u);
    EXPECT_EQ(templates.GetValue("Movie", "Poster"), "Movie\\Poster");
}

/// Draws a form at one pixel per unit of its box and counts the pixels that are not white.
size_t InkedPixels(CPDFStream& form) {
    // Declared before the bitmap so that it is destroyed after it: GDI+ objects must be gone
    // before GDI+ shuts down.
    const Win::GdiPlusSession session;
    const Rect box = form.GetDictionary().GetRect("BBox").Normalized();
    // The size is cut to whole pixels, and a box thinner than one unit still gets one pixel, as a
    // bitmap can't be empty.
    const int width = std::max(1, static_cast<int>(box.Width()));
    const int height = std::max(1, static_cast<int>(box.Height()));
    Gdiplus::Bitmap bitmap(width, height, PixelFormat32bppARGB);
    {
        // The inner block ends the Graphics before the pixels are read back.
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        // PDF's y axis points up and the bitmap's down. The matrix maps (x, y) to (x - left, top -
        // y), so in a box from 0 to 20 the height 20 falls on row 0.
        const Gdiplus::Matrix flip(1, 0, 0, -1, static_cast<float>(-box.left), static_cast<float>(box.top));
        graphics.SetTransform(&flip);
        StreamDrawable& drawable = StreamDrawable::Of(form);
        Content::RenderContent(graphics, drawable.GetLoadedContent(), drawable.GetResources(false),
                               Content::RenderOption{}, nullptr, nullptr);
    }
    size_t inked = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Gdiplus::Color color;
            bitmap.GetPixel(x, y, &color);
            // The alpha byte is masked off and only the colour compared, so white ink doesn't
            // count.
            inked += (color.GetValue() & 0xFFFFFF) != 0xFFFFFF;
        }
    }
    return inked;
}

// A missing icon fails silently, so each one that the name tables offer is drawn here.
TEST(StandardTemplates, EveryNamedIconAndPictureDraws) {
    const struct {
        uint32_t type;
        std::vector<std::string_view> names;
    } kinds[] = {
        {0x2,
         {"Comment", "Key", "Note", "Help", "NewParagraph", "Paragraph", "Insert", "Check", "Circle", "Cross", "Star",
          "RightArrow", "UpArrow", "UpLeftArrow", "RightPointer"}},
        {0x4,
         {"APPROVED", "AS IS", "COMPLETED", "CONFIDENTIAL", "DEPARTMENTAL", "DRAFT", "EXPERIMENTAL", "EXPIRED", "FINAL",
          "FOR COMMENT", "FOR PUBLIC RELEASE", "INFORMATION ONLY", "NOT APPROVED", "NOT FOR PUBLIC RELEASE",
          "PRELIMINARY RESULTS", "SOLD", "TOP SECRET", "VOID", "Draft"}},
        {0x20, {"Graph", "PushPin", "Paperclip", "Tag"}},
        {0x40, {"Speaker", "Mic", "Ear"}},
        {0x10, {"Appearance"}},
    };
    CPDFDocument document;
    CStdAnnotsTemplates& templates = GetStandardTemplates(document);
    for (const auto& kind : kinds) {
        for (const std::string_view name : kind.names) {
            uint32_t key = 0;
            CPDFStream* icon = templates.GetTemplate(name, document, kind.type, key);
            ASSERT_NE(icon, nullptr) << name;
            // A form that parses but paints nothing would pass the null check, so some ink is
            // asked for as well. On a 20 by 20 box, 20 pixels are a twentieth of the area.
            EXPECT_GT(InkedPixels(*icon), 20u) << name;
        }
    }
    for (int code = 0; code < kStandardPictureCount; ++code) {
        CPDFStream* picture = templates.GetPicture(document, code);
        ASSERT_NE(picture, nullptr) << code;
        EXPECT_GT(InkedPixels(*picture), 10u) << code;
    }
    // InkedPixels closes its own session on each call, so the poster needs one that lasts until it
    // is destroyed.
    const Win::GdiPlusSession session;
    const std::unique_ptr<Gdiplus::Bitmap> poster = LoadMoviePoster(document);
    ASSERT_NE(poster, nullptr);
    EXPECT_EQ(poster->GetWidth(), 320u);
}

TEST(StandardTemplates, IconsAreParsedOncePerSetOfObjects) {
    CPDFDocument document;
    uint32_t key = 0;
    CPDFStream* first = GetStandardTemplates(document).GetTemplate("Note", document, 0x2, key);
    // The same pointer means that the second request was answered with the stream parsed for the
    // first.
    EXPECT_EQ(GetStandardTemplates(document).GetTemplate("Note", document, 0x2, key), first);
    // A name counts only together with its type: "Note" is found under 0x2 and not under 0x800.
    EXPECT_EQ(GetStandardTemplates(document).GetTemplate("Note", document, 0x800, key), nullptr);
    EXPECT_EQ(GetStandardTemplates(document).GetTemplate("Nothing", document, 0x2, key), nullptr);
    // Clearing the document ends the set of objects that `first` belonged to, so the icon has to
    // be provided anew. Only its presence is checked, since a new object may land at the old
    // address.
    document.Clear();
    EXPECT_NE(GetStandardTemplates(document).GetTemplate("Note", document, 0x2, key), nullptr);
}

TEST(StandardAppearance, NotesTakeTheirColourWhereTheIconIsYellowAndStampsKeepTheirOwn) {
    CPDFDocument document;
    auto& note = *document.New<CPDFStream>();
    // 0x0000FF is red, with red in the low byte, and is written as the fill colour "1 0 0 rg" in
    // place of the icon's yellow "1 1 0 rg".
    CStandardAnnotationAppearance(0x2, "Note", 0x0000FF, 1).Build(&note, nullptr);
    EXPECT_NE(WrittenContent(note).find("1 0 0 rg"), std::string::npos) << WrittenContent(note);
    EXPECT_EQ(WrittenContent(note).find("1 1 0 rg"), std::string::npos);

    auto& stamp = *document.New<CPDFStream>();
    CStandardAnnotationAppearance(0x4, "APPROVED", 0x0000FF, 1).Build(&stamp, nullptr);
    EXPECT_EQ(WrittenContent(stamp).find("1 0 0 rg"), std::string::npos);
    auto& clip = *document.New<CPDFStream>();
    CStandardAnnotationAppearance(0x20, "Paperclip", 0x00FF00, 1).Build(&clip, nullptr);
    // The paperclip takes the colour in its strokes, hence RG, the stroking operator, and not rg.
    EXPECT_NE(WrittenContent(clip).find("0 1 0 RG"), std::string::npos) << WrittenContent(clip);

    auto& missing = *document.New<CPDFStream>();
    // A marker entry: a build that finds no template must leave the stream's dictionary as it was.
    missing.GetDictionary().SetName("Keep", "me");
    CStandardAnnotationAppearance generator(0x2, "Nothing", 0, 1);
    generator.Build(&missing, nullptr);
    EXPECT_FALSE(generator.IsBuilt());
    EXPECT_TRUE(missing.GetDictionary().HasKey("Keep"));
}

// Two notes of one icon: the opacity and colour of one stay out of the other's appearance.
TEST(StandardAppearance, IconsOfOneTemplateShareNothing) {
    CPDFDocument document;
    auto& faint = *document.New<CPDFStream>();
    auto& solid = *document.New<CPDFStream>();
    // Opacity has no content operator of its own in PDF and goes through an ExtGState resource. At
    // 0.25 one is needed, at 1 none is written.
    CStandardAnnotationAppearance(0x2, "Comment", 0x00FF00, 0.25).Build(&faint, nullptr);
    CStandardAnnotationAppearance(0x2, "Comment", 0x0000FF, 1).Build(&solid, nullptr);
    const CPDFDictionary* faintResources = faint.GetDictionary().GetDictionary("Resources");
    const CPDFDictionary* solidResources = solid.GetDictionary().GetDictionary("Resources");
    ASSERT_NE(faintResources, nullptr);
    ASSERT_NE(solidResources, nullptr);
    EXPECT_NE(faintResources, solidResources);
    EXPECT_EQ(solidResources->GetDictionary("ExtGState"), nullptr);
    ASSERT_NE(faintResources->GetDictionary("ExtGState"), nullptr);
    EXPECT_NE(WrittenContent(faint).find("0 1 0 rg"), std::string::npos);
    EXPECT_EQ(WrittenContent(solid).find("0 1 0 rg"), std::string::npos);

    uint32_t key = 0;
    // The template itself must stay free of the 0.25 state too, or later notes built from it would
    // inherit it.
    CPDFStream* icon = GetStandardTemplates(document).GetTemplate("Comment", document, 0x2, key);
    EXPECT_EQ(icon->GetDictionary().GetDictionary("Resources")->GetDictionary("ExtGState"), nullptr);
}

TEST(StandardAppearance, NotesTakeTheIconsSizeAndStampsKeepTheirRectangle) {
    CPDFDocument document;
    CPDFAnnotation& note = *CreateAnnotation(document, AnnotationType::Text);
    note.SetRect("Rect", {100, 100, 200, 200});
    EXPECT_TRUE(note.UpdateAppearance());
    // AnnotRect lists left, top, right, bottom. The 100 by 100 rectangle shrinks to the icon's 20
    // by 20 and keeps its top-left corner (100, 200), giving right 120 and bottom 180.
    EXPECT_EQ(note.GetAnnotRect(), (AnnotRect{100, 200, 120, 180}));
    CPDFAnnotation& stamp = *CreateAnnotation(document, AnnotationType::Stamp);
    stamp.SetRect("Rect", {100, 100, 300, 150});
    // Naming the icon is enough here; the stamp has an appearance without a call to
    // UpdateAppearance.
    stamp.SetIconName("APPROVED");
    EXPECT_EQ(stamp.GetAnnotRect(), (AnnotRect{100, 150, 300, 100}));
    EXPECT_NE(stamp.GetAppearanceStream(), nullptr);
    // So does a stamp of a file that has no appearance, which is given one as it is drawn.
    CPDFAnnotation& bare = *CreateAnnotation(document, AnnotationType::Stamp);
    bare.SetRect("Rect", {100, 100, 300, 150});
    EXPECT_TRUE(bare.UpdateAppearance());
    EXPECT_EQ(bare.GetAnnotRect(), (AnnotRect{100, 150, 300, 100}));
}

}  // namespace
}  // namespace Testing

namespace Testing {
namespace {

TEST(CanvasAppearance, BitmapsAreSizedByTheirResolution) {
    const Win::GdiPlusSession session;
    CPDFDocument document;
    Gdiplus::Bitmap bitmap(100, 50, PixelFormat24bppRGB);
    // Sizes are in points, 72 to the inch: 100 pixels at 96 per inch give 75, and 50 give 37.5.
    // Setting the resolution keeps the result independent of the screen's.
    bitmap.SetResolution(96, 96);
    ASSERT_NE(document.CreateBitmapAppearance(&bitmap), nullptr);
    CPDFStream& stream = *document.New<CPDFStream>();
    CBitmapAppearance(&bitmap, 0.5, 0).Build(&stream, nullptr);
    EXPECT_EQ(stream.GetDictionary().GetRect("BBox"), (Rect{0, 0, 75, 37.5}));
    const std::string content = WrittenContent(stream);
    EXPECT_NE(content.find("75 0 0 37.5 0 0 cm"), std::string::npos) << content;
    EXPECT_NE(content.find("/I0 Do"), std::string::npos) << content;
    ASSERT_NE(stream.GetDictionary().GetDictionary("Resources")->GetDictionary("XObject"), nullptr);
    EXPECT_NE(stream.GetDictionary().GetDictionary("Resources")->GetDictionary("ExtGState"), nullptr);
}

TEST(CanvasAppearance, TextBecomesFilledOutlinesInItsMeasuredBox) {
    CPDFDocument document;
    auto& form = *document.New<CPDFStream>();
    CTextAppearance(L"Ab", L"Arial", 0, 12, 0x0000FF, 1, 0).Build(&form, nullptr);
    const Rect box = form.GetDictionary().GetRect("BBox");
    EXPECT_GT(box.Width(), 10);
    EXPECT_GT(box.Height(), 10);
    const std::string content = WrittenContent(form);
    // The colour must come before the first path. If it were missing, find would return npos, the
    // largest value, and the comparison would fail.
    EXPECT_LT(content.find("1 0 0 rg"), content.find(" m")) << content;
    EXPECT_NE(content.find(" c"), std::string::npos) << content;
    // The last character that isn't blank has to be the fill operator f, so nothing follows the
    // filled outlines.
    EXPECT_EQ(content.find_last_not_of(" \n"), content.rfind('f')) << content;

    auto& blank = *document.New<CPDFStream>();
    // Spaces have no outlines: the colour is still set, but no path is begun.
    CTextAppearance(L"   ", L"Arial", 0, 12, 0, 1, 0).Build(&blank, nullptr);
    EXPECT_NE(WrittenContent(blank).find("0 0 0 rg"), std::string::npos);
    EXPECT_EQ(WrittenContent(blank).find(" m"), std::string::npos);
}

}  // namespace
}  // namespace Testing

namespace Testing {
namespace {

// Links, popups and the like have no icon: drawing them again and again leaves the document as it was.
TEST(StandardAppearance, SubtypesWithoutIconsMakeNothingWhenDrawn) {
    const Win::GdiPlusSession session;
    auto document = OpenDocument(PdfBuilder::OnePage("", "", "/Annots [5 0 R]")
                                     .Object(5, "<< /Type /Annot /Subtype /Link /Rect [10 10 50 50] >>"));
    Gdiplus::Bitmap bitmap(200, 200, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    // The first drawing comes before the count, so that objects loaded or made by it don't show up
    // as growth in the three that follow.
    DrawPage(*document->GetPageAt(0), &graphics, 0xFFFFFFFF, 0, 0, 1, nullptr);
    const size_t objects = document->GetObjects().size();
    for (int i = 0; i < 3; ++i)
        DrawPage(*document->GetPageAt(0), &graphics, 0xFFFFFFFF, 0, 0, 1, nullptr);
    EXPECT_EQ(document->GetObjects().size(), objects);
    EXPECT_FALSE(LoadAs<CPDFDictionary>(*document, 5)->HasKey("AP"));
}

}  // namespace
}  // namespace Testing
