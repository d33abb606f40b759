#include "api/XmpSync.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "document/Document.h"
#include "objects/Objects.h"
#include "platform/Com.h"
#include "platform/Text.h"
#include "platform/XmlDom.h"

namespace MV_PDF_LIB {
namespace {

using Win::Bstr;
using Win::ComPtr;

constexpr std::wstring_view kDublinCore = L"http://purl.org/dc/elements/1.1/";
constexpr std::wstring_view kPdfSchema = L"http://ns.adobe.com/pdf/1.3/";
constexpr std::wstring_view kPdfExtension = L"http://ns.adobe.com/pdfx/1.3/";
constexpr std::wstring_view kBasicSchema = L"http://ns.adobe.com/xap/1.0/";
constexpr std::wstring_view kRdf = L"http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::wstring_view kPacketNamespace = L"adobe:ns:meta/";
constexpr std::wstring_view kToolkit = L"Adobe XMP Core 4.0-c316 44.253921, Sun Oct 01 2006 17:14:39";

/// Where a standard Info entry goes in the packet.
struct XmpProperty {
    std::string_view key;
    std::wstring_view property;
    std::wstring_view space;
    std::wstring_view container;
    std::wstring_view language;
};

constexpr std::array<XmpProperty, 6> kProperties{{
    {"Title", L"dc:title", kDublinCore, L"rdf:Alt", L"x-default"},
    {"Author", L"dc:creator", kDublinCore, L"rdf:Seq", {}},
    {"Subject", L"dc:description", kDublinCore, L"rdf:Alt", L"x-default"},
    {"Keywords", L"pdf:Keywords", kPdfSchema, {}, {}},
    {"Creator", L"xap:CreatorTool", kBasicSchema, {}, {}},
    {"Producer", L"pdf:Producer", kPdfSchema, {}, {}},
}};

std::wstring NameOf(IXMLDOMNode& node) {
    Bstr name;
    if (FAILED(node.get_nodeName(name.Put()))) return {};
    return std::wstring(name.View());
}

/// The first child element of that name. Names are compared, never put into a query, so that a key of the file
/// cannot change what is selected.
ComPtr<IXMLDOMNode> FindChild(IXMLDOMNode& parent, std::wstring_view name) {
    ComPtr<IXMLDOMNode> child;
    parent.get_firstChild(child.Put());
    while (child) {
        DOMNodeType type = NODE_INVALID;
        child->get_nodeType(&type);
        if (type == NODE_ELEMENT && NameOf(*child) == name) return child;
        ComPtr<IXMLDOMNode> next;
        child->get_nextSibling(next.Put());
        child = next;
    }
    return nullptr;
}

/// The first element of that name below `root`, in document order; walked with a stack of its own.
ComPtr<IXMLDOMNode> FindDescendant(IXMLDOMNode& root, std::wstring_view name) {
    std::vector<ComPtr<IXMLDOMNode>> pending;
    ComPtr<IXMLDOMNode> child;
    root.get_lastChild(child.Put());
    while (child) {
        pending.push_back(child);
        ComPtr<IXMLDOMNode> previous;
        child->get_previousSibling(previous.Put());
        child = previous;
    }
    while (!pending.empty()) {
        ComPtr<IXMLDOMNode> node = std::move(pending.back());
        pending.pop_back();
        DOMNodeType type = NODE_INVALID;
        node->get_nodeType(&type);
        if (type != NODE_ELEMENT) continue;
        if (NameOf(*node) == name) return node;
        ComPtr<IXMLDOMNode> last;
        node->get_lastChild(last.Put());
        while (last) {
            pending.push_back(last);
            ComPtr<IXMLDOMNode> previous;
            last->get_previousSibling(previous.Put());
            last = previous;
        }
    }
    return nullptr;
}

ComPtr<IXMLDOMNode> CreateElement(IXMLDOMDocument2& dom, std::wstring_view name, std::wstring_view space) {
    ComPtr<IXMLDOMNode> node;
    const Win::Variant type(static_cast<LONG>(NODE_ELEMENT));
    if (FAILED(dom.createNode(type.Get(), Bstr(name).Get(), Bstr(space).Get(), node.Put()))) return nullptr;
    return node;
}

ComPtr<IXMLDOMNode> Append(IXMLDOMNode& parent, const ComPtr<IXMLDOMNode>& child) {
    ComPtr<IXMLDOMNode> added;
    if (!child || FAILED(parent.appendChild(child.Get(), added.Put()))) return nullptr;
    return added;
}

bool SetAttribute(IXMLDOMNode& node, std::wstring_view name, std::wstring_view value) {
    const ComPtr<IXMLDOMElement> element = ComPtr<IXMLDOMNode>(&node).As<IXMLDOMElement>();
    const Win::Variant text(value);
    return element && SUCCEEDED(element->setAttribute(Bstr(name).Get(), text.Get()));
}

ComPtr<IXMLDOMNode> FindOrAppend(IXMLDOMDocument2& dom, IXMLDOMNode& parent, std::wstring_view name,
                                 std::wstring_view space) {
    if (ComPtr<IXMLDOMNode> found = FindChild(parent, name)) return found;
    return Append(parent, CreateElement(dom, name, space));
}

/// A document without a packet gets the standard header, an empty description and the trailer that lets the packet
/// be rewritten in place.
bool BuildSkeleton(IXMLDOMDocument2& dom) {
    ComPtr<IXMLDOMProcessingInstruction> header;
    ComPtr<IXMLDOMProcessingInstruction> trailer;
    dom.createProcessingInstruction(Bstr(L"xpacket").Get(),
                                    Bstr(L"begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"").Get(), header.Put());
    dom.createProcessingInstruction(Bstr(L"xpacket").Get(), Bstr(L"end=\"w\"").Get(), trailer.Put());
    if (!header || !trailer) return false;
    ComPtr<IXMLDOMNode> added;
    if (FAILED(dom.appendChild(header.Get(), added.Put()))) return false;
    ComPtr<IXMLDOMNode> root = CreateElement(dom, L"x:xmpmeta", kPacketNamespace);
    if (!root || !SetAttribute(*root, L"x:xmptk", kToolkit)) return false;
    root = Append(dom, root);
    if (!root) return false;
    const ComPtr<IXMLDOMNode> rdf = Append(*root, CreateElement(dom, L"rdf:RDF", kRdf));
    if (!rdf) return false;
    const ComPtr<IXMLDOMNode> description = Append(*rdf, CreateElement(dom, L"rdf:Description", kRdf));
    if (!description || !SetAttribute(*description, L"rdf:about", L"")) return false;
    return SUCCEEDED(dom.appendChild(trailer.Get(), added.Put()));
}

bool LoadPacket(IXMLDOMDocument2& dom, PDF::CPDFStream& metadata) {
    const PDF::ByteSpan data = metadata.GetData();
    ComPtr<::IStream> source;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, source.Put()))) return false;
    ULONG written = 0;
    source->Write(data.data(), static_cast<ULONG>(data.size()), &written);
    source->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    const Win::Variant from(source.Get());
    VARIANT_BOOL loaded = VARIANT_FALSE;
    return SUCCEEDED(dom.load(from.Get(), &loaded)) && loaded == VARIANT_TRUE;
}

void SetText(IXMLDOMNode& node, std::wstring_view text) {
    node.put_text(Bstr(text).Get());
}

void PlaceStandardEntry(IXMLDOMDocument2& dom, IXMLDOMNode& root, IXMLDOMNode& rdf, const XmpProperty& record,
                        std::wstring_view value) {
    ComPtr<IXMLDOMNode> property = FindDescendant(root, record.property);
    if (!property) {
        const ComPtr<IXMLDOMNode> description = Append(rdf, CreateElement(dom, L"rdf:Description", kRdf));
        if (!description) return;
        property = Append(*description, CreateElement(dom, record.property, record.space));
        if (!property) return;
    }
    if (record.container.empty()) {
        SetText(*property, value);
        return;
    }
    const ComPtr<IXMLDOMNode> container = FindOrAppend(dom, *property, record.container, kRdf);
    if (!container) return;
    ComPtr<IXMLDOMNode> item = FindChild(*container, L"rdf:li");
    if (!item) {
        item = CreateElement(dom, L"rdf:li", kRdf);
        if (!item) return;
        if (!record.language.empty() && !SetAttribute(*item, L"xml:lang", record.language)) return;
        item = Append(*container, item);
        if (!item) return;
    }
    SetText(*item, value);
}

/// Whether `name` can stand as an element name without a prefix. Not every DOM refuses the others, and a packet
/// with one would not parse again.
bool IsXmlName(std::wstring_view name) {
    const auto isStart = [](wchar_t c) {
        return c == L'_' || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c >= 0xC0;
    };
    const auto isPart = [&](wchar_t c) {
        return isStart(c) || c == L'-' || c == L'.' || (c >= L'0' && c <= L'9') || c == 0xB7;
    };
    return !name.empty() && isStart(name.front()) && std::ranges::all_of(name.substr(1), isPart);
}

void PlaceCustomEntry(IXMLDOMDocument2& dom, IXMLDOMNode& rdf, std::wstring_view key, std::wstring_view value) {
    if (!IsXmlName(key)) return;
    const ComPtr<IXMLDOMNode> description = FindChild(rdf, L"rdf:Description");
    if (!description) return;
    if (ComPtr<IXMLDOMNode> existing = FindChild(*description, key)) {
        SetText(*existing, value);
        return;
    }
    if (const ComPtr<IXMLDOMNode> element = Append(*description, CreateElement(dom, key, kPdfExtension)))
        SetText(*element, value);
}

ComPtr<IXMLDOMDocument2> CreateDom() {
    ComPtr<IXMLDOMDocument2> dom = Win::CreateInstance<IXMLDOMDocument2>(Win::kDomDocument30);
    if (!dom) return nullptr;
    // A packet comes from the file: it must not make the DOM fetch or expand anything outside it.
    dom->put_async(VARIANT_FALSE);
    dom->put_resolveExternals(VARIANT_FALSE);
    dom->put_validateOnParse(VARIANT_FALSE);
    const Win::Variant prohibit(static_cast<LONG>(-1));
    VARIANT yes;
    VariantInit(&yes);
    V_VT(&yes) = VT_BOOL;
    V_BOOL(&yes) = VARIANT_TRUE;
    dom->setProperty(Bstr(L"ProhibitDTD").Get(), yes);
    return dom;
}

}  // namespace

