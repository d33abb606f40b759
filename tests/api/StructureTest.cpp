/*
 * Tests the parts of a document that hang from its catalog: named destinations, layers, embedded
 * files, scripts, metadata and XFA forms. Most tests start from a hand-written file, change it
 * through the interfaces and check what they then return. Where it matters what reached the file,
 * it is saved and read by Poppler or qpdf. Data passes in and out through streams that the tests
 * create and release themselves.
 */
#include <gmock/gmock.h>
#include <mvpdf/EmbFiles.h>
#include <mvpdf/LayerGroups.h>
#include <mvpdf/NamedDests.h>

#include "api/ApiFixtures.h"
#include "support/PdfBuilder.h"
#include "support/ScratchFolder.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;
using testing::HasSubstr;
using Testing::LibraryDocument;
using Testing::PdfBuilder;

TEST(NamedDests, NamesAreSortedByCodeUnitAndEditedInPlace) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(2,
                                    "/Names << /Dests << /Names [(A) [4 0 R /Fit] (a) [4 0 R /Fit] "
                                    "(b) [6 0 R /FitH 100] (\\376\\377\\004\\026) [6 0 R /Fit]] >> >>")
                      .Build());
    // The last name is UTF-16 with a byte order mark, the code unit 0x0416. Sorting by code unit
    // puts A (0x41) before a (0x61), b (0x62) and that one.
    INamedDests& dests = *document->GetNamedDests();
    ASSERT_EQ(dests.GetCount(), 4u);
    EXPECT_STREQ(dests.GetName(0), L"A");
    EXPECT_STREQ(dests.GetName(2), L"b");
    EXPECT_STREQ(dests.GetName(3), L"\u0416");
    EXPECT_EQ(CodeOf([&] { dests.GetName(4); }), kErrorOutOfRange);
    // The builder's second page is object 6, and pages count from 0.
    EXPECT_EQ(dests.GetDest(L"\u0416").page, 1);
    EXPECT_EQ(CodeOf([&] { dests.GetDest(L"missing"); }), kErrorInvalidUse);

    // B is new and goes between A and a, at index 1. The name b exists, so its destination is
    // replaced, and the count rises from 4 to 5 and not to 6.
    dests.SetDest(L"B", {.page = 0, .fitType = kFitPage, .zoom = 0, .rect = {}});
    dests.SetDest(L"b", {.page = 0, .fitType = kFitPage, .zoom = 0, .rect = {}});
    // Two pages have the indexes 0 and 1. The refused call must not leave the name c behind, which
    // the count below confirms.
    EXPECT_EQ(CodeOf([&] { dests.SetDest(L"c", {.page = 2, .fitType = kFitPage, .zoom = 0, .rect = {}}); }),
              kErrorInvalidUse);
    ASSERT_EQ(dests.GetCount(), 5u);
    EXPECT_STREQ(dests.GetName(1), L"B");
    // Removing a name that is not there does nothing and raises no error, so only A goes.
    dests.RemoveDest(L"missing");
    dests.RemoveDest(L"A");
    EXPECT_EQ(dests.GetCount(), 4u);

    const Testing::ScratchFolder folder;
    folder.Write("out.pdf", document.Save());
    const std::string listed = folder.Output("pdfinfo -dests out.pdf");
    // The two bytes are the UTF-8 form of U+0416.
    EXPECT_THAT(listed, HasSubstr("\"\xd0\x96\""));
    EXPECT_THAT(listed, HasSubstr("\"B\""));
    EXPECT_THAT(listed, testing::Not(HasSubstr("\"A\"")));
}

TEST(LayerGroups, AddSetAndRemove) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    ILayerGroups& groups = *document->GetLayerGroups();
    // Adding returns the index of the new group, and the flag becomes its visibility.
    EXPECT_EQ(groups.AddLayerGroup(L"\u5c64 one", true), 0u);
    EXPECT_EQ(groups.AddLayerGroup(L"two", false), 1u);
    // Stays in use through the calls below, so the group must remain the same object: the lookups
    // by index and by engine handle both lead back to it.
    ILayerGroup& second = *groups.GetLayerGroup(1);
    EXPECT_FALSE(second.IsVisible());
    second.SetVisible(true);
    EXPECT_TRUE(second.IsVisible());
    second.SetDesign(true);
    EXPECT_TRUE(second.IsDesign());
    EXPECT_STREQ(groups.GetLayerGroup(0)->GetName(), L"\u5c64 one");
    EXPECT_EQ(groups.IndexOf(&second), 1u);
    EXPECT_EQ(groups.GetLayerGroupOf(second.GetEngineGroup()), &second);
    EXPECT_EQ(CodeOf([&] { groups.GetLayerGroupOf(nullptr); }), kErrorBadHandle);
    EXPECT_EQ(CodeOf([&] { groups.GetLayerGroup(2); }), kErrorOutOfRange);

    // The group named two moves down to index 0, so an index kept from before would no longer fit.
    groups.RemoveLayerGroup(0, true);
    EXPECT_EQ(groups.GetCount(), 1u);
    const Testing::ScratchFolder folder;
    folder.Write("out.pdf", document.Save());
    // The qdf form is uncompressed, and without object streams the dictionaries stand in the file
    // as searchable text.
    folder.Run("qpdf --qdf --object-streams=disable out.pdf plain.pdf");
    const std::string plain = folder.Read("plain.pdf");
    EXPECT_THAT(plain, HasSubstr("/Name (two)"));
    EXPECT_THAT(plain, HasSubstr("/Intent /Design"));
    EXPECT_EQ(plain.find("one"), std::string::npos);
}

