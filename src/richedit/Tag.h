#pragma once

#include <string>

#include "objects/Values.h"
#include "richedit/BaseObject.h"
#include "richedit/ContentTools.h"

namespace PDF {
class CPDFObject;
}

namespace MV_PDF_LIB::RichEdit {

/// A marked-content tag with an optional property list: an object of a document (typically an optional
/// content group, which makes the tagged objects belong to that layer) or a dictionary of its own, as
/// content gives one inline.
class CTag final : public CBaseObject<ITagEx>, public ITagTools {
public:
    /// The inline entries are copied. The tag has properties when either of the first two is given.
    CTag(const PDF::Dictionary* inlineProperties, PDF::CPDFObject* properties, const wchar_t* name);

    IBaseObject* Clone() override;
    BSTR GetTagName() override;
    void SetTagName(const wchar_t* name) override;
    ITag* GetParent() override { return m_parent.Get(); }
    PDF::CPDFObject* GetOptionalContentGroup() override;
    BSTR GetProperty(const char* key) override;
    void SetProperty(const char* key, const wchar_t* value) override;
    void SetParent(ITag* parent) override;
    void ApplyUndo(CUndoItem* item, bool discard) override;
    void WriteTag(Writer& writer, bool asPoint) override;

private:
    enum UndoCode : int32_t { kNameAndParent = 0, kProperty = 1 };
    struct SavedName;
    struct SavedProperty;

    void SaveName();
    void UndoProperty(SavedProperty& saved);

    std::wstring m_name;
    Counted<ITag> m_parent;
    bool m_hasProperties;
    PDF::CPDFObject* m_properties;
    PDF::Dictionary m_inline;
};

/// The bytes of a tag name: characters above U+00FF become spaces.
std::string TagNameBytes(std::wstring_view name);

/// A layer tag ("OC") for an optional content group; anything else raises IExceptionBadHandle.
ITag* CreateOptionalContentTag(PDF::CPDFObject* group);

}  // namespace MV_PDF_LIB::RichEdit
