/*
 * Saves documents to disk and lets other programs judge them: pdftotext, pdffonts, qpdf and Python
 * scripts with fontTools. The WrittenText tests build their page through the library with
 * WrittenPage, where fonts come from Windows faces. The SavedFonts tests instead open a small PDF
 * assembled as text and save it again. Each test keeps its files in one ScratchFolder, and the
 * tools are given bare file names there. The scripts read qpdf's JSON form of the saved file, so
 * what they compare is what was written, not the objects in memory.
 */
#include <gtest/gtest.h>

#include "content/OpContentStream.h"
#include "content/Operators.h"
#include "content/Page.h"
#include "document/Document.h"
#include "document/FormatInfo.h"
#include "fonts/DocumentFonts.h"
#include "fonts/Font.h"
#include "fonts/system/GdiFont.h"
#include "mvpdf/Drawing.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "support/Documents.h"
#include "support/ScratchFolder.h"

namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::Content;

/// A document of one page on which lines of text are set in fonts created from Windows fonts.
class WrittenPage {
public:
    // The page needs a resource dictionary and a content stream before AddLine can name a font and
    // append operators. The page is 612 by 792 points, which leaves room for the baselines that
    // start at 720.
    WrittenPage() {
        m_page = m_document.New<CPDFPage>(true);
        m_page->SetNewDictionary("Resources");
        m_page->SetReference("Contents", m_document.New<CPDFStream>());
        m_page->SetMediaBox({0, 0, 612, 792});
        m_document.InsertPage(m_page, 0, MV_PDF_LIB::kAllAnnotations);
    }

    void AddLine(std::wstring_view face, std::wstring_view text) {
        LOGFONTW logFont{};
        logFont.lfHeight = -12;
        logFont.lfCharSet = DEFAULT_CHARSET;
        SetFaceName(logFont, face);
        // The font is requested by its face for every line, so a second line in the same face can
        // add characters to a font that was already saved. Unlike the Embedding tests, nothing
        // here calls MarkUsed.
        CPDFFont& font = DocumentFonts::Of(m_document).GetFontForLogFont(logFont);
        const std::string name = m_page->MakeResourceName(&font, ResourceCategory::Font);
        const std::string units = font.MakeTextString(text);
        OpContentStream& content = m_page->GetLoadedContent().GetContentStream();
        // Each line is a text object of its own. BT resets the text matrix, so Td counts from the
        // page origin and not from the previous line.
        content.InsertCopy(Op::BT());
        content.InsertCopy(Op::Tf({name, 16}));
        // The counter moves the baselines down by 40 units: the first line is at 720, the second
        // at 680.
        content.InsertCopy(Op::Td(Op::Td::OperandsType{{72, 720 - 40 * static_cast<double>(m_lines++)}}));
        content.InsertCopy(Op::Tj({units}));
        content.InsertCopy(Op::ET());
    }

    /// What another reader takes out of the saved file.
    std::string SaveAndExtract(const ScratchFolder& folder, std::string_view name) {
        // An ASSERT would not compile here, because it returns without a value and this method
        // returns a string. If saving fails, the test therefore goes on and the comparison of the
        // text fails too.
        EXPECT_TRUE(m_document.SaveToFile(folder.Path(name).c_str(), nullptr));
        return folder.Output("pdftotext -enc UTF-8 -nopgbrk " + std::string(name) + " -");
    }

private:
    // The document outlives each save, so a test can add lines and save the same one again.
    CPDFDocument m_document;
    CPDFPage* m_page;
    size_t m_lines = 0;
};

