/*
 * Checks what a save leaves out or adds when the document's compliance mode is a PDF/A level or
 * StrictKeys, and that switching back to Plain writes the original content again. The saving tests
 * build a small file, set the mode on the document's format, save to memory, and then search the
 * text that qpdf has unpacked or reopen the result and look at its objects. The rules apply to
 * what is written, not to the document in memory, so one document can be saved in several modes in
 * turn. Findings about transparency are read from its conversion notices afterwards.
 */
#include <gmock/gmock.h>

#include <mvpdf/engine/FormatInfo.h>

#include <iterator>
#include <numeric>
#include <sstream>
#include <vector>

#include "document/FormatInfo.h"
#include "fonts/programs/sfnt/SfntFont.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "support/Documents.h"
#include "support/ScratchFolder.h"

namespace Testing {
namespace {

using namespace PDF;
using DOM::Tools::CMemoryStream;
using testing::HasSubstr;
using testing::Not;
using namespace std::string_view_literals;

// The length goes with the bytes because a PDF may hold zero bytes, which would end a C string
// early.
std::string SaveToText(CPDFDocument& document) {
    CMemoryStream output;
    document.SaveDocument(output, nullptr, FileKind::Pdf);
    return {reinterpret_cast<const char*>(output.GetBytes().data()), output.GetBytes().size()};
}

/// Text on a page that blends, with a script, an attachment, a layer and document actions; encrypted by qpdf.
std::string FileWithWhatPdfAForbids(const ScratchFolder& folder) {
    // The one script, object 5, is reached from /OpenAction, from /AA and from the name tree, so a
    // save that forgets one of these paths still shows /JavaScript in the output. The font only
    // names Helvetica and carries no program, which PDF/A does not allow either.
    const std::string plain =
        PdfBuilder::OnePage("/GS gs BT /F 12 Tf 10 10 Td (Archived) Tj ET",
                            "/Font << /F 9 0 R >> /ExtGState << /GS << /BM /Multiply /ca 0.5 /TR /Identity >> >>", "",
                            "/OpenAction 5 0 R /AA << /WC 5 0 R >> /OCProperties << /OCGs [6 0 R] >> "
                            "/Names << /JavaScript << /Names [(js) 5 0 R] >> "
                            "/EmbeddedFiles << /Names [(a.txt) 7 0 R] >> >>")
            .Object(5, "<< /S /JavaScript /JS (app.alert\\(1\\)) >>")
            .Object(6, "<< /Type /OCG /Name (layer) >>")
            .Object(7, "<< /Type /Filespec /F (a.txt) /EF << /F 8 0 R >> >>")
            .Stream(8, "/Type /EmbeddedFile", "attached")
            .Object(9, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
            .Build();
    folder.Write("plain.pdf", plain);
    folder.Output("qpdf --encrypt user owner 128 --use-aes=y -- plain.pdf encrypted.pdf");
    return folder.Read("encrypted.pdf");
}

TEST(PdfA, TrueTypeProgramsKeepOnlyTheirMacintoshCmap) {
    // A Windows subtable at 20 and a Macintosh Roman one at 30.
    SfntFont font;
    font.AddTable({SfntTag::Cmap, {0, 0, 0, 2,  0, 3, 0, 0, 0, 0, 0, 20, 0, 1,  0, 0, 0, 0, 0, 30,
                                   0, 6, 0, 10, 0, 0, 0, 0, 0, 0, 0, 6,  0, 10, 0, 0, 0, 0, 0, 0}});
    const CPDFDocument document;
    const std::optional<Bytes> program = document.KeepSingleCmap(font.Write());
    ASSERT_TRUE(program);
    // The table's directory is down to the Macintosh entry, which still points at 30 (0x1E): the
    // subtable is not moved. The sv literal keeps the zero bytes, at the first of which a plain
    // literal would end.
    EXPECT_TRUE(AsText(FindTableInImage(*program, SfntTag::Cmap)).starts_with("\0\0\0\1\0\1\0\0\0\0\0\x1E"sv));
    // A program that is down to one subtable needs no change, which an empty result reports.
    EXPECT_FALSE(document.KeepSingleCmap(*program));
}

// The source is encrypted and breaks several PDF/A rules at once. Two PDF/A saves are followed by
// a plain one, so anything that a save removed from the document itself, and not just from its
// output, would be missing in the last file.
TEST(PdfA, ASaveLeavesOutWhatIsForbiddenAndTheDocumentKeepsIt) {
    const ScratchFolder folder;
    auto document = OpenDocument(FileWithWhatPdfAForbids(folder), OpenFlag::OnDemand, L"owner");
    document->GetFormat().SetComplianceMode(PDFQUORVEL::ComplianceMode::PdfA1a);
    folder.Write("a.pdf", SaveToText(*document));
    folder.Write("a-again.pdf", SaveToText(*document));

    // PDF/A-1 rests on PDF 1.4, so the header carries that version.
    EXPECT_THAT(folder.Read("a.pdf").substr(0, 8), "%PDF-1.4");
    EXPECT_THAT(folder.Output("pdfinfo a.pdf"), HasSubstr("Encrypted:       no"));
    EXPECT_THAT(folder.Output("pdfdetach -list a.pdf"), HasSubstr("0 embedded files"));
    // pdffonts ends each line with emb, sub, uni and the object number and generation.
    std::istringstream fonts(folder.Output("pdffonts a.pdf"));
    std::string line;
    int listed = 0;
    for (int skip = 0; skip < 2 && std::getline(fonts, line); ++skip) {
    }
    while (std::getline(fonts, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words{std::istream_iterator<std::string>(fields), {}};
        ASSERT_GE(words.size(), 5u) << line;
        // Fields are counted from the end because the font's type, such as "Type 1", may itself
        // hold a space. With five columns last, words.size() - 5 is emb.
        EXPECT_EQ(words[words.size() - 5], "yes") << line;
        ++listed;
    }
    // Without this count, an empty font list would pass the loop unchecked.
    EXPECT_EQ(listed, 1);
    // The output is unpacked so that names inside compressed data can be found by a plain search.
    folder.Run("qpdf --qdf --object-streams=disable a.pdf a-plain.pdf");
    const std::string written = folder.Read("a-plain.pdf");
    for (const char* gone :
         {"/JavaScript", "/JS", "/EmbeddedFile", "/OCProperties", "/AA", "/OpenAction", "/BM", "/ca 0.5", "/TR"}) {
        EXPECT_EQ(written.find(gone), std::string::npos) << gone;
    }
    // The source has none of these. The last two belong to what level A asks for; a level B save
    // does not add them.
    EXPECT_THAT(written, HasSubstr("/S /GTS_PDFA1"));
    EXPECT_THAT(written, HasSubstr("/Lang (x-unknown)"));
    EXPECT_THAT(written, HasSubstr("/StructTreeRoot"));

    // Both saves name the same profile, which the document keeps for the next.
    folder.Run("qpdf --qdf --object-streams=disable a-again.pdf a-again-plain.pdf");
    EXPECT_THAT(folder.Read("a-again-plain.pdf"), HasSubstr("/S /GTS_PDFA1"));

    const std::vector<ConversionNotice>& notices = document->GetConversionNotices();
    // The blend mode and the opacity of the first page make one notice.
    ASSERT_EQ(notices.size(), 1u);
    // The code is the page's index from zero, and the count tells how many findings on that page
    // share the notice.
    EXPECT_EQ(notices[0].kind, NoticeKind::PdfAFinding);
    EXPECT_EQ(notices[0].text, L"BM");
    EXPECT_EQ(notices[0].code, 0);
    EXPECT_EQ(notices[0].count, 2u);

    // Saved plainly again, everything is where it was, encryption included.
    document->GetFormat().SetComplianceMode(PDFQUORVEL::ComplianceMode::Plain);
    folder.Write("plain-again.pdf", SaveToText(*document));
    // The source's user password still opens the file, and its owner password decrypts it below,
    // so the encryption was only left out of the PDF/A saves and not taken from the document.
    EXPECT_THAT(folder.Output("pdfinfo -upw user plain-again.pdf"), HasSubstr("Encrypted:       yes"));
    EXPECT_THAT(folder.Output("pdfdetach -upw user -list plain-again.pdf"), HasSubstr("1 embedded files"));
    folder.Run("qpdf --password=owner --qdf --object-streams=disable --decrypt plain-again.pdf decrypted.pdf");
    const std::string decrypted = folder.Read("decrypted.pdf");
    for (const char* kept : {"/JavaScript", "/OCProperties", "/OpenAction", "/BM"})
        EXPECT_NE(decrypted.find(kept), std::string::npos) << kept;
    EXPECT_EQ(decrypted.find("/GTS_PDFA1"), std::string::npos);
}

// The expected codes are 0 to 15 in ascending order. Comparing whole vectors also catches a page
// that is reported twice or not at all, not just one out of turn.
TEST(PdfA, NoticesOfTransparencyFollowThePageOrder) {
    constexpr int kPages = 16;
    PdfBuilder file = PdfBuilder::Pages(kPages);
    for (int page = 0; page < kPages; ++page) {
        // Replaces the builder's page objects: page n is object 4 + 2n and its contents 5 + 2n, so
        // page 3 is object 10 with contents 11.
        file.Object(4 + 2 * page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " +
                                      std::to_string(5 + 2 * page) +
                                      " 0 R /Resources << /ExtGState << /G << /ca 0.5 >> >> >> >>");
    }
    auto document = OpenDocument(file.Build());
    document->GetFormat().SetComplianceMode(PDFQUORVEL::ComplianceMode::PdfA1b);
    SaveToText(*document);

    std::vector<int32_t> pages;
    for (const ConversionNotice& notice : document->GetConversionNotices())
        pages.push_back(notice.code);
    std::vector<int32_t> expected(kPages);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(pages, expected);
}

// Script object 7 is reached from the /AA of the field and from the /AA of its widget, so both
// places have to be cleared. The field's name and value and the widget itself stay, and the plain
// save brings the scripts and /NeedAppearances back.
TEST(PdfA, FieldsAndWidgetsLoseTheirScriptsAndTheDocumentKeepsThem) {
    auto document = OpenDocument(
        PdfBuilder::OnePage("", "", "/Annots [5 0 R]", "/AcroForm << /Fields [6 0 R] /NeedAppearances true >>")
            .Object(5,
                    "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /Rect [0 0 50 20] /AA << /Fo 7 0 R >> "
                    "/AP << /N 8 0 R >> >>")
            .Object(6, "<< /FT /Tx /T (total) /V (3) /AA << /C 7 0 R >> /Kids [5 0 R] >>")
            .Object(7, "<< /S /JavaScript /JS (AFSimple_Calculate) >>")
            .Stream(8, "/Subtype /Form /BBox [0 0 50 20]", "0 0 50 20 re S"));
    document->GetFormat().SetComplianceMode(PDFQUORVEL::ComplianceMode::PdfA1b);
    const ScratchFolder folder;
    folder.Write("a.pdf", SaveToText(*document));
    folder.Run("qpdf --qdf --object-streams=disable a.pdf a-plain.pdf");
    const std::string written = folder.Read("a-plain.pdf");
    for (const char* gone : {"/AA", "/JS", "/NeedAppearances"})
        EXPECT_EQ(written.find(gone), std::string::npos) << gone;
    for (const char* kept : {"/T (total)", "/Subtype /Widget", "/V (3)"})
        EXPECT_THAT(written, HasSubstr(kept));

    document->GetFormat().SetComplianceMode(PDFQUORVEL::ComplianceMode::Plain);
    folder.Write("plain.pdf", SaveToText(*document));
    folder.Run("qpdf --qdf --object-streams=disable plain.pdf plain-plain.pdf");
    const std::string plain = folder.Read("plain-plain.pdf");
    // The blanks after /C and /Fo keep these keys from matching longer names such as /Contents or
    // /Font.
    for (const char* kept : {"/C ", "/Fo ", "/JS", "/NeedAppearances"})
        EXPECT_THAT(plain, HasSubstr(kept));
}

// Object 5 is a mask named by the page's resources and gets /BitsPerComponent 1, which it lacked.
// Object 7 is reached only through the /Mask of image 6 and is written as it stands.
TEST(PdfA, LevelBAddsNoStructureAndImageMasksGetTheirDepth) {
    auto document = OpenDocument(
        PdfBuilder::OnePage("/M Do /I Do", "/XObject << /M 5 0 R /I 6 0 R >>")
            .Stream(5, "/Subtype /Image /Width 1 /Height 1 /ImageMask true", "\x80")
            .Stream(6, "/Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Mask 7 0 R",
                    "\x80")
            .Stream(7, "/Subtype /Image /Width 1 /Height 1 /ImageMask true", "\x80"));
    document->GetFormat().SetComplianceMode(PDFQUORVEL::ComplianceMode::PdfA1b);
    // Reopening lets the test follow references to the exact object, where a text search could not
    // tell the two masks apart.
    auto saved = OpenDocument(SaveToText(*document));
    EXPECT_FALSE(saved->GetCatalog(false)->HasKey("Lang"));
    EXPECT_FALSE(saved->GetCatalog(false)->HasKey("StructTreeRoot"));
    CPDFPage& page = *saved->GetPageAt(0);
    const auto* mask = As<CPDFStream>(page.GetResource(ResourceCategory::XObject, "M"));
    const auto* image = As<CPDFStream>(page.GetResource(ResourceCategory::XObject, "I"));
    ASSERT_TRUE(mask && image);
    EXPECT_EQ(mask->GetDictionary().GetIntOr("BitsPerComponent"), 1);
    const CPDFStream* stencil = image->GetDictionary().GetStream("Mask");
    ASSERT_TRUE(stencil);
    EXPECT_FALSE(stencil->GetDictionary().HasKey("BitsPerComponent"));
}

// The transparency and the mask lie in the resources of the appearance form, not of the page, so
// the save has to go from the annotation through its /AP to find them.
TEST(PdfA, AnnotationAppearancesLoseTransparencyAndTheirImageMasksGetTheirDepth) {
    auto document = OpenDocument(
        PdfBuilder::OnePage("", "", "/Annots [5 0 R]")
            .Object(5, "<< /Type /Annot /Subtype /Stamp /Rect [0 0 50 20] /F 4 /AP << /N 6 0 R >> >>")
            .Stream(6,
                    "/Subtype /Form /BBox [0 0 50 20] /Resources << /ExtGState << /GS << /BM /Multiply /ca 0.5 >> >> "
                    "/XObject << /M 7 0 R >> >>",
                    "/GS gs /M Do")
            .Stream(7, "/Subtype /Image /Width 1 /Height 1 /ImageMask true", "\x80"));
    document->GetFormat().SetComplianceMode(PDFQUORVEL::ComplianceMode::PdfA1b);
    const ScratchFolder folder;
    folder.Write("a.pdf", SaveToText(*document));
    folder.Run("qpdf --qdf --object-streams=disable a.pdf a-plain.pdf");
    const std::string written = folder.Read("a-plain.pdf");
    for (const char* gone : {"/BM", "/ca"})
        EXPECT_EQ(written.find(gone), std::string::npos) << gone;
    EXPECT_THAT(written, HasSubstr("/ImageMask true"));
    EXPECT_THAT(written, HasSubstr("/BitsPerComponent 1"));
}

}  // namespace
}  // namespace Testing

namespace Testing {
namespace {

using namespace PDF;

// Entries go for different reasons: /Private, /Extra and /Mine are no standard keys, /Rotate holds
// a name where a number belongs, and the /Square annotation goes as a whole while the link stays.
// /PageMode is kept although /OpenAction in the same catalog is dropped.
TEST(RestrictedKeys, OnlyTheStandardKeysOfEachDictionaryAreWritten) {
    auto document = OpenDocument(
        PdfBuilder::OnePage("", "/Font << >> /Mine 8 0 R",
                            "/UserUnit 2 /Group << /S /Transparency >> /Annots [5 0 R 6 0 R] /Rotate /Wrong",
                            "/OpenAction [3 0 R /Fit] /PageMode /UseOutlines")
            .Object(5, "<< /Type /Annot /Subtype /Square /Rect [0 0 9 9] >>")
            .Object(6, "<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /Private 1 /Border [0 0 1] >>")
            .Object(8, "<< /Mine true >>")
            .Trailer("/Info 7 0 R")
            .Object(7, "<< /Title (t) /ModDate (D:20200101) /Extra (x) >>"));
    document->GetFormat().SetComplianceMode(PDFQUORVEL::ComplianceMode::StrictKeys);
    const ScratchFolder folder;
    folder.Write("out.pdf", SaveToText(*document));
    folder.Run("qpdf --qdf --object-streams=disable out.pdf plain.pdf");
    const std::string plain = folder.Read("plain.pdf");
    for (const char* gone : {"/UserUnit", "/Group", "/Square", "/Private", "/OpenAction", "/Extra", "/Mine", "/Rotate"})
        EXPECT_EQ(plain.find(gone), std::string::npos) << gone;
    for (const char* kept : {"/PageMode /UseOutlines", "/Subtype /Link", "/Border", "/Title (t)", "/Font"})
        EXPECT_NE(plain.find(kept), std::string::npos) << kept;
    auto reopened = OpenDocument(SaveToText(*document));
    EXPECT_EQ(reopened->GetPageAt(0)->GetArray("Annots")->GetCount(), 1u);

    // Saved plainly, the document still has it all.
    document->GetFormat().SetComplianceMode(PDFQUORVEL::ComplianceMode::Plain);
    auto again = OpenDocument(SaveToText(*document));
    EXPECT_EQ(again->GetPageAt(0)->GetArray("Annots")->GetCount(), 2u);
    EXPECT_TRUE(again->GetCatalog(false)->HasKey("OpenAction"));
}

// The terminal fields, and the widgets, keep the keys of a field; the nodes above them are written as they stand.
TEST(RestrictedKeys, FieldsAndWidgetsKeepTheKeysOfAField) {
    // Object 5 has a field below it, the kid with its own /T, so it is a node and keeps its
    // /Hidden. Object 8 has only a bare widget below it, which makes it a terminal field, so its
    // /Odd goes. Object 6 is field and widget in one and keeps keys of both, such as /V and /A,
    // but loses /Mine.
    auto document = OpenDocument(
        PdfBuilder::OnePage("", "", "/Annots [6 0 R 9 0 R]", "/AcroForm << /Fields [5 0 R 8 0 R] /Secret 1 >>")
            .Object(5, "<< /FT /Tx /T (parent) /Kids [6 0 R] /Hidden (x) /TU (Tip) >>")
            .Object(6,
                    "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /T (kid) /V (value) /Rect [0 0 9 9] "
                    "/A << /S /URI /URI (http://example.org/) >> /Mine 3 >>")
            .Object(8, "<< /FT /Btn /T (alone) /Kids [9 0 R] /Odd 1 >>")
            .Object(9, "<< /Type /Annot /Subtype /Widget /Parent 8 0 R /Rect [9 9 18 18] >>"));
    document->GetFormat().SetComplianceMode(PDFQUORVEL::ComplianceMode::StrictKeys);
    const ScratchFolder folder;
    folder.Write("out.pdf", SaveToText(*document));
    folder.Run("qpdf --qdf --object-streams=disable out.pdf plain.pdf");
    const std::string plain = folder.Read("plain.pdf");
    for (const char* gone : {"/Secret", "/Mine", "/Odd"})
        EXPECT_EQ(plain.find(gone), std::string::npos) << gone;
    for (const char* kept : {"/T (parent)", "/TU (Tip)", "/Hidden (x)", "/T (kid)", "/V (value)",
                             "/URI (http://example.org/)", "/T (alone)"})
        EXPECT_NE(plain.find(kept), std::string::npos) << kept;
    auto reopened = OpenDocument(SaveToText(*document));
    const CPDFDictionary* widget = reopened->GetPageAt(0)->GetArray("Annots")->GetDictionary(0);
    ASSERT_TRUE(widget);
    // Addresses are compared: the annotation and the first kid of its parent must be one object,
    // not two copies written separately.
    EXPECT_EQ(widget->GetDictionary("Parent")->GetArray("Kids")->GetDictionary(0), widget);
}

}  // namespace
}  // namespace Testing
