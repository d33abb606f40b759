#include "richedit/Tag.h"

#include "content/Graphics.h"
#include "content/syntax/InlineDictionary.h"
#include "document/Document.h"
#include "document/OptionalContent.h"
#include "objects/Dictionary.h"
#include "objects/Scalars.h"
#include "objects/StreamObject.h"
#include "objects/TextString.h"
#include "pages/Drawable.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

constexpr std::wstring_view kLayerTag = L"OC";
constexpr wchar_t kLastByteCharacter = 0xFF;
constexpr char kReplacement = ' ';

}  // namespace

struct CTag::SavedName {
    std::wstring name;
    Counted<ITag> parent;
};

struct CTag::SavedProperty {
    bool hadProperties;
    std::string key;
    /// What the properties object held under the key, when it was a string.
    PDF::CPDFObject* oldObject = nullptr;
    /// What the inline dictionary held under the key, when it was a string.
    PDF::ObjectPtr oldValue;
};

std::string TagNameBytes(std::wstring_view name) {
    std::string bytes;
    bytes.reserve(name.size());
    for (const wchar_t unit : name)
        bytes.push_back(unit <= kLastByteCharacter ? static_cast<char>(static_cast<uint8_t>(unit)) : kReplacement);
    return bytes;
}

CTag::CTag(const PDF::Dictionary* inlineProperties, PDF::CPDFObject* properties, const wchar_t* name)
    : m_name(name ? name : L""), m_hasProperties(inlineProperties || properties), m_properties(properties) {
    if (inlineProperties) m_inline.CopyFrom(*inlineProperties);
}

IBaseObject* CTag::Clone() {
    return MakeOrRaise([&] {
        auto* clone = new CTag(&m_inline, m_properties, m_name.c_str());
        CopyBaseTo(*clone);
        clone->m_hasProperties = m_hasProperties;
        clone->m_parent = m_parent;
        return static_cast<ITagEx*>(clone);
    });
}

BSTR CTag::GetTagName() {
    return NewBstr(m_name);
}

void CTag::SetTagName(const wchar_t* name) {
    if (!name) throw IExceptionBadPtr();
    if (m_name == kLayerTag) throw IExceptionInvalidUse();
    if (m_name == name) return;
    SaveName();
    m_name = name;
    SetModified(true);
}

void CTag::SetParent(ITag* parent) {
    if (parent == m_parent.Get()) return;
    // A tag inside itself would close and open sections without end.
    for (ITag* link = parent; link; link = link->GetParent())
        if (link == this) throw IExceptionInvalidUse();
    SaveName();
    m_parent.Reset(parent);
    SetModified(true);
}

PDF::CPDFObject* CTag::GetOptionalContentGroup() {
    if (m_name != kLayerTag || !m_properties) return nullptr;
    return PDF::IsOptionalContentGroup(m_properties) ? m_properties : nullptr;
}

BSTR CTag::GetProperty(const char* key) {
    if (!key) throw IExceptionBadPtr();
    std::wstring text;
    if (m_hasProperties) {
        if (m_properties) {
            if (const PDF::CPDFDictionary* dictionary = PDF::DictionaryOf(m_properties))
                if (const PDF::CPDFString* value = dictionary->GetString(key)) text = value->GetText();
        } else if (const auto* value = PDF::ValueAs<PDF::String>(m_inline.Get(key))) {
            text = PDF::DecodeTextString(value->GetValue());
        }
    }
    return NewBstr(text);
}

void CTag::SetProperty(const char* key, const wchar_t* value) {
    if (!key || !value) throw IExceptionBadPtr();
    PDF::CPDFDictionary* dictionary = m_properties ? PDF::DictionaryOf(m_properties) : nullptr;
    if (m_properties && !dictionary) throw IExceptionInvalidUse();
    const std::string encoded = PDF::EncodeTextString(value);
    if (Recording()) {
        auto saved = MakeOrRaise([&] { return std::make_unique<SavedProperty>(SavedProperty{m_hasProperties, key}); });
        if (dictionary) {
            saved->oldObject = dictionary->GetString(key);
        } else if (const auto* old = PDF::ValueAs<PDF::String>(m_inline.Get(key))) {
            saved->oldValue = old->Clone();
        }
        Push(kUndoObjectState, kProperty, std::move(saved));
    }
    m_hasProperties = true;
    if (dictionary)
        dictionary->SetKey(key, dictionary->New<PDF::CPDFString>(encoded));
    else
        m_inline.Set(key, PDF::MakeValue<PDF::String>(encoded));
    SetModified(true);
}

void CTag::SaveName() {
    if (!Recording()) return;
    std::unique_ptr<SavedName> saved(MakeOrRaise([&] { return new SavedName{m_name, m_parent}; }));
    Push(kUndoObjectState, kNameAndParent, std::move(saved));
}

void CTag::ApplyUndo(CUndoItem* item, bool discard) {
    void* payload = item->payload;
    item->payload = nullptr;
    if (item->code == kProperty) {
        std::unique_ptr<SavedProperty> saved(static_cast<SavedProperty*>(payload));
        if (!discard && saved) UndoProperty(*saved);
        return;
    }
    std::unique_ptr<SavedName> saved(static_cast<SavedName*>(payload));
    if (discard || !saved) return;
    m_name = saved->name;
    m_parent = saved->parent;
}

void CTag::UndoProperty(SavedProperty& saved) {
    m_hasProperties = saved.hadProperties;
    if (PDF::CPDFDictionary* dictionary = PDF::DictionaryOf(m_properties)) {
        if (saved.oldObject)
            dictionary->SetKey(saved.key, saved.oldObject);
        else
            dictionary->RemoveKey(saved.key);
    } else if (saved.oldValue) {
        m_inline.Set(saved.key, std::move(saved.oldValue));
    } else {
        m_inline.Remove(saved.key);
    }
}

void CTag::WriteTag(Writer& writer, bool asPoint) {
    PDF::Content::IGraphics& sink = writer.Sink();
    const std::string name = TagNameBytes(m_name);
    if (!m_hasProperties) {
        if (asPoint)
            sink.MarkedContentPoint(name);
        else
            sink.BeginMarkedContent(name);
        return;
    }
    std::string entries;
    PDF::Content::Properties properties;
    if (m_properties && &m_properties->GetDocument() == writer.Document()) {
        entries = writer.Register(m_properties, PDF::ResourceCategory::Properties);
        properties = PDF::Content::Properties::Named(entries);
    } else {
        // An object of another document cannot be named here; the tag's own entries stand in for it.
        entries = PDF::Content::FormatInlineDictionary(m_inline);
        properties = PDF::Content::Properties::Inline(entries);
    }
    if (asPoint)
        sink.MarkedContentPointProps(name, properties);
    else
        sink.BeginMarkedContentProps(name, properties);
}

ITag* CreateOptionalContentTag(PDF::CPDFObject* group) {
    if (!PDF::IsOptionalContentGroup(group)) throw IExceptionBadHandle();
    return MakeOrRaise([&] { return new CTag(nullptr, group, kLayerTag.data()); });
}

}  // namespace MV_PDF_LIB::RichEdit
