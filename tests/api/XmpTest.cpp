/*
 * Saves documents with XMP syncing switched on and has outside tools read the metadata packet
 * back. Syncing is set on the document info before Save, because the packet is examined in the
 * saved bytes, not in memory. The saved bytes go into a scratch folder, where pdfinfo extracts the
 * packet, xmllint judges it and qpdf unpacks the file.
 */
#include <gmock/gmock.h>
#include <mvpdf/DocumentInfo.h>

#include "api/ApiFixtures.h"
#include "support/PdfBuilder.h"
#include "support/ScratchFolder.h"

namespace {

using namespace MV_PDF_LIB;
using testing::HasSubstr;
using Testing::LibraryDocument;
using testing::Not;
using Testing::PdfBuilder;

// Goes on one character behind each match, so overlapping matches count too: "aa" is found twice
// in "aaa".
size_t Count(const std::string& text, std::string_view what) {
    size_t found = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++found;
    return found;
}

TEST(Xmp, SavingWritesTheEntriesIntoAPacketThatReadersAccept) {
    LibraryDocument document;
    // The info dictionary mixes entries that can become XML elements with two that cannot.
    // Bad#3Cname reads as a name with "<" in it, which no element may have, and the value of Kind
    // is a name, not a string.
    document.Open(PdfBuilder::Pages(1)
                      .Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
                      .Trailer("/Info 20 0 R")
                      .Object(20, "<< /Department (Sales) /Bad#3Cname (x) /Quote (\"/x\" or 1=1) /Kind /Name >>")
                      .Build());
    IDocumentInfo& info = *document->GetDocumentInfo();
    info.SetSyncXMP(true);
    EXPECT_TRUE(info.GetSyncXMP());
    info.SetTitle(L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac & <\u4e2d\u6587>");
    info.SetAuthor(L"Ad\u00e8le");
    info.SetKeywords(L"one, two");

    const Testing::ScratchFolder folder;
    folder.Write("once.pdf", document.Save());
    LibraryDocument reopened;
    reopened.Open(folder.Read("once.pdf"));
    // Syncing is set anew on the reopened document, so that the second save meets the packet of
    // the first.
    reopened->GetDocumentInfo()->SetSyncXMP(true);
    folder.Write("twice.pdf", reopened.Save());

    folder.Run("pdfinfo -meta twice.pdf > packet.xml");
    // xmllint exits with 0 if the packet is well-formed, so a stray "<" or "&" fails here.
    EXPECT_EQ(folder.Run("xmllint --noout packet.xml").exitCode, 0);
    const std::string packet = folder.Read("packet.xml");
    EXPECT_THAT(packet, HasSubstr("\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac &amp; &lt;"
                                  "\xe4\xb8\xad\xe6\x96\x87&gt;"));
    EXPECT_THAT(packet, HasSubstr("Ad\xc3\xa8le"));
    EXPECT_THAT(packet, HasSubstr(">Sales</Department>"));
    EXPECT_THAT(packet, Not(HasSubstr("Bad")));
    EXPECT_THAT(packet, HasSubstr(">\"/x\" or 1=1</Quote>"));
    EXPECT_THAT(packet, Not(HasSubstr("Kind")));
    EXPECT_THAT(packet, HasSubstr("<?xpacket end=\"w\"?>"));
    // The second save found the elements of the first: one title and one description per property.
    EXPECT_EQ(Count(packet, "<dc:title"), 1u);
    EXPECT_EQ(Count(packet, "<pdf:Producer"), 1u);

    // The plain form leaves dictionaries uncompressed, so their keys can be found as text.
    folder.Run("qpdf --qdf --object-streams=disable twice.pdf plain.pdf");
    const std::string plain = folder.Read("plain.pdf");
    EXPECT_THAT(plain, HasSubstr("/Type /Metadata"));
    EXPECT_THAT(plain, HasSubstr("/Subtype /XML"));
}

TEST(Xmp, APacketWithExternalEntitiesIsNotExpanded) {
    const Testing::ScratchFolder folder;
    folder.Write("secret.txt", "the secret");
    // The entity e stands for the contents of secret.txt. A parser that resolved it would put them
    // where &e; is, and the saved packet could carry them.
    const std::string packet =
        "<?xml version=\"1.0\"?><!DOCTYPE x:xmpmeta [<!ENTITY e SYSTEM \"secret.txt\">]>"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
        "rdf:about=\"\">&e;</rdf:Description></rdf:RDF></x:xmpmeta>";
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1, "/Metadata 20 0 R")
                      .Stream(20, "/Type /Metadata /Subtype /XML", packet)
                      .Trailer("/Info 21 0 R")
                      .Object(21, "<< /Title (t) >>")
                      .Build());
    document->GetDocumentInfo()->SetSyncXMP(true);
    folder.Write("out.pdf", document.Save());
    EXPECT_THAT(folder.Output("pdfinfo -meta out.pdf"), Not(HasSubstr("the secret")));
}

}  // namespace
