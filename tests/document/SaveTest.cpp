/*
 * Checks that a saved document is a file other tools can read, whether it is written in full,
 * compressed, linearized, as an appended update, onto its own source, or beside others from
 * several threads. A test typically opens a built PDF, may change it, saves it to memory or a
 * scratch folder, and judges the bytes with qpdf and poppler or by reopening them. Several tests
 * also look at the document after the save, since a save, finished or failed, must leave its
 * content, resources and loaded state as they were.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "base/ScopeExit.h"
#include "document/FormatInfo.h"
#include "document/Settings.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "pages/PageRecords.h"
#include "pages/StreamDrawable.h"
#include "platform/GdiPlus.h"
#include "support/Documents.h"
#include "support/ScratchFolder.h"

namespace Testing {
namespace {

using namespace PDF;
using DOM::Tools::CMemoryStream;

/// The rotation that poppler sees on page `page` (from 1) of a file in the folder.
std::string RotationOf(const ScratchFolder& folder, std::string_view name, int page) {
    const std::string number = std::to_string(page);
    // pdfinfo is limited to the one page and prints a line such as "Page 2 rot: 90", from which
    // the pattern takes the number. A page without such a line gives "none", which fails a
    // comparison visibly.
    const std::string info = folder.Output("pdfinfo -f " + number + " -l " + number + " " + std::string(name));
    std::smatch match;
    const std::regex pattern("Page +" + number + " rot: +([0-9]+)");
    return std::regex_search(info, match, pattern) ? match[1].str() : "none";
}

enum class Layout { Classic, Compressed, Linearized, Incremental };

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
struct LayoutCase {
    const char* name;
    Layout layout;
};

const LayoutCase kLayouts[] = {
    {"Classic", Layout::Classic},
    {"Compressed", Layout::Compressed},
    {"Linearized", Layout::Linearized},
    {"Incremental", Layout::Incremental},
};

class Layouts : public testing::TestWithParam<LayoutCase> {
protected:
    /// Saves the document, which was opened from `source`, in the layout of the case.
    std::string Save(CPDFDocument& document, const std::string& source) {
        const Layout layout = GetParam().layout;
        // Both switches are set on each call, so nothing depends on what the document's format
        // held before. A linearised file is written compressed too, and an incremental save has
        // both off.
        document.GetFormat().SetCompress(layout == Layout::Compressed || layout == Layout::Linearized);
        document.GetFormat().SetLinearize(layout == Layout::Linearized);
        CMemoryStream output;
        if (layout != Layout::Incremental) {
            document.SaveDocument(output, nullptr, FileKind::Pdf);
            return TextOf(output);
        }
        // The output holds the source followed by the update, so it can be checked as a whole file
        // like the others. The source must be the very bytes that the document was opened from.
        CMemoryStream input(ToBytes(source));
        // EXPECT is used because ASSERT returns without a value, which a function with a result
        // cannot do.
        EXPECT_EQ(document.SaveIncremental(input, output, nullptr, true), IncrementalResult::Saved);
        return TextOf(output);
    }

    ScratchFolder folder;
};

// The removed page, the new rotation and the untouched text are looked for in the written file,
// once for each layout. TrackChanges is there for the incremental layout, which writes only what
// changed.
TEST_P(Layouts, WhatIsWrittenPassesQpdfAndKeepsTheChanges) {
    const std::string source = PdfBuilder::Pages(3).Build();
    auto document = OpenDocument(source, OpenFlag::OnDemand | OpenFlag::TrackChanges);
    document->GetPageAt(1)->SetKey("Rotate", document->New<CPDFNumber>(90));
    ASSERT_TRUE(document->RemovePageAt(2));
    folder.Write("out.pdf", Save(*document, source));

    // The hint tables of a linearised file are empty, which --check would report.
    const bool linearized = GetParam().layout == Layout::Linearized;
    const CommandResult check =
        folder.Run(linearized ? "qpdf --stream-data=uncompress out.pdf plain.pdf" : "qpdf --check out.pdf");
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_EQ(folder.Output("qpdf --show-npages out.pdf"), "2\n");
    EXPECT_EQ(RotationOf(folder, "out.pdf", 2), "90");
    EXPECT_NE(folder.Output("pdftotext out.pdf -").find("Page 2"), std::string::npos);
    // The linearization dictionary must lie within the first 1024 bytes, so the name is searched
    // there and must be absent in the other layouts.
    EXPECT_EQ(folder.Read("out.pdf").substr(0, 1024).find("/Linearized") != std::string::npos, linearized);
}

TEST_P(Layouts, ASecondSaveWritesTheSameAsTheFirst) {
    const std::string source = PdfBuilder::Pages(2).Build();
    auto document = OpenDocument(source, OpenFlag::OnDemand | OpenFlag::TrackChanges);
    document->GetPageAt(0)->SetKey("Rotate", document->New<CPDFNumber>(180));
    // Each save stamps the time of modification, to the second, and compressed layouts deflate it with the rest,
    // so two saves in different seconds may differ in size. A pair that fell in one second is compared.
    const auto modified = [&] { return document->GetInfoDictionary(false)->GetText("ModDate"); };
    constexpr int kPairs = 5;
    bool compared = false;
    for (int pair = 0; pair < kPairs && !compared; ++pair) {
        const std::string first = Save(*document, source);
        const std::wstring firstModified = modified();
        // For the incremental layout this also shows that an update starts from the source again
        // and does not stack on the one before.
        const std::string second = Save(*document, source);
        // A pair that straddles the turn of a second is no failure; another is tried, up to five.
        if (modified() != firstModified) continue;
        EXPECT_EQ(first, second);
        compared = true;
    }
    // Without this, a run in which no pair could be compared would pass without having tested
    // anything.
    EXPECT_TRUE(compared) << "no two saves fell in one second";
    EXPECT_EQ(document->GetPageCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(All, Layouts, testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveFailure, AWriteErrorIsAFailureAndTheDocumentCanBeSavedAgain) {
    auto document = OpenDocument(PdfBuilder::Pages(2));
    // The budget is how many bytes the stream takes before it fails, so the save breaks off at the
    // first byte, after ten, and further in. The same document then has to give a whole file,
    // which shows that a broken save leaves no half-done state in it.
    for (const size_t budget : {0, 10, 300}) {
        FailingStream target(budget);
        EXPECT_THROW(document->SaveDocument(target, nullptr, FileKind::Pdf), StreamError) << budget;
    }
    CMemoryStream output;
    document->SaveDocument(output, nullptr, FileKind::Pdf);
    ScratchFolder folder;
    folder.Write("out.pdf", TextOf(output));
    EXPECT_EQ(folder.Output("qpdf --show-npages out.pdf"), "2\n");
}

TEST(SaveFailure, AFailedUpdateInPlaceIsCutBackToTheOldLength) {
    const std::string source = PdfBuilder::Pages(2).Build();
    auto document = OpenDocument(source, OpenFlag::OnDemand | OpenFlag::TrackChanges);
    document->GetPageAt(0)->SetKey("Rotate", document->New<CPDFNumber>(90));
    // Room for the source and 20 bytes more: the source goes in whole and the update fails shortly
    // after it begins.
    FailingStream file(source.size() + 20);
    file.WriteBytes(ToBytes(source));
    // The stream is source and target at once, as when a file is updated in place. The error still
    // reaches the caller, but the partial update has been cut off by then.
    EXPECT_THROW(document->SaveIncremental(file, file, nullptr, true), StreamError);
    EXPECT_EQ(TextOf(file), source);
}

TEST(SaveFailure, AFileAtTheTargetStaysAsItWas) {
    ScratchFolder folder;
    const std::wstring target = folder.Write("target.pdf", "what was there");
    auto document = OpenDocument(PdfBuilder::Pages(1));
    // A progress that cancels at once ends the save at its first step.
    struct Cancelling final : IProgress {
        void SetProgress(double) override {}
        bool IsCancelled() override { return true; }
    } cancelling;
    document->GetFormat().SetVersion(PDFQUORVEL::kVersion1_7);
    EXPECT_FALSE(document->SaveToFile((folder.Path("missing") + L"\\out.pdf").c_str(), nullptr));
    // Both the cancelled progress and the read-only target stand against this save. The attribute
    // is taken off again afterwards, as a read-only file cannot be deleted with the folder.
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(document->SaveToFile(target.c_str(), &cancelling));
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(folder.Read("target.pdf"), "what was there");
}

TEST(SaveProgress, PreparationReportsEachPageItHasDone) {
    struct Recording final : IProgress {
        // A set drops order and repeats, so reports between the expected ones do no harm. The
        // lookup compares doubles exactly, which works because steps of 2.5 have an exact binary
        // form.
        void SetProgress(double percent) override { reports.insert(percent); }
        bool IsCancelled() override { return false; }
        std::set<double> reports;
    } recording;
    // Preparation takes up the first tenth of the scale, so with four pages each one adds 10 / 4 =
    // 2.5.
    auto document = OpenDocument(PdfBuilder::Pages(4));
    CMemoryStream output;
    document->SaveDocument(output, &recording, FileKind::Pdf);
    for (const double percent : {0.0, 2.5, 5.0, 7.5, 10.0, 100.0})
        EXPECT_TRUE(recording.reports.contains(percent)) << percent;
}

// A round starts from the file that the round before it wrote, so the second and third open a file
// that was saved compressed onto itself.
TEST(SaveOntoSource, AFullSaveOntoTheOpenedFileSucceedsAndCanBeUpdatedLater) {
    ScratchFolder folder;
    const std::wstring path = folder.Write("doc.pdf", PdfBuilder::Pages(3).Build());
    for (const OpenFlag flags : {OpenFlag::TrackChanges | OpenFlag::ReadInPlace | OpenFlag::OnDemand,
                                 OpenFlag::TrackChanges | OpenFlag::ReadInPlace, OpenFlag::OnDemand}) {
        CPDFDocument document;
        ASSERT_EQ(document.OpenFile(path.c_str(), nullptr, nullptr, flags), OpenResult::Opened);
        document.GetPageAt(0)->SetKey("Rotate", document.New<CPDFNumber>(90));
        document.GetFormat().SetCompress(true);
        ASSERT_TRUE(document.SaveToFile(path.c_str(), nullptr));
        EXPECT_EQ(folder.Output("qpdf --show-npages doc.pdf"), "3\n");
        EXPECT_NE(folder.Output("pdftotext doc.pdf -").find("Page 3"), std::string::npos);
        // The document still has all of itself.
        EXPECT_TRUE(document.SaveToFile(folder.Path("again.pdf").c_str(), nullptr));
        // Objects may still have to be read after the first save has replaced the file, so this
        // second save would lose pages if the document had lost its source.
        EXPECT_EQ(folder.Output("qpdf --show-npages again.pdf"), "3\n");
    }
}

TEST(SaveOntoSource, ALinkToTheOpenedFileIsFollowedAndNothingIsLeftBehind) {
    ScratchFolder folder;
    const std::wstring path = folder.Write("doc.pdf", PdfBuilder::Pages(2).Build());
    folder.Run("ln -s doc.pdf link.pdf");
    // The folder is emptied through the system's calls, which cannot take a link away once its file is gone.
    const ScopeExit unlink([&] { folder.Run("rm link.pdf"); });
    // Saving to the link must replace the file it points to and leave the link a link; saving to
    // the file is the counterpart by the direct path. After the first, each combination opens the
    // result of the one before it.
    for (const OpenFlag flags : {OpenFlag::ReadInPlace, OpenFlag::None}) {
        for (const char* target : {"link.pdf", "doc.pdf"}) {
            CPDFDocument document;
            ASSERT_EQ(document.OpenFile(path.c_str(), nullptr, nullptr, flags), OpenResult::Opened);
            ASSERT_TRUE(document.SaveToFile(folder.Path(target).c_str(), nullptr)) << target;
            // The document lets go of its files before the folder is listed. The expected text is
            // the two names, then the link's target from readlink, then the page count; a leftover
            // temporary file would add a line.
            document.Clear();
            // The folder's own files, which record the commands run in it, start with "_".
            EXPECT_EQ(folder.Output("ls -A | grep -v '^_'; readlink link.pdf; qpdf --show-npages doc.pdf"),
                      "doc.pdf\nlink.pdf\ndoc.pdf\n2\n")
                << target;
        }
    }
}

TEST(SaveOntoSource, AnIncrementalUpdateInPlaceAppendsToTheFile) {
    ScratchFolder folder;
    const std::string source = PdfBuilder::Pages(2).Build();
    const std::wstring path = folder.Write("doc.pdf", source);
    CPDFDocument document;
    // A plain open holds the file for reading; the open for update must still get it for writing.
    ASSERT_EQ(document.OpenFile(path.c_str(), nullptr, nullptr, OpenFlag::ReadInPlace), OpenResult::Opened);
    ASSERT_EQ(document.OpenFile(path.c_str(), nullptr, nullptr,
                                OpenFlag::TrackChanges | OpenFlag::ReadInPlace | OpenFlag::OnDemand),
              OpenResult::Opened);
    document.GetPageAt(1)->SetKey("Rotate", document.New<CPDFNumber>(270));
    ASSERT_EQ(document.SaveIncrementalToFile(nullptr, nullptr, nullptr), IncrementalResult::Saved);
    document.Clear();
    const std::string updated = folder.Read("doc.pdf");
    // The update only adds to the end, so the old bytes must still stand unchanged at the front.
    EXPECT_EQ(updated.substr(0, source.size()), source);
    EXPECT_EQ(RotationOf(folder, "doc.pdf", 2), "270");
    EXPECT_EQ(folder.Output("qpdf --check doc.pdf").find("WARNING"), std::string::npos);
}

TEST(SharedSource, DocumentsSavedFromSeveralThreadsAtOnceAreAllWrittenBesideOneAnother) {
    ScratchFolder folder;
    const std::wstring path = folder.Write("doc.pdf", PdfBuilder::Pages(3).Build());
    constexpr int kThreads = 8;
    std::vector<std::unique_ptr<CPDFDocument>> documents;
    for (int index = 0; index < kThreads; ++index) {
        auto& document = documents.emplace_back(std::make_unique<CPDFDocument>());
        ASSERT_EQ(document->OpenFile(path.c_str(), nullptr, nullptr, OpenFlag::ReadInPlace), OpenResult::Opened);
    }
    // An int for each thread, not vector<bool>: that packs its elements into shared words, so
    // threads writing neighbouring ones would race.
    std::vector<int> saved(kThreads, 0);
    {
        // A jthread joins when it is destroyed, so the end of this scope waits for the saves
        // before the results are read.
        std::vector<std::jthread> threads;
        for (int index = 0; index < kThreads; ++index) {
            // index is captured by value, since the loop changes it while threads are already
            // running. A thread uses only its own document and its own element of saved.
            threads.emplace_back([&, index] {
                const std::wstring target = folder.Path("copy" + std::to_string(index) + ".pdf");
                saved[index] = documents[index]->SaveToFile(target.c_str(), nullptr);
            });
        }
    }
    EXPECT_EQ(saved, std::vector<int>(kThreads, 1));
    // The documents are gone before the listing, which expects the eight copies and the source, 9
    // files, and no temporary ones.
    documents.clear();
    // The folder's own files, which record the commands run in it, start with "_".
    EXPECT_EQ(folder.Output("ls -A | grep -v '^_' | wc -l"), std::to_string(kThreads + 1) + "\n");
    for (int index = 0; index < kThreads; ++index) {
        EXPECT_EQ(folder.Output("qpdf --show-npages copy" + std::to_string(index) + ".pdf"), "3\n");
    }
}

/// The data of a stream as text.
std::string DataOf(CPDFStream* stream) {
    if (!stream) return "(none)";
    const ByteSpan data = stream->GetData();
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// PDF 1.6 brought the watermark annotation, so a save for 1.5 has to draw the marks into the page,
// while one for 1.6 keeps both as annotations and does not turn the contents into an array.
TEST(Watermarks, BecomePageContentInFilesBeforeVersion1_6AndLeaveThePageAsItWas) {
    const std::string source = PdfBuilder::OnePage("0 0 9 9 re f", "", "/MediaBox [0 0 612 792] /Annots [5 0 R 7 0 R]")
                                   .Object(5,
                                           "<< /Type /Annot /Subtype /Watermark /Rect [100 100 200 150] "
                                           "/AP << /N 6 0 R >> >>")
                                   .Stream(6, "/BBox [0 0 50 25]", "0 0 50 25 re f")
                                   .Object(7,
                                           "<< /Type /Annot /Subtype /Watermark /Rect [0 0 100 100] "
                                           "/FixedPrint << /Type /FixedPrint /H 0.5 /V 0.25 >> /AP << /N 8 0 R >> >>")
                                   .Stream(8, "/BBox [10 10 60 60]", "10 10 50 50 re f")
                                   .Build();
    for (const uint32_t version : {PDFQUORVEL::kVersion1_5, PDFQUORVEL::kVersion1_6}) {
        auto document = OpenDocument(source);
        document->GetFormat().SetVersion(version);
        CMemoryStream output;
        document->SaveDocument(output, nullptr, FileKind::Pdf);

        auto saved = OpenDocument(TextOf(output));
        CPDFPage* page = saved->GetPageAt(0);
        const CPDFArray* contents = page->GetArray("Contents");
        const CPDFArray* annotations = page->GetArray("Annots");
        if (version == PDFQUORVEL::kVersion1_6) {
            EXPECT_FALSE(contents);
            EXPECT_EQ(annotations ? annotations->GetCount() : 0u, 2u);
            continue;
        }
        ASSERT_TRUE(contents);
        // The page's own content now stands between a stream that saves the graphics state and an
        // overlay that starts by restoring it, so nothing the page sets can shift or colour the
        // marks. The overlay's leading newline keeps its first operator apart from the stream
        // before it.
        ASSERT_EQ(contents->GetCount(), 3u);
        EXPECT_EQ(DataOf(contents->GetStream(0)), "q\n");
        EXPECT_EQ(DataOf(contents->GetStream(1)), "0 0 9 9 re f");
        // A box is scaled by the rectangle's size over its own, 100 / 50 = 2, then moved so that
        // its corner meets the rectangle's. For the second mark that shift is 0 - 2 * 10 = -20, as
        // its box starts at 10. Its fixed place comes first: 0.5 * 612 = 306 and 0.25 * 792 = 198.
        // The pattern also catches the names under which the appearances were added.
        const std::string overlay = DataOf(contents->GetStream(2));
        // The first mark's box of 50 by 25 fills its rectangle of 100 by 50; the second is first moved to its fixed
        // place, half the page's width and a quarter of its height from the corner.
        const std::regex drawing(
            "\nQ\nq\n2 0 0 2 100 100 cm\n/(\\w+) Do\nQ\nq\n1 0 0 1 306 198 cm\n2 0 0 2 -20 -20 cm\n/(\\w+) Do\nQ");
        std::smatch names;
        ASSERT_TRUE(std::regex_match(overlay, names, drawing)) << overlay;
        const CPDFDictionary* xobjects = page->GetResourceCategory(ResourceCategory::XObject, false);
        ASSERT_TRUE(xobjects);
        EXPECT_EQ(DataOf(xobjects->GetStream(names[1].str())), "0 0 50 25 re f");
        // The source's appearance streams are given no /Subtype, which Do needs to draw them as
        // forms, so the save has to add it.
        EXPECT_EQ(xobjects->GetStream(names[2].str())->GetDictionary().GetNameOr("Subtype"), "Form");
        EXPECT_EQ(annotations ? annotations->GetCount() : 0u, 0u);

        // The document that was saved keeps its own content and names no appearance among its resources.
        CPDFPage* kept = document->GetPageAt(0);
        // What the save put in is taken out again: the array holds the page's stream alone,
        // without the q and the overlay.
        const CPDFArray* keptContents = kept->GetArray("Contents");
        ASSERT_TRUE(keptContents);
        ASSERT_EQ(keptContents->GetCount(), 1u);
        EXPECT_EQ(DataOf(keptContents->GetStream(0)), "0 0 9 9 re f");
        const CPDFDictionary* keptXObjects = kept->GetResourceCategory(ResourceCategory::XObject, false);
        EXPECT_EQ(keptXObjects ? keptXObjects->GetCount() : 0u, 0u);
        EXPECT_EQ(kept->GetArray("Annots")->GetCount(), 2u);
    }
}

// Dropping the form takes away the widget and /AcroForm, yet the widget's appearance, object 6, is
// still written. The link beside it shows that other annotations are not touched.
TEST(WithoutTheForm, WidgetsAreLeftOutButWhatTheyReachIsWritten) {
    const std::string source =
        PdfBuilder::OnePage("", "", "/MediaBox [0 0 612 792] /Annots [5 0 R 7 0 R]", "/AcroForm 8 0 R")
            .Object(5, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (press) /Rect [0 0 50 20] /AP << /N 6 0 R >> >>")
            .Stream(6, "/BBox [0 0 50 20]", "0 0 50 20 re f % the widget's look")
            .Object(7, "<< /Type /Annot /Subtype /Link /Rect [60 0 90 20] /Border [0 0 0] >>")
            .Object(8, "<< /Fields [5 0 R] >>")
            .Build();
    auto document = OpenDocument(source);
    document->GetSettings().keepAcroForm = false;
    CMemoryStream output;
    document->SaveDocument(output, nullptr, FileKind::Pdf);
    const std::string saved = TextOf(output);

    EXPECT_EQ(saved.find("/Widget"), std::string::npos);
    EXPECT_EQ(saved.find("/AcroForm"), std::string::npos);
    ScratchFolder folder;
    folder.Write("out.pdf", saved);
    // qpdf lists every object of the table, reached or not, with its decoded data in Base64.
    const std::string objects =
        folder.Output("qpdf --json=2 --json-stream-data=inline --decode-level=generalized out.pdf");
    EXPECT_NE(objects.find("MCAwIDUwIDIwIHJlIGYgJSB0aGUgd2lkZ2V0J3MgbG9vaw=="), std::string::npos)
        << "the widget's look";
    auto reopened = OpenDocument(saved);
    const CPDFArray* annotations = reopened->GetPageAt(0)->GetArray("Annots");
    ASSERT_TRUE(annotations);
    ASSERT_EQ(annotations->GetCount(), 1u);
    EXPECT_EQ(annotations->GetDictionary(0)->GetNameOr("Subtype"), "Link");
}

TEST(NewObjects, ObjectsMadeWhileSavingGetNumbersOfTheirOwn) {
    // Thumbnails and labels are made during the save, after the objects were numbered.
    auto document = OpenDocument(PdfBuilder::Pages(3));
    PageLabel label;
    label.style = PageNumberStyle::UpperRoman;
    document->SetPageLabelRange(0, 2, label);
    CMemoryStream output;
    document->SaveDocument(output, nullptr, FileKind::Pdf);
    ScratchFolder folder;
    folder.Write("out.pdf", TextOf(output));
    // Two objects sharing a number would make the check warn or lose one of them. In the label
    // listing below, /R is the upper-case Roman style.
    EXPECT_EQ(folder.Output("qpdf --check out.pdf").find("WARNING"), std::string::npos);
    EXPECT_NE(folder.Output("qpdf --json --json-key=pagelabels out.pdf").find("/R"), std::string::npos);
}

TEST(Thumbnails, APageWhoseThumbnailCannotBeDrawnAnewKeepsTheOneItHadAndTheSaveGoesOn) {
    const Win::GdiPlusSession gdiPlus;
    // The old thumbnail is one grey pixel whose byte is the letter A, so it can be told from a new
    // one at the end of the test.
    auto document = OpenDocument(PdfBuilder::OnePage("0 0 9 9 re f", "", "/Thumb 5 0 R")
                                     .Stream(5, "/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "A"));
    // No pixels can be had for a thumbnail of that size.
    document->SetThumbnailRange(0, 0, {true, 100000, 100000});
    CMemoryStream output;
    document->SaveDocument(output, nullptr, FileKind::Pdf);
    const auto saved = OpenDocument(TextOf(output));
    CPDFStream* const thumbnail = saved->GetPageAt(0)->GetStream("Thumb");
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(DataOf(thumbnail), "A");
}

TEST(Thumbnails, ASaveDrawsEveryThumbnailAndKeepsOnlyTheContentThatWasInUseBefore) {
    const Win::GdiPlusSession gdiPlus;
    auto document = OpenDocument(PdfBuilder::Pages(2));
    document->SetThumbnailRange(0, 1, {true, 20, 20});
    // Both pointers belong to the document and are asked for their state after the save. Only the
    // second page's content is read in advance, which makes it the one in use.
    CPDFPage* const drawnOnly = document->GetPageAt(0);
    CPDFPage* const inUse = document->GetPageAt(1);
    ASSERT_TRUE(inUse->LoadContent());
    CMemoryStream output;
    document->SaveDocument(output, nullptr, FileKind::Pdf);

    // Drawing for the thumbnail read the first page's content, which nothing holds afterwards.
    EXPECT_FALSE(drawnOnly->IsContentLoaded());
    EXPECT_FALSE(drawnOnly->HasContentObject());
    EXPECT_TRUE(inUse->IsContentLoaded());
    const auto saved = OpenDocument(TextOf(output));
    for (size_t index = 0; index < 2; ++index) {
        const CPDFStream* const thumbnail = saved->GetPageAt(index)->GetStream("Thumb");
        ASSERT_TRUE(thumbnail) << index;
        EXPECT_EQ(thumbnail->GetDictionary().GetIntOr("Width"), 20) << index;
    }
    // Drawn again, the page reads its content anew.
    EXPECT_TRUE(drawnOnly->LoadContent());
}

TEST(Thumbnails, ASaveKeepsNoFormsOrBitmapsOfTheDrawingButWhatWasInUseBefore) {
    const Win::GdiPlusSession gdiPlus;
    // The form Fm draws the form Inner; Kept was read before the save.
    auto document = OpenDocument(
        PdfBuilder::OnePage("/Fm Do /Kept Do", "/XObject << /Fm 5 0 R /Kept 6 0 R >>")
            .Stream(5, "/Subtype /Form /BBox [0 0 9 9] /Resources << /XObject << /Inner 7 0 R >> >>", "/Inner Do")
            .Stream(6, "/Subtype /Form /BBox [0 0 9 9]", "0 0 5 5 re f")
            .Stream(7, "/Subtype /Form /BBox [0 0 9 9]", "0 0 9 9 re f"));
    document->SetThumbnailRange(0, 0, {true, 20, 20});
    CPDFPage* const page = document->GetPageAt(0);
    const auto formOf = [](IPDFDrawable& drawable, std::string_view name) {
        return StreamDrawable::OfForm(drawable.GetResource(ResourceCategory::XObject, name));
    };
    // These pointers are used again after the saves, so a save may drop the content that a
    // drawable has read but not the drawable itself.
    StreamDrawable* const outer = formOf(*page, "Fm");
    StreamDrawable* const kept = formOf(*page, "Kept");
    ASSERT_TRUE(outer && kept);
    // Inner is named only in the resources of Fm, so the save has to release nested forms as well
    // as those of the page.
    StreamDrawable* const inner = formOf(*outer, "Inner");
    ASSERT_TRUE(inner);
    ASSERT_TRUE(kept->LoadContent());

    // The second round gives the page a thumbnail bitmap before the save, which then has to keep
    // it; in the first round the save must leave none behind.
    for (const bool bitmapBefore : {false, true}) {
        SCOPED_TRACE(bitmapBefore ? "the page kept a thumbnail bitmap" : "no bitmap before");
        if (bitmapBefore) {
            ASSERT_TRUE(page->GetThumbnail(false));
        }
        CMemoryStream output;
        document->SaveDocument(output, nullptr, FileKind::Pdf);

        EXPECT_FALSE(outer->IsContentLoaded());
        EXPECT_FALSE(inner->IsContentLoaded());
        EXPECT_TRUE(kept->IsContentLoaded());
        EXPECT_EQ(page->HasThumbnail(), bitmapBefore);
        const auto saved = OpenDocument(TextOf(output));
        const CPDFStream* const thumbnail = saved->GetPageAt(0)->GetStream("Thumb");
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->GetDictionary().GetIntOr("Width"), 20);
    }
    // Drawn again, the forms read their content anew.
    EXPECT_TRUE(outer->LoadContent());
    EXPECT_EQ(outer->GetContent()->GetOperatorList().size(), 1U);
}

TEST(Thumbnails, FormsOnceDrawnAreWrittenFromTheirOperatorsAtEverySave) {
    const Win::GdiPlusSession gdiPlus;
    // Fm is drawn only for the thumbnail, Read is read before the save and Unread never; Odd's filter is unknown.
    PdfBuilder file =
        PdfBuilder::OnePage("/Fm Do /Odd Do", "/XObject << /Fm 5 0 R /Read 6 0 R /Unread 7 0 R /Odd 8 0 R >>");
    // The repeated blanks are the mark to look for: writing a form from its operators leaves
    // single blanks, while copying its bytes keeps them. The leading number tells the forms apart,
    // from 0 for object 5 to 3 for object 8.
    for (const int number : {5, 6, 7, 8}) {
        const std::string offset = std::to_string(number - 5);
        file.Stream(number,
                    number == 8 ? "/Subtype /Form /BBox [0 0 9 9] /Filter /Unknown" : "/Subtype /Form /BBox [0 0 9 9]",
                    offset + "  " + offset + " 5 5   re f");
    }
    auto document = OpenDocument(file);
    document->SetThumbnailRange(0, 0, {true, 20, 20});
    CPDFPage* const page = document->GetPageAt(0);
    StreamDrawable* const read = StreamDrawable::OfForm(page->GetResource(ResourceCategory::XObject, "Read"));
    ASSERT_TRUE(read && read->LoadContent());

    // A save lets go of content it read for the drawing, so the second round shows that Fm is
    // again written from operators and does not fall back to its old bytes.
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        CMemoryStream output;
        document->SaveDocument(output, nullptr, FileKind::Pdf);
        const auto saved = OpenDocument(TextOf(output));
        const CPDFDictionary* const forms = saved->GetPageAt(0)->GetDictionary("Resources")->GetDictionary("XObject");
        ASSERT_TRUE(forms);
        const auto savedForm = [&](std::string_view name) {
            CPDFStream* const form = forms->GetStream(name);
            const std::optional<DecodedData> data = form->GetDecodedData();
            return std::pair(std::string(form->GetDictionary().GetNameOr("Filter")),
                             data ? std::string(AsText(data->GetBytes())) : "");
        };
        EXPECT_EQ(savedForm("Fm").first, "FlateDecode");
        EXPECT_EQ(savedForm("Fm").second.find("  "), std::string::npos) << savedForm("Fm").second;
        EXPECT_EQ(savedForm("Read").first, "FlateDecode");
        EXPECT_EQ(savedForm("Read").second.find("  "), std::string::npos) << savedForm("Read").second;
        EXPECT_EQ(savedForm("Unread"), std::pair(std::string(), std::string("2  2 5 5   re f")));
        // Data that cannot be decoded gives no operators to write.
        EXPECT_EQ(forms->GetStream("Odd")->GetDictionary().GetNameOr("Filter"), "Unknown");
        EXPECT_EQ(AsText(forms->GetStream("Odd")->GetStoredData()), "3  3 5 5   re f");
    }
}

// The first five forms cannot be held whole by their operators: an unknown operator, one between
// BX and EX, a re with three operands in place of four, an inline image without data, and a string
// that is never closed. They have to come back byte for byte. The last is rewritten, which turns
// its repeated blanks into single ones, so its text must differ.
TEST(Thumbnails, FormsWhoseOperatorsLeaveSomethingOfTheirTextOutKeepTheirBytes) {
    const Win::GdiPlusSession gdiPlus;
    // Each form is read before the save, as a drawing reads it; only the last is held whole by its operators.
    const std::pair<std::string_view, bool> cases[] = {
        {"0 0 5 5 re f 7 zz 1 1 m 2 2 l S", false}, {"BX 1 2 later EX 0 0 5 5 re f", false}, {"0 0 5 re f", false},
        {"BI /W 1 /H 1 /BPC 8 /CS /G ID", false},   {"0 0 5 5 re f (never closed", false},   {"0  0 5 5   re f", true},
    };
    std::string forms;
    for (size_t i = 0; i < std::size(cases); ++i)
        forms += " /F" + std::to_string(i) + " " + std::to_string(i + 5) + " 0 R";
    PdfBuilder file = PdfBuilder::OnePage("", "/XObject <<" + forms + " >>");
    for (size_t i = 0; i < std::size(cases); ++i)
        file.Stream(static_cast<int>(i + 5), "/Subtype /Form /BBox [0 0 9 9]", std::string(cases[i].first));
    auto document = OpenDocument(file);
    CPDFPage* const page = document->GetPageAt(0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "F" + std::to_string(i);
        ASSERT_TRUE(StreamDrawable::OfForm(page->GetResource(ResourceCategory::XObject, name))->LoadContent());
    }

    CMemoryStream output;
    document->SaveDocument(output, nullptr, FileKind::Pdf);
    const auto saved = OpenDocument(TextOf(output));
    const CPDFDictionary* const written = saved->GetPageAt(0)->GetDictionary("Resources")->GetDictionary("XObject");
    ASSERT_TRUE(written);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& [text, whole] = cases[i];
        CPDFStream* const form = written->GetStream("F" + std::to_string(i));
        ASSERT_TRUE(form) << text;
        const std::optional<DecodedData> data = form->GetDecodedData();
        ASSERT_TRUE(data) << text;
        EXPECT_EQ(AsText(data->GetBytes()) == text, !whole) << text;
    }
}

/// The number after `key` in the text, or -1.
int64_t NumberAfter(const std::string& text, const std::string& key) {
    // The key goes into the regular expression as it stands, so callers can pass a pattern. Digits
    // must follow it directly or after blanks, which is why /L finds the length and not
    // /Linearized.
    std::smatch match;
    return std::regex_search(text, match, std::regex(key + " *([0-9]+)")) ? std::stoll(match[1].str()) : -1;
}

TEST(Linearized, TheFirstSectionHoldsThePageTheDocumentOpensOnWithoutItsContents) {
    // Page 3 (object 10, its content 11) is where the document opens.
    auto document = OpenDocument(PdfBuilder::Pages(5, "/OpenAction [10 0 R /Fit]"));
    for (const bool useStreams : {false, true}) {
        SCOPED_TRACE(useStreams ? "with object streams" : "classic");
        document->GetFormat().SetCompress(useStreams);
        document->GetFormat().SetLinearize(true);
        CMemoryStream output;
        document->SaveDocument(output, nullptr, FileKind::Pdf);
        const std::string file = TextOf(output);
        ScratchFolder folder;
        folder.Write("out.pdf", file);

        // The first object of a linearised file holds its parameters: /L is the file's length, /P
        // the index of the page shown first, /N the number of pages, /O that page's object and /E
        // where its section ends.
        const std::string parameters = file.substr(0, file.find("endobj"));
        EXPECT_EQ(NumberAfter(parameters, "/L"), static_cast<int64_t>(file.size()));
        EXPECT_EQ(NumberAfter(parameters, "/P"), 3);
        EXPECT_EQ(NumberAfter(parameters, "/N"), 5);
        const int64_t firstPageEnd = NumberAfter(parameters, "/E");

        // Each page with its content: "page 4: 12 0 R", "  content:" and "    13 0 R" on lines of their own.
        const std::string pages = folder.Output("qpdf --show-pages out.pdf");
        // Maps a page's index to the numbers of its page object and its content in the written
        // file. qpdf counts pages from 1, hence the - 1 below.
        std::map<int, std::pair<int64_t, int64_t>> numbers;
        const std::regex pagePattern("page ([0-9]+): ([0-9]+) 0 R\n *content:\n *([0-9]+) 0 R");
        for (std::sregex_iterator it(pages.begin(), pages.end(), pagePattern), end; it != end; ++it) {
            numbers[std::stoi((*it)[1].str()) - 1] = {std::stoll((*it)[2].str()), std::stoll((*it)[3].str())};
        }
        ASSERT_EQ(numbers.size(), 5u) << pages;
        EXPECT_EQ(NumberAfter(parameters, "/O"), numbers[3].first);
        // The width of 203 shows that /O names the right page, whatever object number it was
        // given.
        EXPECT_NE(folder.Output("qpdf --show-object=" + std::to_string(numbers[3].first) + " out.pdf")
                      .find("/MediaBox [ 0 0 203 "),
                  std::string::npos);

        const std::string xref = folder.Output("qpdf --show-xref out.pdf");
        // An object inside an object stream has no offset of its own, so this gives -1 for it. The
        // start-of-line part keeps 10/0 from being found within 110/0.
        const auto offsetOf = [&](int64_t number) {
            return NumberAfter(xref, "(?:^|\\n)" + std::to_string(number) + "/0: uncompressed; offset =");
        };
        // The page and the catalog must lie before /E and outside object streams, even when these
        // are in use.
        for (const int64_t firstPageObject : {numbers[3].first, NumberAfter(file, "/Root")}) {
            const int64_t offset = offsetOf(firstPageObject);
            EXPECT_TRUE(offset > 0 && offset < firstPageEnd) << firstPageObject << " at " << offset;
        }
        // What lies in an object stream lies in one and the same.
        std::set<std::string> objectStreams;
        const std::regex memberPattern("compressed; stream = ([0-9]+)");
        for (std::sregex_iterator it(xref.begin(), xref.end(), memberPattern), end; it != end; ++it) {
            objectStreams.insert((*it)[1].str());
        }
        EXPECT_EQ(objectStreams.size(), useStreams ? 1u : 0u);
        // The opened page's content lies behind the first section, as do the page object and the
        // content of page 0.
        for (const int64_t mainObject : {numbers[0].first, numbers[3].second, numbers[0].second}) {
            EXPECT_GT(offsetOf(mainObject), firstPageEnd) << mainObject;
        }
        if (!useStreams) {
            // The last trailer names only the size and the file's identifier.
            const std::string last = file.substr(file.rfind("trailer"));
            EXPECT_TRUE(
                std::regex_search(last, std::regex("^trailer\\n<</Size [0-9]+(/ID\\[<[0-9A-F]+><[0-9A-F]+>\\])?>>")))
                << last;
        }
        EXPECT_EQ(folder.Run("qpdf --stream-data=uncompress out.pdf plain.pdf").exitCode, 0);
    }
}

}  // namespace
}  // namespace Testing

namespace Testing {
namespace {

/// The objects up to `highest` whose definitions an update of a `sourceSize` byte file replaced, as qpdf sees them.
std::set<int> RewrittenObjects(const ScratchFolder& folder, std::string_view name, size_t sourceSize, int highest) {
    // A definition is new when its offset is at or behind the end of the source: in a file updated
    // from 3000 bytes, one at 3100 is new and one at 900 is not. Numbers above highest are left
    // out, since those objects were added, not replaced.
    std::map<int, bool> isNew;
    std::vector<std::pair<int, int>> compressed;
    std::istringstream lines(folder.Output("qpdf --show-xref " + std::string(name)));
    std::string line;
    std::smatch match;
    const std::regex inFile("^([0-9]+)/0: uncompressed; offset = ([0-9]+)");
    const std::regex inStream("^([0-9]+)/0: compressed; stream = ([0-9]+)");
    while (std::getline(lines, line)) {
        if (std::regex_search(line, match, inFile)) {
            isNew[std::stoi(match[1])] = std::stoull(match[2]) >= sourceSize;
        } else if (std::regex_search(line, match, inStream)) {
            compressed.emplace_back(std::stoi(match[1]), std::stoi(match[2]));
        }
    }
    // An object in a stream is as new as the stream that holds it. This waits until the lines are
    // read, because the stream's own line may come after those of its members.
    for (const auto& [number, stream] : compressed)
        isNew[number] = isNew[stream];
    std::set<int> rewritten;
    for (const auto& [number, replaced] : isNew) {
        if (replaced && number <= highest) rewritten.insert(number);
    }
    return rewritten;
}

struct UpdateCase {
    const char* name;
    const char* qpdfArguments;
    bool changePage;
};

const UpdateCase kUpdates[] = {
    {"ClassicUntouched", "", false},
    {"ClassicChanged", "", true},
    {"StreamsUntouched", "--object-streams=generate", false},
    {"StreamsChanged", "--object-streams=generate", true},
};

class Incremental : public testing::TestWithParam<UpdateCase> {};

// Saving rewrites the catalog for its /Version, and adds /Info for the dates.
TEST_P(Incremental, AnUpdateInTheFormOfItsSourceHoldsOnlyWhatChanged) {
    ScratchFolder folder;
    folder.Write("plain.pdf", PdfBuilder::Pages(3).Build());
    folder.Output("qpdf --static-id " + std::string(GetParam().qpdfArguments) + " plain.pdf source.pdf");
    const std::string source = folder.Read("source.pdf");
    const bool usesStreams = source.find("/XRef") != std::string::npos;
    auto document = OpenDocument(source, OpenFlag::OnDemand | OpenFlag::TrackChanges);
    // Taken before the save, which adds objects with higher numbers.
    const int highest = static_cast<int>(document->GetXRefTable()->GetHighestObjectNumber());
    if (GetParam().changePage) document->GetPageAt(2)->SetKey("Rotate", document->New<CPDFNumber>(90));

    CMemoryStream input(ToBytes(source));
    CMemoryStream output;
    ASSERT_EQ(document->SaveIncremental(input, output, nullptr, true), IncrementalResult::Saved);
    const std::string updated = TextOf(output);
    ASSERT_EQ(updated.substr(0, source.size()), source);
    const std::string update = updated.substr(source.size());
    // The update must use the cross-reference form of its source, a stream or a table. The newline
    // before xref keeps startxref, which stands at the end of both forms, from matching.
    EXPECT_EQ(update.find("/Type/XRef") != std::string::npos, usesStreams);
    EXPECT_EQ(update.find("\nxref") == std::string::npos, usesStreams);

    folder.Write("updated.pdf", updated);
    EXPECT_EQ(folder.Run("qpdf --check updated.pdf").exitCode, 0);
    EXPECT_EQ(RotationOf(folder, "updated.pdf", 3), GetParam().changePage ? "90" : "0");
    // One object for the catalog, and a second when the page was rotated; anything more would mean
    // that unchanged objects were written again.
    EXPECT_EQ(RewrittenObjects(folder, "updated.pdf", source.size(), highest).size(), GetParam().changePage ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Sources, Incremental, testing::ValuesIn(kUpdates),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IncrementalSource, AChangedOneIsRefused) {
    const std::string source = PdfBuilder::Pages(2).Build();
    auto document = OpenDocument(source, OpenFlag::OnDemand | OpenFlag::TrackChanges);
    // A file of three pages, where the document was opened from one of two: the update's offsets
    // and objects would not fit it. The refusal comes as a result, not as an exception.
    CMemoryStream other(ToBytes(PdfBuilder::Pages(3).Build()));
    CMemoryStream output;
    EXPECT_EQ(document->SaveIncremental(other, output, nullptr, true), IncrementalResult::SourceChanged);
}

}  // namespace
}  // namespace Testing
