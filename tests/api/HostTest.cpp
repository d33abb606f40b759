/*
 * Runs the command line program mvpdf.exe as a child process and checks what a caller sees of it:
 * exit code, standard output, error output and the files it leaves. Inputs are small PDFs built in
 * memory and written to a scratch folder, whose files are how one step of a test hands its work to
 * the next. Results are judged from outside where possible, by qpdf, poppler's tools and a Python
 * script that reads PNG files, or compared with what the library answers in this process for the
 * same bytes. The exit codes expected are 0 for success, 1 for an input that is refused and 2 for
 * wrong usage.
 */
#include <gmock/gmock.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>

#include <algorithm>
#include <regex>

#include "api/ApiFixtures.h"
#include "platform/Text.h"
#include "support/Certificates.h"
#include "support/ChildProcess.h"
#include "support/PdfBuilder.h"
#include "support/PdfsigSigner.h"
#include "support/ScratchFolder.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

// Each call starts a new process, so two calls in a test share files on disk but no state in
// memory. `folder` is passed on for the run; the tour test uses it to have its relative out/
// folder land in the scratch folder.
Testing::CommandResult Host(const std::vector<std::wstring>& arguments, const std::wstring& folder = {}) {
    return Testing::RunProgram(Testing::BesideThisProgram(L"mvpdf.exe"), arguments, folder);
}

