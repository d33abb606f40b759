#include "dom/actions/Event.h"

#include <mvpdf/engine/Actions.h>

namespace PDF::DOM::Actions {

PDFQUORVEL::IAction* CPDFEvent::GetEngineAction() const {
    if (!m_source || m_actionIndex < 0) return nullptr;
    const auto index = static_cast<uint32_t>(m_actionIndex);
    return index < m_source->GetActionCount(m_type) ? m_source->GetAction(m_type, index) : nullptr;
}

}  // namespace PDF::DOM::Actions