TEST(EmbeddedFiles, FilesAreAddedUnderFreeNamesAndReadByAnotherTool) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1, "/Names << /EmbeddedFiles << /Names [(F1) 20 0 R (F3) 22 0 R (X) 24 0 R] >> >>")
                      .Object(20, "<< /Type /Filespec /F (one.txt) /EF << /F 21 0 R >> >>")
                      .Stream(21, "/Type /EmbeddedFile /Params << /Size 3 >>", "one")
                      .Object(22, "<< /Type /Filespec /F (three.txt) /EF << /F 23 0 R >> >>")
                      .Stream(23, "/Type /EmbeddedFile", "three")
                      .Object(24, "<< /Type /Filespec /F (elsewhere.txt) >>")
                      .Build());
    IEmbFiles& files = *document->GetEmbeddedFiles();
    // The tree has three names, but X has no /EF and so no contents. It is left out of the list.
    ASSERT_EQ(files.GetCount(), 2u);
    EXPECT_STREQ(files.GetFile(0)->GetName(), L"one.txt");
    EXPECT_EQ(files.GetFile(0)->GetSize(), 3u);
    // Without /Params there is no date, which is returned as a year of 0 and not as an error.
    const SYSTEMTIME none = files.GetFile(1)->GetModDate();
    EXPECT_EQ(none.wYear, 0);

    // F2, the first free name, comes after the files already listed.
    const uint32_t added = files.AddFile();
    EXPECT_EQ(added, 2u);
    IEmbFile& file = *files.GetFile(added);
    EXPECT_STREQ(file.GetName(), L"");
    file.SetName(L"\u0444\u0430\u0439\u043b.txt");
    IStream* source = Testing::MemoryStream(std::string(1000, 'x'));
    // The source is released right after loading, so the file may not depend on it later.
    file.LoadFromStream(source);
    source->Release();
    EXPECT_EQ(file.GetSize(), 1000u);
    SYSTEMTIME today;
    GetLocalTime(&today);
    // Loading sets the modification date. Comparing the year alone keeps the test from depending
    // on the exact moment.
    EXPECT_EQ(file.GetModDate().wYear, today.wYear);
    EXPECT_EQ(files.IndexOf(&file), 2u);
    // Index 3 is past the end although the tree now has four names, since X still does not count.
    EXPECT_EQ(CodeOf([&] { files.GetFile(3); }), kErrorOutOfRange);

    IPortableCollection& portfolio = *document->GetPortableCollection();
    EXPECT_FALSE(portfolio.IsPortfolio());
    // Choosing a view is enough to turn the document into a portfolio.
    portfolio.SetView(kCollectionViewTile);
    EXPECT_TRUE(portfolio.IsPortfolio());
    EXPECT_EQ(portfolio.GetView(), kCollectionViewTile);
    portfolio.SetInitialFile(&file);
    EXPECT_EQ(portfolio.GetInitialFile(), &file);

    const Testing::ScratchFolder folder;
    folder.Write("out.pdf", document.Save());
    const std::string listed = folder.Output("pdfdetach -enc UTF-8 -list out.pdf");
    // Poppler counts the entry without contents as well: F1, F2, F3 and X.
    EXPECT_THAT(listed, HasSubstr("4 embedded files"));
    EXPECT_THAT(listed, HasSubstr("\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb.txt"));
    // In the saved tree F2 stands second, after F1, though the library lists it last while the
    // document is open.
    folder.Run("pdfdetach -save 2 -o saved.txt out.pdf");
    EXPECT_EQ(folder.Read("saved.txt"), std::string(1000, 'x'));

    // Removing the initial file leaves the portfolio without one, and asking for it then raises an
    // error instead of returning null.
    files.RemoveFile(added);
    EXPECT_EQ(CodeOf([&] { portfolio.GetInitialFile(); }), kErrorOutOfRange);
    portfolio.SetPortfolio(false);
    EXPECT_FALSE(portfolio.IsPortfolio());
    // The tile view goes with the portfolio, and the getter falls back to the details view.
    EXPECT_EQ(portfolio.GetView(), kCollectionViewDetails);
}

// The names b and a are out of order in the tree. The list keeps them as they stand and does not
// sort them.
TEST(EmbeddedFiles, AreListedInTheOrderOfTheirTree) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1, "/Names << /EmbeddedFiles << /Names [(b) 20 0 R (a) 22 0 R] >> >>")
                      .Object(20, "<< /Type /Filespec /F (b.txt) /EF << /F 21 0 R >> >>")
                      .Stream(21, "/Type /EmbeddedFile", "b")
                      .Object(22, "<< /Type /Filespec /F (a.txt) /EF << /F 23 0 R >> >>")
                      .Stream(23, "/Type /EmbeddedFile", "a")
                      .Build());
    IEmbFiles& files = *document->GetEmbeddedFiles();
    ASSERT_EQ(files.GetCount(), 2u);
    EXPECT_STREQ(files.GetFile(0)->GetName(), L"b.txt");
    EXPECT_STREQ(files.GetFile(1)->GetName(), L"a.txt");
}

