#pragma once

#include <mvpdf/Actions.h>

#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace PDF {
class CPDFDictionary;
class CPDFDocument;
}  // namespace PDF

namespace PDF::DOM::Actions {
class IActionOwner;
}

namespace MV_PDF_LIB {

/// The actions of one trigger of one owner. Wrappers are made on first request and live as long as the list.
class CPDFActions final : public IActions {
public:
    explicit CPDFActions(std::unique_ptr<PDF::DOM::Actions::IActionOwner> owner);
    ~CPDFActions() override;

    uint32_t GetCount() override;
    uint32_t Add(uint32_t type) override;
    IAction* Get(uint32_t index) override;
    IAction* Wrap(PDFQUORVEL::IAction* action) override;
    uint32_t IndexOf(IAction* action) override;
    void Remove(uint32_t index) override;

private:
    /// The chain as last read, so that walking it by index stays linear; read again when its first action or
    /// what follows its last one has changed.
    const std::vector<PDF::CPDFDictionary*>& GetChain();
    IAction* WrapperOf(PDF::CPDFDictionary& action);

    std::unique_ptr<PDF::DOM::Actions::IActionOwner> m_owner;
    std::vector<PDF::CPDFDictionary*> m_chain;
    PDF::CPDFDictionary* m_first = nullptr;
    PDF::CPDFDictionary* m_afterLast = nullptr;
    bool m_chainRead = false;
    std::map<PDF::CPDFDictionary*, std::unique_ptr<IAction>> m_wrappers;
};

/// The list of a document trigger; null for a code that is no document trigger.
std::unique_ptr<CPDFActions> MakeDocumentActions(PDF::CPDFDocument& document, uint32_t trigger);
/// The list of a page trigger; null for a code that is no page trigger.
std::unique_ptr<CPDFActions> MakePageActions(PDF::CPDFDictionary& page, uint32_t trigger);
/// The list of the action that a dictionary keeps for an event type bit in its /AA.
std::unique_ptr<CPDFActions> MakeAdditionalActions(PDF::CPDFDictionary& owner, uint32_t trigger);
/// The list of the action that a dictionary keeps under `key`, such as a bookmark's /A.
std::unique_ptr<CPDFActions> MakeEntryActions(PDF::CPDFDictionary& owner, std::string_view key);

}  // namespace MV_PDF_LIB