TEST(Host, AnswersHelpWithItsUsage) {
    const Testing::CommandResult help = Host({L"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.out, StartsWith("usage: mvpdf VERB"));
    EXPECT_EQ(help.err, "");
}

TEST(Host, ExitsWithTwoOnWrongUsage) {
    // An unknown verb, an unknown option and a verb outside ASCII have to end the same way: code
    // 2, the message on the error output, and standard output left empty for a caller that pipes
    // it.
    for (const wchar_t* verb : {L"no-such-verb", L"--no-such-option", L"\u00e9t\u00e9"}) {
        const Testing::CommandResult wrong = Host({verb});
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_THAT(wrong.err, StartsWith("mvpdf: "));
        EXPECT_EQ(wrong.out, "");
    }
    // Names that are not ASCII come back as they were given.
    EXPECT_THAT(Host({L"\u00e9t\u00e9"}).err, HasSubstr("'\xC3\xA9t\xC3\xA9'"));
}

TEST(Host, TakesWindowsAndUnixPathsWithAnyCharacters) {
    const Testing::ScratchFolder folder;
    // The name is given as UTF-8 and mixes spaces, accented letters and the euro sign. The literal
    // is split before the d because a hexadecimal escape takes as many hex digits as follow, so
    // \xB6 and d would otherwise be read as one number.
    const std::wstring windows = folder.Write(
        "\xC3\xBCn\xC3\xAF c\xC3\xB6"
        "d\xC3\xA9 \xE2\x82\xAC.pdf",
        Testing::PdfBuilder::Pages(3).Build());
    // The same file spelt the Unix way, so that both rounds of the loop must give the same answer.
    const std::wstring unix = Win::FromUtf8(Testing::UnixPath(windows));
    for (const std::wstring& path : {windows, unix}) {
        const Testing::CommandResult info = Host({L"info", path});
        EXPECT_EQ(info.exitCode, 0) << info.err;
        // The line break belongs to the check: without it a count of 30 would pass as well.
        EXPECT_THAT(info.out, StartsWith("Pages: 3\n"));
    }
}

TEST(Host, RefusesWithOneLineThatSaysWhy) {
    const Testing::ScratchFolder folder;
    const std::wstring notPdf = folder.Write("notes.pdf", "Not a PDF at all.");
    folder.Write("plain.pdf", Testing::PdfBuilder::Pages(1).Build());
    // qpdf takes the user password, then the owner password. The user password is not empty, so
    // the file cannot be opened without one, which the third refusal below depends on.
    folder.Output("qpdf --encrypt secret secret 128 --use-aes=y -- plain.pdf locked.pdf");
    const std::wstring locked = folder.Path("locked.pdf");
    // Each row pairs a command with the reason its message must hold. A locked file is tried with
    // no password and with a wrong one, and both give the same reason.
    const struct {
        std::vector<std::wstring> arguments;
        const char* why;
    } refusals[] = {
        {{L"info", folder.Path("absent.pdf")}, "the file cannot be opened"},
        {{L"info", notPdf}, "this is not a PDF"},
        {{L"info", locked}, "the password does not open the document"},
        {{L"info", locked, L"--password", L"wrong"}, "the password does not open the document"},
    };
    for (const auto& refusal : refusals) {
        const Testing::CommandResult result = Host(refusal.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.err, StartsWith("mvpdf: "));
        EXPECT_THAT(result.err, HasSubstr(refusal.why));
        // Exactly one line break means that the message is a single line and that it is ended, so
        // that several refusals in a log stay apart.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(result.out, "");
    }
    // The same file opens with the right password, which shows that the refusals above come from
    // the password and not from a damaged file.
    EXPECT_EQ(Host({L"info", locked, L"--password", L"secret"}).exitCode, 0);
}

TEST(Host, TourWritesIntoOutAndNamesWhatItMade) {
    const Testing::ScratchFolder folder;
    // No arguments at all start the tour, which writes to out/ below the folder it runs in.
    const Testing::CommandResult tour = Host({}, folder.Path(""));
    ASSERT_EQ(tour.exitCode, 0) << tour.err;
    // The search for names starts at this heading, because the steps printed before it may mention
    // files in out/ too.
    const size_t list = tour.out.find("The tour made:");
    ASSERT_NE(list, std::string::npos) << tour.out;
    size_t named = 0;
    // A listed line has the form "  out/NAME: ...". The mark "  out/" is 6 characters long, so the
    // name starts at at + 6 and ends before the next colon; for "  out/signed.pdf: ..." that gives
    // signed.pdf. Searching on from at + 1 keeps the loop from finding the same line again.
    for (size_t at = tour.out.find("  out/", list); at != std::string::npos; at = tour.out.find("  out/", at + 1)) {
        const size_t end = tour.out.find(':', at);
        EXPECT_TRUE(folder.Exists("out/" + tour.out.substr(at + 6, end - at - 6))) << tour.out;
        ++named;
    }
    // With no names found the loop would check no file and still pass, so at least one is
    // required.
    EXPECT_GT(named, 0u);
    // It draws, annotates, fills, signs, verifies, renders and extracts.
    for (const char* step : {"-- convert", "-- annotate", "-- fill", "-- sign", "-- verify", "-- render", "-- text"})
        EXPECT_THAT(tour.out, HasSubstr(step));
    EXPECT_THAT(tour.out, HasSubstr("signature: valid"));
    // The host has just called the signature valid; qpdf gives a second opinion on the structure
    // of the signed file.
    EXPECT_THAT(folder.Output("qpdf --check out/signed.pdf"), HasSubstr("No syntax or stream encoding errors"));
    EXPECT_THAT(folder.Read("out/sample.txt"), HasSubstr("Page 2, landscape"));
}

TEST(Host, TextWritesWhatEachPageAnswersAsItsText) {
    // The host takes each page's text from the content provider, so that no page keeps it; what it writes must still
    // be what the page's own text is: words, lines from operators and from positions, a space the text shows, a form,
    // a ligature, and a glyph that stands for no character, which the host leaves out.
    const std::string content =
        "BT /F1 12 Tf 14 TL 20 180 Td [(Two)-600(words)] TJ T* (next line) Tj (, and ) ' (more) Tj 0 -30 Td "
        "(moved) Tj ( ) Tj 40 0 Td (on) Tj (\\201B) Tj ET /Fm Do";
    // Code 66 is the letter B; the difference gives it the glyph fi, so the page's B must be read
    // as the ligature.
    const std::string font =
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
        "/Encoding << /BaseEncoding /StandardEncoding /Differences [66 /fi] >> >>";
    // Objects 5 and 6 have to match the references in the page's resources. The form names the
    // font again in resources of its own.
    const std::string file = Testing::PdfBuilder::OnePage(content, "/Font << /F1 5 0 R >> /XObject << /Fm 6 0 R >>")
                                 .Object(5, font)
                                 .Stream(6, "/Subtype /Form /BBox [0 0 200 200] /Resources << /Font << /F1 5 0 R >> >>",
                                         "BT /F1 10 Tf 20 40 Td (in the form) Tj ET")
                                 .Build();
    const Testing::ScratchFolder folder;
    const Testing::CommandResult text = Host({L"text", folder.Write("in.pdf", file), folder.Path("out.txt")});
    ASSERT_EQ(text.exitCode, 0) << text.err;

    // The library opens the same bytes in this process, and its answer is the measure for the file
    // the host wrote.
    Testing::LibraryDocument document;
    document.Open(file);
    std::wstring expected = document->GetPages()->GetPage(0)->GetText(L" ");
    // U+FDFF is what GetText puts in place of the glyph without a character. Erasing it must
    // remove exactly one: none would mean that the page no longer tests this case.
    EXPECT_EQ(std::erase(expected, L'\xFDFF'), 1u) << Win::ToUtf8(expected);
    // This check and the next make sure that the expected text itself holds the inferred space,
    // the line break and the form's words. Otherwise the host and the library could agree on a
    // text that lacks them.
    EXPECT_NE(expected.find(L"Two words\r\nnext line"), std::wstring::npos) << Win::ToUtf8(expected);
    EXPECT_NE(expected.find(L"in the form"), std::wstring::npos) << Win::ToUtf8(expected);
    // The host ends a page's text with a line break and a form feed, after the last page as well.
    EXPECT_EQ(folder.Read("out.txt"), Win::ToUtf8(expected) + "\r\n\f");
}

TEST(Host, TextOfMoreThanAMegabyteHasEveryPageOnceAndInOrder) {
    // The host gathers the text of many pages for each write: a long text takes several writes and a last, short one.
    constexpr int kPages = 4;
    // A shown line has 47 characters, so 4 pages of 6000 lines give 1,128,000 characters, just
    // over the 1,048,576 of a megabyte even before line breaks. Fewer lines or a shorter sentence
    // would fall below it.
    constexpr int kLines = 6000;
    Testing::PdfBuilder builder = Testing::PdfBuilder::Pages(kPages);
    for (int page = 0; page < kPages; ++page) {
        std::string content = "BT /F 8 Tf 9 TL 10 190 Td ";
        for (int line = 0; line < kLines; ++line)
            content += "(page " + std::to_string(page + 1) + " shows this line of words many times over) ' ";
        // The formula gives objects 5, 7, 9 and 11, which have to be the pages' content streams in
        // the builder's numbering. The page number inside each line lets a page that is repeated,
        // dropped or out of order show in the comparison.
        builder.Stream(5 + 2 * page, "", content + "ET");
    }
    const std::string file = builder.Build();
    const Testing::ScratchFolder folder;
    const Testing::CommandResult text = Host({L"text", folder.Write("in.pdf", file), folder.Path("out.txt")});
    ASSERT_EQ(text.exitCode, 0) << text.err;

    Testing::LibraryDocument document;
    document.Open(file);
    std::string expected;
    for (int page = 0; page < kPages; ++page)
        expected += Win::ToUtf8(document->GetPages()->GetPage(page)->GetText(L" ")) + "\r\n\f";
    // Guards the purpose of the test: a text that stays below a megabyte might fit into a single
    // write.
    ASSERT_GT(expected.size(), size_t{1} << 20);
    const std::string written = folder.Read("out.txt");
    // The sizes are compared first because they make a readable failure. The texts are compared
    // inside EXPECT_TRUE, which keeps more than a megabyte of text out of the message.
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}

TEST(Host, AnnotateMarksUpTheFirstPage) {
    const Testing::ScratchFolder folder;
    const std::wstring source = folder.Write("in.pdf", Testing::PdfBuilder::Pages(2).Build());
    const Testing::CommandResult annotated = Host({L"annotate", source, folder.Path("out.pdf")});
    ASSERT_EQ(annotated.exitCode, 0) << annotated.err;
    EXPECT_THAT(folder.Output("qpdf --check out.pdf"), HasSubstr("No syntax or stream encoding errors"));
    // qpdf writes the objects out as JSON, where each annotation's subtype can be searched for as
    // plain text, whatever object number it has.
    const std::string json = folder.Output("qpdf --json=1 --json-key=objects out.pdf");
    for (const char* subtype : {"/Highlight", "/Text", "/Square", "/Line", "/FreeText", "/Stamp", "/Ink"})
        EXPECT_THAT(json, HasSubstr(std::string("\"/Subtype\": \"") + subtype + "\"")) << subtype;
    // Drawing page 1 makes poppler run the annotations' appearances. It can report trouble there
    // on its error output and still exit with 0, so both are checked.
    const Testing::CommandResult drawn = folder.Run("pdftoppm -r 36 -png -f 1 -l 1 out.pdf page");
    EXPECT_EQ(drawn.exitCode, 0);
    EXPECT_THAT(drawn.err, testing::Not(HasSubstr("Error")));
}

TEST(Host, RenderGivesEveryPixelThatThePageCoversInPart) {
    const Testing::ScratchFolder folder;
    // A side is points * dpi / 72, rounded up when a part of a pixel is left: 100.3 points at 72
    // dpi give 101 pixels. A remainder as tiny as that of 72.0004 must not add a column.
    const struct {
        const char* mediaBox;
        const wchar_t* dpi;
        uint32_t width;
        uint32_t height;
    } cases[] = {
        {"[0 0 100.3 50.2]", L"72", 101, 51},
        {"[0 0 595.28 841.89]", L"171", 1414, 2000},  // 1413.8 by 1999.5 pixels
        {"[0 0 612 792]", L"72", 612, 792},           // whole pixels stay as they are
        {"[0 0 72.0004 36]", L"72", 72, 36},          // so do sizes a rounding away from them
    };
    for (const auto& page : cases) {
        const std::wstring source = folder.Write(
            "in.pdf", Testing::PdfBuilder::OnePage("", "", std::string("/MediaBox ") + page.mediaBox).Build());
        const Testing::CommandResult drawn = Host({L"render", source, folder.Path("out.png"), L"--dpi", page.dpi});
        ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
        const std::string png = folder.Read("out.png");
        // The signature takes 8 bytes, the first chunk's length and type 4 each, and width and
        // height 4 each: 24 bytes that must be there before they are read.
        ASSERT_GE(png.size(), 24U);
        // Reads four bytes, highest first, as PNG stores its numbers. The cast matters where char
        // is signed: 1414 is the bytes 00 00 05 86, and 86 taken as a negative char would set all
        // the upper bits.
        const auto number = [&png](size_t at) {
            uint32_t value = 0;
            for (size_t i = at; i < at + 4; ++i)
                value = value << 8 | static_cast<unsigned char>(png[i]);
            return value;
        };
        EXPECT_EQ(number(16), page.width) << page.mediaBox;
        EXPECT_EQ(number(20), page.height) << page.mediaBox;
    }
}

TEST(Host, FillTakesFieldNamesThatHoldAnEqualsSign) {
    const Testing::ScratchFolder folder;
    // One field has an equals sign in its name and the other has none, so splitting at a fixed
    // equals sign, first or last, cannot serve both arguments below.
    const std::wstring source = folder.Write(
        "in.pdf", Testing::PdfBuilder::OnePage("", "", "/Annots [5 0 R 6 0 R]", "/AcroForm << /Fields [5 0 R 6 0 R] >>")
                      .Object(5, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (key=1) /Rect [0 0 90 20] >>")
                      .Object(6, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (plain) /Rect [0 30 90 50] >>")
                      .Build());
    // "key=1=a=b" must fill the field key=1 with a=b, although key and key=1=a are possible names
    // by the look of it. "plain=c=d" must fill plain with c=d. Which split is right depends on the
    // fields that the form has.
    const Testing::CommandResult filled = Host({L"fill", source, folder.Path("out.pdf"), L"key=1=a=b", L"plain=c=d"});
    ASSERT_EQ(filled.exitCode, 0) << filled.err;
    const std::string json = folder.Output("qpdf --json=2 --json-key=acroform out.pdf");
    // In version 2 of its JSON, qpdf puts u: before text strings, so that mark is part of the
    // value looked for.
    EXPECT_THAT(json, HasSubstr("\"value\": \"u:a=b\""));
    EXPECT_THAT(json, HasSubstr("\"value\": \"u:c=d\""));
    // No field is called key here, and the message names just the part before the equals sign.
    EXPECT_THAT(Host({L"fill", source, folder.Path("out.pdf"), L"key=2"}).err,
                HasSubstr("key: the form has no such field"));
}

/// Reads a PNG file as a reader that is not ours would: every chunk's checksum, the header, the number of data
/// chunks, the data's stream whole, and the colour of the pixels named on the command line.
constexpr char kReadPicture[] = R"py(
import struct, sys, zlib
from PIL import Image
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n"
at, kinds, compressed = 8, [], b""
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    assert struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0] == zlib.crc32(kind + body), kind
    kinds.append(kind.decode())
    compressed += body if kind == b"IDAT" else b""
    at += 12 + length
picture = Image.open(sys.argv[1])
# One zlib stream, whose check value holds, of a filter byte and three samples a pixel for each row.
assert len(zlib.decompress(compressed)) == picture.size[1] * (picture.size[0] * 3 + 1)
picture.load()
print(kinds[0], kinds[-1], kinds.count("IDAT") > 1, picture.mode, *picture.size)
for place in sys.argv[2:]:
    x, y = map(int, place.split(","))
    print(*picture.getpixel((x, y)))
)py";

TEST(Host, RenderWritesThePageAsASoundPngOfTheMeanOfEachPixel) {
    const Testing::ScratchFolder folder;
    // Noise that compresses to several data chunks, beside a red strip 10 7/18 points wide: at 432 dpi, 6 pixels a
    // point, its edge covers a third of pixel 62, whether the host draws three times larger and averages or GDI+
    // smooths the edge.
    constexpr int kNoiseSide = 300;
    // Three samples a pixel, 270,000 bytes in all, which must match the width, height and colour
    // space that the image declares below.
    std::string noise(size_t{kNoiseSide} * kNoiseSide * 3, '\0');
    // A fixed start gives the same noise on each run. The state wraps at 32 bits, which is well
    // defined for unsigned numbers, and the top byte is taken because the low bits of such a
    // generator repeat after short cycles.
    uint32_t state = 12345;
    for (char& sample : noise) {
        state = state * 1103515245 + 12345;
        sample = static_cast<char>(state >> 24);
    }
    const std::string page =
        Testing::PdfBuilder::OnePage("1 0 0 rg 0 0 10.38889 100 re f q 80 0 0 100 20 0 cm /Im Do Q",
                                     "/XObject << /Im 5 0 R >>", "/MediaBox [0 0 100 100]")
            .Stream(5,
                    "/Type /XObject /Subtype /Image /Width 300 /Height 300 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                    noise)
            .Build();
    const std::wstring source = folder.Write("in.pdf", page);
    folder.Write("read.py", kReadPicture);
    const Testing::CommandResult rendered = Host({L"render", source, folder.Path("page.png"), L"--dpi", L"432"});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    // Pixel 62 is one third red and two thirds white, which leaves 255 * 2/3 = 170 in green and
    // blue. Its neighbours 61 and 63 must be pure, and the noise starts only at 20 points, pixel
    // 120. True says that the data came in more than one chunk.
    EXPECT_EQ(folder.Output("/usr/bin/python3 read.py page.png 0,0 61,599 62,300 63,0 70,300"),
              "IHDR IEND True RGB 600 600\n"
              "255 0 0\n255 0 0\n"
              "255 170 170\n"
              "255 255 255\n255 255 255\n");
}

TEST(Host, RenderAveragesEachPixelAtEveryFactorOfItsDrawing) {
    // A corner of a square of 10.25 points in the colour (51, 255, 255) at the lower left of pages of an odd width.
    // Drawn twice larger, the pixel at the corner holds one of its four samples; the picture's mean is then 204 in
    // red, as smoothing a quarter of the pixel gives. A page too large to draw larger keeps its samples, so that its
    // square there has whole points. A swapped channel, a sum taken from the wrong sample or a row left short shows.
    const Testing::ScratchFolder folder;
    folder.Write("read.py", kReadPicture);
    // Places are x,y from the top left, while the square stands at the lower left. At 144 dpi its
    // 10.25 points are 20.5 pixels, so it ends in the middle of column 20 and, in 2002 rows, of
    // row 1981. A quarter of that pixel is covered: 255 - (255 - 51) / 4 = 204.
    const struct {
        const char* mediaBox;
        const char* square;
        const wchar_t* dpi;
        const char* places;  // four inside the square, at its corner, and at the right edge
        const char* expected;
    } cases[] = {
        // 2001 by 2002 pixels, drawn twice larger.
        {"[0 0 1000.5 1001]", "10.25", L"144", "0,2001 1,2001 2,2001 3,2001 20,1981 2000,1981",
         "IHDR IEND False RGB 2001 2002\n51 255 255\n51 255 255\n51 255 255\n51 255 255\n204 255 255\n255 255 255\n"},
        // 3001 by 2100 pixels, drawn at that size.
        {"[0 0 3000.5 2100]", "10", L"72", "0,2099 1,2099 2,2099 3,2099 9,2090 10,2090 3000,2099",
         "IHDR IEND False RGB 3001 2100\n51 255 255\n51 255 255\n51 255 255\n51 255 255\n51 255 255\n255 255 255\n255 "
         "255 255\n"},
    };
    for (const auto& page : cases) {
        // 0.2 of full red is the sample 51, and the square's side serves as both width and height.
        const std::string content = std::string("0.2 1 1 rg 0 0 ") + page.square + " " + page.square + " re f";
        const std::wstring source = folder.Write(
            "in.pdf", Testing::PdfBuilder::OnePage(content, "", std::string("/MediaBox ") + page.mediaBox).Build());
        const Testing::CommandResult drawn = Host({L"render", source, folder.Path("page.png"), L"--dpi", page.dpi});
        ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
        EXPECT_EQ(folder.Output(std::string("/usr/bin/python3 read.py page.png ") + page.places), page.expected)
            << page.mediaBox;
    }
}

/// `file` with an update that rewrites the value of its last signature with /Name `name` and nothing else changed.
std::string WithClaimedName(const std::string& file, const std::string& name) {
    // The last "/Sig" in the file has to lie inside the signature's value. From there the search
    // goes back to the object's header and on to the start of its line, so that `object` runs from
    // its number to the end of endobj.
    const size_t type = file.rfind("/Sig");
    const size_t header = file.rfind(" obj", type);
    const size_t start = file.find_last_of("\r\n", header) + 1;
    std::string object = file.substr(start, file.find("endobj", type) + 6 - start);
    // An existing name is taken out first, as a dictionary must not hold the same key twice.
    object = std::regex_replace(object, std::regex(R"(/Name\s*\([^)]*\))"), "");
    object.insert(object.find("<<") + 2, " /Name (" + name + ")");
    const std::string number = file.substr(start, file.find(' ', start) - start);
    // The word startxref and one line break make 10 characters; the digits after them are the
    // offset of the table before this one, which becomes /Prev.
    const size_t startxref = file.rfind("startxref");
    const std::string previous =
        file.substr(startxref + 10, file.find_first_of("\r\n", startxref + 10) - startxref - 10);
    const size_t rootAt = file.rfind("/Root") + 5;
    const std::string root = file.substr(rootAt, file.find('R', rootAt) + 1 - rootAt);
    // The new object starts one byte past the old end, after the line break that is put between
    // them.
    const std::string offset = std::to_string(file.size() + 1);
    // The table lists entry 0 and the rewritten object alone; others are found through /Prev. An
    // entry has a fixed length of 20 bytes, so the offset is filled up to ten digits: 12345
    // becomes 0000012345.
    const std::string xref = "xref\n0 1\n0000000000 65535 f \n" + number + " 1\n" +
                             std::string(10 - offset.size(), '0') + offset + " 00000 n \n";
    // The old bytes stay in front unchanged, so the range that was signed still has its digest.
    // The last offset counts the old file, a line break, the object and another line break, and so
    // points at the word xref.
    return file + "\n" + object + "\n" + xref + "trailer\n<< /Size 1000 /Root " + root + " /Prev " + previous +
           " >>\nstartxref\n" + std::to_string(file.size() + 1 + object.size() + 1) + "\n%%EOF\n";
}

TEST(Host, VerifyNamesTheCertificatesSubjectAsTheSignerAndTheValuesNameOnlyAsAClaim) {
    const Testing::ScratchFolder folder;
    const Testing::TestCertificates certificates(folder);
    folder.Write("in.pdf", Testing::PdfBuilder::OnePage("0 0 m 100 100 l S").Build());
    Testing::SignWithPdfsig(folder, "in.pdf", "signed.pdf");
    const Testing::CommandResult claimed =
        Host({L"verify", folder.Write("claimed.pdf", WithClaimedName(folder.Read("signed.pdf"), "Someone Else"))});
    EXPECT_EQ(claimed.exitCode, 0) << claimed.err;
    // The signed bytes still verify, and the appended update is reported as a later change. The
    // signer comes from the certificate, while the rewritten name appears on a line of its own.
    EXPECT_THAT(claimed.out, StartsWith("Signature1: valid, but the file was changed after signing\n"
                                        "  signer: Test Signer (not trusted)\n"
                                        "  names itself: Someone Else\n"));
    EXPECT_THAT(Host({L"verify", folder.Path("signed.pdf")}).out, testing::Not(HasSubstr("names itself")));
}

TEST(Host, VerifyTellsWhatEachSignatureIsWorth) {
    const Testing::ScratchFolder folder;
    const Testing::TestCertificates certificates(folder);
    folder.Write("in.pdf", Testing::PdfBuilder::OnePage("0 0 m 100 100 l S").Build());
    Testing::SignWithPdfsig(folder, "in.pdf", "signed.pdf");
    const Testing::CommandResult verified = Host({L"verify", folder.Path("signed.pdf")});
    EXPECT_EQ(verified.exitCode, 0) << verified.err;
    EXPECT_THAT(verified.out, StartsWith("Signature1: valid\n"));

    std::string flipped = folder.Read("signed.pdf");
    // Turns the second character of "100 100 l" from 0 to 1, which makes it "110 100 l". The
    // length stays the same, so offsets and signed ranges still fit and the digest alone is wrong.
    // The search relies on the page's content standing uncompressed in the signed file.
    flipped[flipped.find("100 100 l") + 1] ^= 0x01;
    const Testing::CommandResult broken = Host({L"verify", folder.Write("flipped.pdf", flipped)});
    EXPECT_THAT(broken.out, StartsWith("Signature1: not valid\n"));
    // A file without signatures gets an answer of its own instead of empty output.
    EXPECT_EQ(Host({L"verify", folder.Path("in.pdf")}).out, "no signature fields\n");
}

}  // namespace
