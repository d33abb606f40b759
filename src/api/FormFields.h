#pragma once

#include <mvpdf/FormFields.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace PDF {
class CPDFDictionary;
class CPDFDocument;
class CPDFPage;
}  // namespace PDF

namespace MV_PDF_LIB {

class CPDFFieldItem;

/// The public view of a document's form. The field list is read from the form's tree when it is first asked
/// for, and again after RegenerateAppearances; the items and their control wrappers live as long as the collection.
class CPDFFormFields final : public IFormFields {
public:
    explicit CPDFFormFields(PDF::CPDFDocument& document);
    ~CPDFFormFields();

    int32_t Count() override;
    bool GetNeedAppearances() override;
    void SetNeedAppearances(bool need) override;
    IFieldItem* Get(int32_t index) override;
    IFieldItem* Find(const wchar_t* fullName) override;
    void RegenerateAppearances() override;

    /// The page whose list holds the widget; null for one on no page.
    PDF::CPDFPage* FindPageOf(const PDF::CPDFDictionary& widget);

private:
    void Collect();
    CPDFFieldItem& Wrap(PDF::CPDFDictionary& field);

    PDF::CPDFDocument& m_document;
    std::vector<PDF::CPDFDictionary*> m_fields;
    bool m_collected = false;
    std::map<const PDF::CPDFDictionary*, std::unique_ptr<CPDFFieldItem>> m_items;
    std::map<const PDF::CPDFDictionary*, PDF::CPDFPage*> m_pagesOfWidgets;
    bool m_pagesIndexed = false;
};

/// The engine field of an item that a form of this library handed out; null for null or any other object.
PDF::CPDFDictionary* EngineFieldOf(IFieldItem* item);

}  // namespace MV_PDF_LIB
