#pragma once

#include <mvpdf/FormFields.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace PDF {
class CPDFDictionary;
class CPDFDocument;
class CPDFPage;
class FieldSelection;
}  // namespace PDF

namespace MV_PDF_LIB {

class CPDFFieldItem;

/// The public view of a document's form: the terminal named fields of the engine's field index, in the order of
/// their full names. Items, their control wrappers and their selection marks live as long as the collection, which
/// the public document makes anew whenever its engine document is replaced.
class CPDFFormFields final : public IFormFields, private IFieldsList {
public:
    explicit CPDFFormFields(PDF::CPDFDocument& document);
    ~CPDFFormFields();

    int32_t Count() override;
    bool GetNeedAppearances() override;
    void SetNeedAppearances(bool need) override;
    IFieldItem* Get(int32_t index) override;
    IFieldItem* Wrap(PDFQUORVEL::IFormField* field) override;
    IFieldsList* GetFieldsList() override { return this; }
    void ImportFDFStream(::IStream* source, uint32_t options) override;
    void ImportFDFFile(const wchar_t* path, uint32_t options) override;
    void ExportFDFStream(::IStream* target, uint32_t options, bool selectedOnly) override;
    void ExportFDFFile(const wchar_t* path, uint32_t options, bool selectedOnly) override;
    void ExportXFDFStream(::IStream* target, uint32_t options, bool selectedOnly) override;
    void ExportXFDFFile(const wchar_t* path, uint32_t options, bool selectedOnly) override;
    void ExportURLEncodedStream(::IStream* target, uint32_t options, bool selectedOnly) override;
    void ExportURLEncodedFile(const wchar_t* path, uint32_t options, bool selectedOnly) override;
    const wchar_t* GetURLEncodedData() override;
    void ResetFields() override;
    void RegenerateAppearances() override;
    int32_t IndexOf(IFieldItem* field) override;
    void Remove(int32_t index) override;
    IFieldItem* Find(const wchar_t* fullName) override;

    /// The page whose list holds the widget; null for one on no page.
    PDF::CPDFPage* FindPageOf(const PDF::CPDFDictionary& widget);

private:
    // The selection.
    void Add(IFieldItem* field) override;
    void Remove(IFieldItem* field) override;
    bool Contains(IFieldItem* field) override;

    CPDFFieldItem& WrapField(PDF::CPDFDictionary& field);
    /// An item that this collection handed out; IExceptionBadPtr otherwise.
    CPDFFieldItem& Known(IFieldItem* field);
    /// The fields that an export of the marked ones writes under the engine's `flags`; null when not `selectedOnly`.
    std::unique_ptr<PDF::FieldSelection> Selection(bool selectedOnly, uint32_t flags);
    enum class DataFormat { Fdf, Xfdf, UrlEncoded };
    void Export(DataFormat format, ::IStream* target, uint32_t options, bool selectedOnly);
    void ExportToFile(DataFormat format, const wchar_t* path, uint32_t options, bool selectedOnly);
    void IndexPages();

    PDF::CPDFDocument& m_document;
    std::map<const PDF::CPDFDictionary*, std::unique_ptr<CPDFFieldItem>> m_items;
    std::unordered_map<const PDF::CPDFDictionary*, PDF::CPDFPage*> m_pagesOfWidgets;
    std::wstring m_urlEncoded;
};

/// The engine field of an item that a form of this library handed out; null for null or any other object.
PDF::CPDFDictionary* EngineFieldOf(IFieldItem* item);

}  // namespace MV_PDF_LIB
