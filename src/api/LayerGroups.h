#pragma once

#include <mvpdf/LayerGroups.h>

#include <map>
#include <memory>
#include <string>

namespace PDF {
class CPDFDictionary;
class CPDFDocument;
}  // namespace PDF

namespace MV_PDF_LIB {

class CLayerGroup final : public ILayerGroup {
public:
    explicit CLayerGroup(PDFQUORVEL::IOptionalContentGroup& group) : m_group(group) {}

    const wchar_t* GetName() override;
    void SetName(const wchar_t* name) override;
    bool IsDesign() override;
    void SetDesign(bool design) override;
    bool IsVisible() override;
    void SetVisible(bool visible) override;
    PDFQUORVEL::IOptionalContentGroup* GetEngineGroup() override { return &m_group; }

private:
    PDFQUORVEL::IOptionalContentGroup& m_group;
    std::wstring m_name;
};

/// The document's optional-content groups. The list owns the wrappers that it hands out.
class CLayerGroups final : public ILayerGroups {
public:
    explicit CLayerGroups(PDF::CPDFDocument& document) : m_document(document) {}

    uint32_t GetCount() override;
    uint32_t AddLayerGroup(const wchar_t* name, bool visible) override;
    ILayerGroup* GetLayerGroup(uint32_t index) override;
    ILayerGroup* GetLayerGroupOf(PDFQUORVEL::IOptionalContentGroup* group) override;
    uint32_t IndexOf(ILayerGroup* group) override;
    void RemoveLayerGroup(uint32_t index, bool fromPages) override;
    void Remove(uint32_t index) override { RemoveLayerGroup(index, false); }

private:
    PDF::CPDFDocument& m_document;
    std::map<PDFQUORVEL::IOptionalContentGroup*, std::unique_ptr<CLayerGroup>> m_wrappers;
};

}  // namespace MV_PDF_LIB