void SyncInfoToXmp(PDF::CPDFDocument& document) {
    const Win::ComSession com;
    PDF::CPDFDictionary* catalog = document.GetCatalog(false);
    const PDF::CPDFDictionary* info = document.GetTrailer().GetDictionary("Info");
    if (!catalog || !info) return;
    const ComPtr<IXMLDOMDocument2> dom = CreateDom();
    if (!dom) return;

    PDF::CPDFStream* metadata = catalog->GetStream("Metadata");
    if (metadata ? !LoadPacket(*dom, *metadata) : !BuildSkeleton(*dom)) return;
    ComPtr<IXMLDOMElement> rootElement;
    if (FAILED(dom->get_documentElement(rootElement.Put())) || !rootElement) return;
    const ComPtr<IXMLDOMNode> root = rootElement.As<IXMLDOMNode>();
    const ComPtr<IXMLDOMNode> rdf = FindChild(*root, L"rdf:RDF");
    if (!rdf) return;

    for (const auto& [key, value] : *info) {
        const auto* text = PDF::ResolveAs<PDF::CPDFString>(value);
        if (!text) continue;
        // Info texts are PDF text strings, so that any script survives; keys are names, spelt in UTF-8.
        const std::wstring content = text->GetText();
        const auto* record = std::ranges::find(kProperties, key, &XmpProperty::key);
        if (record != kProperties.end()) {
            PlaceStandardEntry(*dom, *root, *rdf, *record, content);
        } else {
            PlaceCustomEntry(*dom, *rdf, Win::FromUtf8(key), content);
        }
    }

    Bstr xml;
    if (FAILED(dom->get_xml(xml.Put()))) return;
    catalog->SetMetadata(xml.View());
}

}  // namespace MV_PDF_LIB