TEST(WrittenText, ComesBackFromAnotherReaderAlsoAfterASaveThatAddsCharacters) {
    // The first case stays within WinAnsi and must remain a simple font without a program. The
    // Cyrillic and Japanese cases need CIDs. The columns after the encoding in pdffonts tell
    // whether the font is embedded, whether it is a subset and whether it has a ToUnicode map.
    const struct {
        std::wstring_view face;
        std::wstring_view first;
        std::wstring_view added;
        std::string_view firstUtf8;
        std::string_view addedUtf8;
        std::string_view form;  ///< As pdffonts names it.
    } cases[] = {
        {L"DejaVu Sans", L"Quick brown fox", L"jumps over: 42%", "Quick brown fox", "jumps over: 42%",
         "TrueType          WinAnsi          no  no"},
        {L"DejaVu Sans", L"\u0421\u044A\u0435\u0448\u044C", L"\u0436\u0435 \u0449\u0451",
         "\u0421\u044A\u0435\u0448\u044C", "\u0436\u0435 \u0449\u0451",
         "CID TrueType      Identity-H       yes yes yes"},
        {L"Droid Sans Fallback", L"\u6F22\u5B57\u304B\u306A", L"\u65E5\u672C\u8A9E \u4E2D\u6587",
         "\u6F22\u5B57\u304B\u306A", "\u65E5\u672C\u8A9E \u4E2D\u6587",
         "CID TrueType      Identity-H       yes yes yes"},
    };
    // One folder serves all cases, and every case overwrites first.pdf and second.pdf.
    ScratchFolder folder;
    for (const auto& [face, first, added, firstUtf8, addedUtf8, form] : cases) {
        SCOPED_TRACE(firstUtf8);
        // A new document for each case keeps fonts and line positions apart.
        WrittenPage page;
        page.AddLine(face, first);
        // The added characters are not in the font yet. After the second save both lines must be
        // readable, so widths, subset and ToUnicode cannot be left as the first save made them.
        EXPECT_EQ(page.SaveAndExtract(folder, "first.pdf"), std::string(firstUtf8) + "\n\n");
        page.AddLine(face, added);
        EXPECT_EQ(page.SaveAndExtract(folder, "second.pdf"),
                  std::string(firstUtf8) + "\n" + std::string(addedUtf8) + "\n\n");
        // qpdf exits with 0 only if it finds neither errors nor warnings, so a file that was
        // merely repaired while being read would not pass.
        EXPECT_EQ(folder.Run("qpdf --check second.pdf").exitCode, 0);
        EXPECT_NE(folder.Output("pdffonts second.pdf").find(form), std::string::npos);
    }
}

