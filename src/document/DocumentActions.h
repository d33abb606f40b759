#pragma once

#include <mvpdf/engine/Actions.h>

#include <cstdint>
#include <vector>

namespace PDF {

class CPDFDictionary;
class CPDFDocument;
class CPDFObject;

/// The actions of the document itself: its open action for the document-open trigger, and for each other
/// trigger the action under the trigger's key of the catalog's /AA. Reading them changes nothing.
class DocumentActions final : public PDFQUORVEL::IActions {
public:
    explicit DocumentActions(CPDFDocument& document) : m_document(document) {}

    uint32_t GetActionCount(uint32_t trigger) override;
    PDFQUORVEL::IAction* GetAction(uint32_t trigger, uint32_t index) override;
    void SetAction(uint32_t trigger, PDFQUORVEL::IAction* action) override;

private:
    CPDFDictionary* GetFirstAction(uint32_t trigger) const;
    /// The actions of the trigger in the order a reader runs them, as last collected. They are collected
    /// again when the first action, or what any of them leads to, is no longer what it was.
    const std::vector<CPDFDictionary*>& GetTree(uint32_t trigger);

    CPDFDocument& m_document;
    uint32_t m_trigger = 0;
    CPDFDictionary* m_first = nullptr;
    std::vector<CPDFDictionary*> m_tree;
    /// The /Next entries of the tree's actions as they were collected, each array's elements after it.
    std::vector<const CPDFObject*> m_links;
    /// The document's change count when the links were last compared.
    uint64_t m_changes = 0;
};

}  // namespace PDF