TEST(DocumentScripts, ScriptsAreStoredInOrderOfTheirNamesAndReplacedAsOne) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1, "/Names << /JavaScript << /Names [(a) 20 0 R (b) 21 0 R] >> >>")
                      .Object(20, "<< /S /JavaScript /JS (first;) >>")
                      .Stream(21, "/Length 7", "second;")
                      .Object(21, "<< /S /JavaScript /JS 22 0 R >>")
                      .Stream(22, "", "second;")
                      .Build());
    // One script is a string and the other a stream. They are joined in the order of their names,
    // with nothing put between them.
    EXPECT_STREQ(document->GetJavaScript(), L"first;second;");
    // Setting replaces all the scripts at once: neither of the old two is left.
    document->SetJavaScript(L"app.alert(1);");
    EXPECT_STREQ(document->GetJavaScript(), L"app.alert(1);");

    IStream* packet = Testing::MemoryStream("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>");
    document->SetMetadata(packet);
    packet->Release();
    IStream* read = Testing::MemoryStream();
    document->GetMetadata(read);
    EXPECT_EQ(Testing::ContentOf(read), "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>");
    read->Release();
    EXPECT_EQ(CodeOf([&] { document->GetMetadata(nullptr); }), kErrorBadPtr);
}

TEST(Xfa, PacketsAreReadInOrderAndReplacedByOneStream) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1, "/AcroForm << /Fields [] /XFA [(preamble) 20 0 R (postamble) 21 0 R] >>")
                      .Stream(20, "", "<xdp:xdp>")
                      .Stream(21, "", "</xdp:xdp>")
                      .Build());
    // The stream starts with other bytes to show that the getter replaces its contents and does
    // not append. The packets are joined without a separator.
    IStream* target = Testing::MemoryStream("left over");
    document->GetXFA(target);
    EXPECT_EQ(Testing::ContentOf(target), "<xdp:xdp></xdp:xdp>");

    IStream* source = Testing::MemoryStream("<xdp:xdp>new</xdp:xdp>");
    document->SetXFA(source);
    source->Release();
    document->GetXFA(target);
    EXPECT_EQ(Testing::ContentOf(target), "<xdp:xdp>new</xdp:xdp>");
    EXPECT_EQ(CodeOf([&] { document->GetXFA(nullptr); }), kErrorBadPtr);
    EXPECT_EQ(CodeOf([&] { document->SetXFA(nullptr); }), kErrorBadPtr);

    const Testing::ScratchFolder folder;
    folder.Write("out.pdf", document.Save());
    folder.Run("qpdf --qdf --object-streams=disable out.pdf plain.pdf");
    EXPECT_THAT(folder.Read("plain.pdf"), HasSubstr("<xdp:xdp>new</xdp:xdp>"));

    // A document without a form has no XFA to deliver. That is no error, and the target keeps what
    // the last call wrote.
    LibraryDocument formless;
    formless.Open(PdfBuilder::Pages(1).Build());
    formless->GetXFA(target);
    EXPECT_EQ(Testing::ContentOf(target), "<xdp:xdp>new</xdp:xdp>");
    target->Release();
}

TEST(Xfa, DamagedPacketsAndMetadataRaiseBadFormatAndLeaveTheTargetAsItWas) {
    LibraryDocument document;
    const std::string notDeflate = "these bytes are not deflate";
    // The first XFA packet is sound and the second is not. The target may therefore be written
    // only after every packet has been decoded, or it would end up with half a form.
    document.Open(PdfBuilder::Pages(1, "/Metadata 20 0 R /AcroForm << /Fields [] /XFA [(a) 21 0 R (b) 22 0 R] >>")
                      .Stream(20, "/Type /Metadata /Subtype /XML /Filter /FlateDecode", notDeflate)
                      .Stream(21, "", "<template/>")
                      .Stream(22, "/Filter /FlateDecode", notDeflate)
                      .Build());
    IStream* target = Testing::MemoryStream("kept");
    EXPECT_EQ(CodeOf([&] { document->GetMetadata(target); }), kErrorBadFormat);
    EXPECT_EQ(CodeOf([&] { document->GetXFA(target); }), kErrorBadFormat);
    EXPECT_EQ(Testing::ContentOf(target), "kept");

    // Replaced data holds no filter any more, and reads back as it was given.
    IStream* packet = Testing::MemoryStream("<x:xmpmeta/>");
    document->SetMetadata(packet);
    // The stream that had kept its contents through the two errors is now overwritten, as the
    // metadata can be read again.
    document->GetMetadata(target);
    EXPECT_EQ(Testing::ContentOf(target), "<x:xmpmeta/>");
    packet->Release();
    target->Release();
}

}  // namespace
