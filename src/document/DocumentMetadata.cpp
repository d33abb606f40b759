#include <mvpdf/engine/FormatInfo.h>

#include "base/ScopeExit.h"
#include "document/Document.h"
#include "document/DocumentInfo.h"
#include "document/FormatInfo.h"
#include "document/PageList.h"
#include "objects/Date.h"
#include "objects/Objects.h"
#include "objects/TextUtilities.h"
#include "pages/Image.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "platform/GdiPlus.h"

namespace PDF {
namespace {

std::wstring Attribute(std::wstring_view name, std::wstring_view value) {
    return L" " + std::wstring(name) + L"=\"" + EscapeXml(value) + L"\"";
}

/// An rdf:Description of the document in one namespace.
std::wstring Description(const std::wstring& prefix, std::wstring_view uri, const std::wstring& attributes,
                         const std::wstring& children = {}) {
    const std::wstring start = L"\t\t<rdf:Description rdf:about=\"\"" + Attribute(L"xmlns:" + prefix, uri) + attributes;
    return start + (children.empty() ? L"/>\n" : L">\n" + children + L"\t\t</rdf:Description>\n");
}

/// A property whose value is a list of one item.
std::wstring ListOfOne(const std::wstring& name, const std::wstring& list, const std::wstring& itemAttributes,
                       std::wstring_view text) {
    return L"\t\t\t<" + name + L"><" + list + L"><rdf:li" + itemAttributes + L">" + EscapeXml(text) + L"</rdf:li></" +
           list + L"></" + name + L">\n";
}

std::wstring MakePdfAPacket(const DocumentInfoStrings& info, std::wstring_view conformance) {
    const std::wstring modified = FormatDate(info.modDate, DateForm::Xmp);
    const std::wstring anyLanguage = Attribute(L"xml:lang", L"x-default");

    // The packet's id is the fixed one that marks an XMP packet; an empty begin says that the packet is UTF-8.
    std::wstring packet = L"<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d' ?>\n";
    packet += L"<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n";
    packet += L"\t<rdf:RDF" + Attribute(L"xmlns:iX", L"http://ns.adobe.com/iX/1.0/") +
              Attribute(L"xmlns:rdf", L"http://www.w3.org/1999/02/22-rdf-syntax-ns#") + L">\n";
    packet += Description(L"pdf", L"http://ns.adobe.com/pdf/1.3/",
                          Attribute(L"pdf:Keywords", info.keywords) + Attribute(L"pdf:Producer", info.producer));
    packet += Description(L"pdfx", L"http://ns.adobe.com/pdfx/1.3/", {});
    packet += Description(L"xap", L"http://ns.adobe.com/xap/1.0/",
                          Attribute(L"xap:CreateDate", FormatDate(info.creationDate, DateForm::Xmp)) +
                              Attribute(L"xap:CreatorTool", info.creator) + Attribute(L"xap:MetadataDate", modified) +
                              Attribute(L"xap:ModifyDate", modified));
    packet += Description(L"dc", L"http://purl.org/dc/elements/1.1/", Attribute(L"dc:format", L"application/pdf"),
                          ListOfOne(L"dc:creator", L"rdf:Seq", {}, info.author) +
                              ListOfOne(L"dc:description", L"rdf:Alt", anyLanguage, info.subject) +
                              ListOfOne(L"dc:title", L"rdf:Alt", anyLanguage, info.title));
    packet += Description(L"pdfaid", L"http://www.aiim.org/pdfa/ns/id/",
                          Attribute(L"pdfaid:conformance", conformance) + Attribute(L"pdfaid:part", L"1"));
    return packet + L"\t</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>";
}

/// The page drawn anew as its thumbnail, or null. A page that cannot be drawn costs the save nothing more than its
/// thumbnail, whatever the drawing throws.
Gdiplus::Bitmap* DrawThumbnail(CPDFPage& page, ThumbnailCanvas& canvas) {
    try {
        return page.GetThumbnail(true, &canvas);
    } catch (...) {
        return nullptr;
    }
}

/// Thumbnails are drawn anew for the pages whose range asks for them, and dropped elsewhere. A page whose new
/// thumbnail cannot be made keeps the one it had. The bitmap drawn is kept by the page only where the page kept one
/// before: the image holds the thumbnail, and a save of every page would otherwise hold a bitmap for each.
void UpdateThumbnails(CPDFDocument& document) {
    ThumbnailCanvas canvas;
    const ImageDeflateScope deflater(document);
    for (size_t index = 0; index < document.GetPageCount(); ++index) {
        CPDFPage* page = document.GetPageAt(index);
        if (!page) continue;
        CPDFObject* const previous = page->GetRaw("Thumb");
        page->RemoveKey("Thumb");
        if (!document.GetThumbnailSettingsForPage(index).enabled) continue;
        const bool keepBitmap = page->HasThumbnail();
        const ScopeExit releaseBitmap([&] {
            if (!keepBitmap) page->ReleaseThumbnail();
        });
        Gdiplus::Bitmap* const thumbnail = DrawThumbnail(*page, canvas);
        auto* const image = thumbnail ? document.New<CPDFImage>() : nullptr;
        if (image && image->SetBitmap(*thumbnail)) {
            page->SetReference("Thumb", image);
        } else if (previous) {
            page->SetKey("Thumb", previous);
        }
    }
}

}  // namespace

CPDFDictionary* CPDFDocument::GetInfoDictionary(bool create) {
    CPDFDictionary* info = m_trailer.GetDictionary("Info");
    if (info || !create) return info;
    info = New<CPDFDictionary>();
    m_trailer.SetReference("Info", info);
    return info;
}

bool CPDFDocument::GetDocumentInfo(DocumentInfoStrings& info) {
    const CPDFDictionary* entries = GetInfoDictionary(false);
    info.Read(entries);
    return entries != nullptr;
}

void CPDFDocument::SetDocumentInfo(const DocumentInfoStrings* info) {
    if (info) {
        info->WriteTexts(*GetInfoDictionary(true));
    } else {
        m_trailer.RemoveKey("Info");
    }
}

void CPDFDocument::SynchronizeMetadata() {
    CPDFDictionary* entries = GetInfoDictionary(true);
    DocumentInfoStrings info;
    info.Read(entries);
    GetLocalTime(&info.modDate);
    // A date that is a string already takes the new bytes where it lies, indirect or not; but one string that holds
    // both dates would take the modification date for both, so the modification date then gets a string of its own.
    entries->SetText("CreationDate", FormatDate(info.creationDate));
    if (entries->GetString("ModDate") == entries->GetString("CreationDate")) entries->RemoveKey("ModDate");
    entries->SetText("ModDate", FormatDate(info.modDate));

    CPDFDictionary* catalog = GetCatalog(true);
    if (IsPdfA()) {
        const bool tagged = m_format->GetComplianceMode() == PDFQUORVEL::ComplianceMode::PdfA1a;
        catalog->SetMetadata(MakePdfAPacket(info, tagged ? L"A" : L"B"));
        if (tagged) catalog->SetNewDictionary("MarkInfo")->SetBoolean("Marked", true);
    }
    UpdateThumbnails(*this);
}

}  // namespace PDF
