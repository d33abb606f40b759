/*
 * Builds the parts of a document, empties it again and passes small requests on to the part that
 * knows the answer, such as the settings, the security handler or the format information. The
 * parts made in the constructor last as long as the document, while its content comes and goes.
 * Clear takes that content down in a fixed order, and the destructor relies on it too.
 */
#include "document/Document.h"

#include <algorithm>

#include "document/FormatInfo.h"
#include "document/OptionalContent.h"
#include "document/PageList.h"
#include "document/Settings.h"
#include "document/xref/XRefTable.h"
#include "objects/UrlValidator.h"
#include "pages/PageTreeNode.h"
#include "platform/GdiPlus.h"

namespace PDF {

// Members are built in the order of their declaration, not of this list. The GDI+ session is
// declared first, so it starts before the other members and ends after them.
CPDFDocument::CPDFDocument()
    : ObjectStore(*this),
      m_gdiPlus(std::make_unique<Win::GdiPlusSession>()),
      m_trailer(*this),
      m_urlValidator(std::make_unique<DOM::Tools::CURLValidator>()),
      m_settings(std::make_unique<DocumentSettings>()),
      m_format(std::make_unique<CFormatInfo>(*this)),
      m_security(std::make_unique<SecurityHandler>()),
      m_pageList(std::make_unique<CPageList>()) {
    // The settings only borrow the validator, which is declared before them and so outlives them.
    m_settings->urlValidator = m_urlValidator.get();
}

// Objects may hold GDI+ objects, so they cannot wait for the base class to drop them.
CPDFDocument::~CPDFDocument() {
    Clear();
}

// The trailer holds the caches made by GetState, which may refer to objects and so must go before
// DropObjects. The cross-reference table follows once no object is left. Of the settings, only
// those that describe the source are reset; options and memory limits stay.
void CPDFDocument::Clear() {
    m_notices.clear();
    m_pageList->Clear();
    m_trailer.Clear();
    DropObjects();
    m_xref.reset();
    RemoveSecurityHandler();
    m_settings->sourceSize = 0;
    m_settings->filePath.clear();
    m_settings->readOnly = true;
}

// The document must have been created with `new`, and nothing may touch it after this call.
void CPDFDocument::Release() {
    delete this;
}

Win::MemoryFonts& CPDFDocument::GetPrivateFonts() {
    if (!m_privateFonts) m_privateFonts = std::make_unique<Win::MemoryFonts>();
    return *m_privateFonts;
}

PDFQUORVEL::IFormatInfo* CPDFDocument::GetFormatInfo() {
    return m_format.get();
}

PDFQUORVEL::ISecurityHandler* CPDFDocument::GetSecurityHandler() {
    return m_security->Get();
}

// Null installs the standard handler and does not remove encryption; RemoveSecurityHandler does
// that. Setting the present handler again changes nothing, as replacing its owner could let go of
// the very handler being set.
PDFQUORVEL::ISecurityHandler* CPDFDocument::SetSecurityHandler(PDFQUORVEL::ISecurityHandler* handler) {
    if (!handler) {
        *m_security = SecurityHandler::CreateStandard();
    } else if (handler != m_security->Get()) {
        *m_security = SecurityHandler(handler);
    }
    return m_security->Get();
}

void CPDFDocument::RemoveSecurityHandler() {
    *m_security = SecurityHandler();
}

bool CPDFDocument::GetUseEmfPlus() {
    return Has(m_settings->options, EngineOption::UseEmfPlus);
}

void CPDFDocument::SetUseEmfPlus(bool use) {
    SetFlag(m_settings->options, EngineOption::UseEmfPlus, use);
}

bool CPDFDocument::GetMergeEmfPlusStrings() {
    return Has(m_settings->options, EngineOption::MergeEmfPlusStrings);
}

void CPDFDocument::SetMergeEmfPlusStrings(bool merge) {
    SetFlag(m_settings->options, EngineOption::MergeEmfPlusStrings, merge);
}

// Two calls with the same kind and code but the texts A and B leave one notice with count 2 and
// text A.
void CPDFDocument::AddConversionNotice(NoticeKind kind, std::wstring_view text, int32_t code) {
    const auto known = std::ranges::find_if(
        m_notices, [&](const ConversionNotice& notice) { return notice.kind == kind && notice.code == code; });
    if (known != m_notices.end()) {
        ++known->count;
    } else {
        m_notices.push_back({kind, code, 1, std::wstring(text)});
    }
}

// Without `create` a missing root gives null and the document is left unchanged. With it, an
// /Outlines entry that yields no dictionary is replaced by a reference to a new, empty one.
CPDFDictionary* CPDFDocument::GetOutlinesRoot(bool create) {
    CPDFDictionary* catalog = GetCatalog(create);
    CPDFDictionary* root = catalog ? catalog->GetDictionary("Outlines") : nullptr;
    if (!root && catalog && create) {
        root = New<CPDFDictionary>();
        catalog->SetReference("Outlines", root);
    }
    return root;
}

// The cast is unchecked, so `entry` must be a cross-reference entry, and the table must exist,
// which it does only for a document opened from a source. For an entry marked prepaid, the page
// tree is told of the object before the caller receives it.
CPDFObject* CPDFDocument::LoadPendingObject(IObject& entry, LoadFlags flags) {
    auto& xrefEntry = static_cast<DOM::CPDFXRefEntry&>(entry);
    CPDFObject* object = m_xref->LoadObject(&xrefEntry, flags);
    if (xrefEntry.prepaid) CPDFPageTreeNode::OnKidLoaded(object);
    return object;
}

IObjectCipher* CPDFDocument::GetCipher() {
    return m_security->GetCipher();
}

uint64_t CPDFDocument::GetStreamMemoryLimit() const {
    return m_settings->memoryLimits.stream;
}

bool CPDFDocument::IsPdfA() const {
    return m_format->IsPdfA();
}

CPDFDictionary* CPDFDocument::GetOptionalContentGroup(PDFQUORVEL::IOptionalContentGroup* group) const {
    return PDF::GetGroupOfInterface(group);
}

}  // namespace PDF
