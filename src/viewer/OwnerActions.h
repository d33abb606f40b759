#pragma once

#include <mvpdf/engine/Actions.h>

#include <vector>

namespace PDF {
class CPDFDictionary;
}

namespace MV_PDF_LIB::QuickViewer {

/// The actions that a page or an annotation runs for each trigger, as the viewer's events carry them: the
/// action under the trigger's key of /AA, and for an annotation's mouse-up its /A. Read only.
class OwnerActions final : public PDFQUORVEL::IActions {
public:
    OwnerActions(PDF::CPDFDictionary& owner, bool isAnnotation) : m_owner(owner), m_isAnnotation(isAnnotation) {}

    uint32_t GetActionCount(uint32_t trigger) override;
    PDFQUORVEL::IAction* GetAction(uint32_t trigger, uint32_t index) override;
    /// The viewer changes no actions: raises IExceptionInvalidUse.
    void SetAction(uint32_t trigger, PDFQUORVEL::IAction* action) override;

private:
    const std::vector<PDF::CPDFDictionary*>& Collect(uint32_t trigger);

    PDF::CPDFDictionary& m_owner;
    bool m_isAnnotation;
    uint32_t m_trigger = 0;
    bool m_collected = false;
    std::vector<PDF::CPDFDictionary*> m_actions;
};

}  // namespace MV_PDF_LIB::QuickViewer