/// For each Type 0 font of written.pdf, its name and, for each character of its line (an argument), the advance of
/// the character's glyph, when the font's code, CID and /W lead to that glyph and that advance; else a complaint.
constexpr auto kJudgeWidths = R"py(
import base64, io, json, re, sys
from fontTools.ttLib import TTFont
objects = json.load(open("written.json"))["qpdf"][1]
resolve = lambda v: objects[f"obj:{v}"].get("value") if isinstance(v, str) and v.endswith(" R") else v
data = lambda v: base64.b64decode(objects[f"obj:{v}"]["stream"]["data"])
lines = iter(sys.argv[1:])
for number in sorted(int(key[4:].split()[0]) for key in objects if key.startswith("obj:")):
    font = resolve(f"{number} 0 R")
    if not isinstance(font, dict) or font.get("/Subtype") != "/Type0": continue
    descendant = resolve(resolve(font["/DescendantFonts"])[0])
    descriptor = resolve(descendant["/FontDescriptor"])
    program = TTFont(io.BytesIO(data(descriptor.get("/FontFile2") or descriptor.get("/FontFile3"))))
    order = program.getGlyphOrder()
    cids = {}
    if font["/Encoding"] == "/Identity-H":
        gids = data(descendant["/CIDToGIDMap"])
        cids = {u: u for u in range(len(gids) // 2)}
        glyphOf = lambda cid: order[int.from_bytes(gids[2 * cid:2 * cid + 2], "big")]
    else:
        for low, high, first in re.findall(r"<(\w+)> <(\w+)> (\d+)", data(font["/Encoding"]).decode()):
            cids.update({u: int(first) + u - int(low, 16) for u in range(int(low, 16), int(high, 16) + 1)})
        glyphOf = lambda cid: f"cid{cid:05}" if order[1].startswith("cid") else order[cid]
    widths, w, i = {}, descendant["/W"], 0
    while i < len(w):
        if isinstance(w[i + 1], list):
            widths.update({w[i] + j: v for j, v in enumerate(w[i + 1])})
            i += 2
        else:
            widths.update({cid: w[i + 2] for cid in range(w[i], w[i + 1] + 1)})
            i += 3
    # A subset has no cmap: its glyphs are reached through /CIDToGIDMap alone.
    cmap = program.getBestCmap() if "cmap" in program else {}
    print(font["/BaseFont"][8 if "+" in font["/BaseFont"] else 1:], end=":")
    for u in map(ord, next(lines)):
        cid = cids.get(u, 0)
        glyph = cmap.get(u, glyphOf(cid))
        advance = round(program["hmtx"][glyph][0] * 1000 / program["head"].unitsPerEm)
        width = widths.get(cid, descendant.get("/DW", 1000))
        ok = cid != 0 and glyphOf(cid) == glyph and abs(width - advance) <= 0.5
        print("", advance if ok else f"wrong: CID {cid} is {glyphOf(cid)}, not {glyph}, or {width} not {advance}", end="")
    print()
)py";

TEST(WrittenText, CodesAndWidthsLeadToTheGlyphsAndAdvancesOfTheProgram) {
    ScratchFolder folder;
    folder.Write("judge.py", kJudgeWidths);
    WrittenPage page;
    // All four characters have WinAnsi codes, yet a line for P052 is expected below, and the
    // script prints lines for Type 0 fonts only. So this face does not become a simple font.
    page.AddLine(L"P052", L"Qu\u00E9\u00DF");
    page.AddLine(L"Noto Sans CJK JP", L"\u6F22\u304B");
    // The script sorts the fonts by object number and takes one argument for each. The arguments
    // must therefore stand in the order in which these lines created their fonts.
    page.AddLine(L"DejaVu Sans", L"\u0416\u044A");
    // Only the file matters here, so the extracted text is dropped.
    page.SaveAndExtract(folder, "written.pdf");
    // With inline stream data and generalized decoding, the JSON holds the font programs and maps
    // already decompressed, in base64.
    folder.Output("qpdf --json --json-stream-data=inline --decode-level=generalized written.pdf > written.json");
    // Each number is an advance in thousandths of an em, printed only when three things agree: the
    // code has a CID other than 0, that CID leads to the glyph the program's cmap names, and the
    // width in /W is within 0.5 of the advance. Otherwise a complaint takes its place and the
    // comparison fails.
    EXPECT_EQ(folder.Output("/usr/bin/python3 judge.py Qu\u00E9\u00DF \u6F22\u304B \u0416\u044A"),
              "P052-Roman: 786 603 479 556\nNotoSansCJKjp-Regular: 1000 1000\nDejaVuSans: 1077 707\n");
}

TEST(SavedFonts, KeepTheProgramsThatCameWithTheFileWhateverTheirKind) {
    // Each descriptor entry is at odds with its font: FontFile2 under a CIDFontType0, and
    // FontFile, which is for Type 1 programs, under a TrueType font. Saving must keep the entry as
    // it is and not rename it to suit the subtype.
    const struct {
        std::string font;
        std::string descriptorEntry;
    } cases[] = {
        {"/Subtype /Type0 /BaseFont /F /Encoding /Identity-H /DescendantFonts [<< /Type /Font /Subtype /CIDFontType0 "
         "/BaseFont /F /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
         "/FontDescriptor 6 0 R >>]",
         "/FontFile2"},
        {"/Subtype /TrueType /BaseFont /F /FirstChar 65 /LastChar 65 /Widths [500] /FontDescriptor 6 0 R", "/FontFile"},
    };
    ScratchFolder folder;
    for (const auto& [font, entry] : cases) {
        SCOPED_TRACE(entry);
        // The page names object 5 as its font, which refers to the descriptor in 6 and through it
        // to the program in 7. The program is just the word "program", so the test also shows that
        // a save does not depend on parsing it.
        const auto document =
            OpenDocument(PdfBuilder::OnePage("BT /F1 12 Tf (A) Tj ET", "/Font << /F1 5 0 R >>")
                             .Object(5, "<< /Type /Font " + font + " >>")
                             .Object(6,
                                     "<< /Type /FontDescriptor /FontName /F /Flags 32 /FontBBox [0 0 1 1] "
                                     "/ItalicAngle 0 /Ascent 1 /Descent 0 /CapHeight 1 /StemV 1 " +
                                         entry + " 7 0 R >>")
                             .Stream(7, "", "program"));
        ASSERT_TRUE(document->SaveToFile(folder.Path("saved.pdf").c_str(), nullptr));
        // The search includes the object number, so the entry must survive with its reference to
        // object 7 and not to a replacement.
        EXPECT_NE(folder.Output("qpdf --show-object=6 saved.pdf").find(entry + " 7 0 R"), std::string::npos);
        EXPECT_EQ(folder.Output("qpdf --show-object=7 --filtered-stream-data saved.pdf"), "program");
    }
}

/// The range and widths of codes 32 and 65 of the one simple font of saved.pdf, and how many of the codes of
/// ASCII and of the Latin-1 letters have the advance of their glyph in the embedded program.
constexpr auto kShowSimpleFont = R"py(
import base64, io, json, subprocess
from fontTools import agl, t1Lib
from fontTools.pens.basePen import NullPen
objects = json.loads(subprocess.run(["qpdf", "--json", "--json-stream-data=inline", "--decode-level=generalized",
                                     "saved.pdf"], capture_output=True).stdout)["qpdf"][1]
values = [o["value"] for o in objects.values() if isinstance(o.get("value"), dict)]
font = next(v for v in values if v.get("/Type") == "/Font")
widths, descriptor = font["/Widths"], font["/FontDescriptor"]
descriptor = objects[f"obj:{descriptor}"]["value"] if isinstance(descriptor, str) else descriptor
open("program.t1", "wb").write(base64.b64decode(objects[f"obj:{descriptor['/FontFile']}"]["stream"]["data"]))
program = t1Lib.T1Font("program.t1")
program.parse()
def advance(name):
    glyph = program["CharStrings"][name]
    glyph.draw(NullPen())
    return glyph.width
codes = [*range(32, 127), *range(0xC0, 0x100)]
same = sum(widths[c] == advance(agl.UV2AGL[ord(bytes([c]).decode("cp1252"))]) for c in codes)
print(font["/FirstChar"], font["/LastChar"], len(widths), widths[32], widths[65], f"{same}/{len(codes)}")
)py";

TEST(SavedFonts, TakeTheStandardWidthsInPdfA) {
    // The output lists the first and last code, the number of widths, the widths of space and A,
    // and how many codes agree with the embedded program. The 159 codes are the 95 from 32 to 126
    // and the 64 from 0xC0 to 0xFF.
    const struct {
        std::string font;
        std::string expected;
    } cases[] = {
        {"/Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding", "0 255 256 278 667 159/159\n"},
        // Widths that a font without a program gives are the reader's guess, which PDF/A does not allow.
        {"/Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding /FirstChar 65 /LastChar 65 /Widths [900]",
         "0 255 256 600 600 159/159\n"},
    };
    ScratchFolder folder;
    folder.Write("show.py", kShowSimpleFont);
    for (const auto& [font, expected] : cases) {
        SCOPED_TRACE(font);
        const auto document = OpenDocument(PdfBuilder::OnePage("BT /F1 12 Tf (A) Tj ET", "/Font << /F1 5 0 R >>")
                                               .Object(5, "<< /Type /Font " + font + " >>"));
        // The mode has to be set before the save. It is what makes these fonts receive a program
        // and a full set of 256 widths, although their dictionaries have neither.
        document->GetFormat().SetComplianceMode(ComplianceMode::PdfA1b);
        ASSERT_TRUE(document->SaveToFile(folder.Path("saved.pdf").c_str(), nullptr));
        // In the second case the width 900 that the file gave for A must have become Courier's
        // 600, and its range of one code must have grown to 0 through 255.
        EXPECT_EQ(folder.Output("/usr/bin/python3 show.py"), expected);
    }
}

}  // namespace
}  // namespace Testing
