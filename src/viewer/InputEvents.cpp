// The input manager as the document's event handler: following links and carrying out actions.

#include <mvpdf/Event.h>

#include "document/Document.h"
#include "dom/actions/Action.h"
#include "dom/actions/Destination.h"
#include "viewer/DocumentManager.h"
#include "viewer/InputManager.h"
#include "viewer/LayoutManager.h"
#include "viewer/LinkPolicy.h"

namespace MV_PDF_LIB::QuickViewer {

using PDF::DOM::Actions::CPDFAction;
using PDF::DOM::Actions::CPDFEvent;

bool CInputManager::ShowLink(const ViewDestination& destination, PDF::DOM::Actions::NullCoordinates nulls) {
    if (destination.page == kNoPage || !m_layout) return false;
    m_layout->ShowDestination(destination, true, nulls);
    return true;
}

bool CInputManager::RunNamedAction(const std::string& name) {
    const unsigned count = m_layout->GetPageCount();
    const unsigned current = m_layout->GetCurrentPage();
    if (name == "NextPage") {
        if (current + 1 >= count) return false;
        m_layout->SetCurrentPage(current + 1);
    } else if (name == "PrevPage") {
        if (current == 0 || current >= count) return false;
        m_layout->SetCurrentPage(current - 1);
    } else if (name == "FirstPage") {
        if (current == 0 || current >= count) return false;
        m_layout->SetCurrentPage(0);
    } else if (name == "LastPage") {
        if (current + 1 >= count) return false;
        m_layout->SetCurrentPage(count - 1);
    } else {
        m_layout->SetCurrentPage(current);
    }
    return true;
}

bool CInputManager::RunAction(CPDFEvent& event, CPDFAction& action, int index) {
    if (m_eventCallback) {
        event.SetActionIndex(index);
        return m_eventCallback->OnEvent(&event);
    }
    namespace Types = PDF::DOM::Actions;
    switch (action.GetTypeCode()) {
        case Types::kGoTo: {
            const PDF::CPDFArray* array = Types::FindDestinationArray(action.Get("D"));
            const Types::Destination destination = Types::ParseExplicitDestination(array);
            int pageIndex = destination.pageIndex;
            PDF::CPDFDocument* engine = Documents()->GetEngineDocument();
            if (destination.page && engine) pageIndex = engine->GetIndexOfPage(destination.page);
            if (pageIndex < 0) return false;
            ShowLink({static_cast<unsigned>(pageIndex), static_cast<int>(destination.fit), destination.zoom,
                      destination.left, destination.top, destination.right, destination.bottom},
                     Types::FindNullCoordinates(array));
            RefreshCursor();
            return true;
        }
        case Types::kLaunch:
            // A file that the document names is started only by a host that its event callback asked, above:
            // nothing here would let the user confirm it.
            return false;
        case Types::kURI: {
            const std::wstring address = action.GetText("URI");
            if (address.empty()) return false;
            // What a document names goes to the shell only when it cannot start anything but a browser or a mailer.
            if (!IsSafeDocumentLink(address)) return false;
            m_layout->OpenLink(address.c_str());
            RefreshCursor();
            return true;
        }
        case Types::kHide:
        case Types::kSetOCGState:
            if (!action.Execute(nullptr)) return false;
            InvalidatePage(m_hitPage);
            return true;
        case Types::kNamed: return RunNamedAction(std::string(action.GetNameOr("N")));
        case Types::kResetForm:
        case Types::kImportData:
            if (!action.Execute(nullptr)) return false;
            Documents()->SetModified();
            Documents()->RefreshFormControls();
            InvalidatePage(m_hitPage);
            return true;
        default: return false;
    }
}

bool CInputManager::HandleEvent(CPDFEvent& event) {
    CDocumentManager* documents = Documents();
    ILayoutPreferences* preferences = Preferences();
    if (!m_layout || !preferences || !documents) return false;
    if ((event.GetType() & preferences->GetEventMask()) == 0) return false;
    PDFQUORVEL::IActions* source = event.GetSourceActions();
    const uint32_t count = source ? source->GetActionCount(event.GetType()) : 0;
    if (m_eventCallback && count > 0 && m_eventCallback->OnEvent(&event)) return true;
    if (event.GetType() == kEventMouseUp && documents->hovered && m_hit.annotation == documents->hovered &&
        m_hit.type == kAnnotationLink) {
        if (!preferences->GetLinksEnabled()) return false;
        if (ShowLink(m_hit.destination, m_hit.nulls)) {
            RefreshCursor();
            return true;
        }
    }
    bool handled = false;
    for (uint32_t i = 0; i < count; ++i) {
        PDFQUORVEL::IAction* engineAction = source->GetAction(event.GetType(), i);
        if (!engineAction) continue;
        CPDFAction& action = *CPDFAction::FromInterface(engineAction);
        if ((action.GetTypeCode() & preferences->GetActionMask()) == 0) continue;
        if (RunAction(event, action, static_cast<int>(i))) handled = true;
    }
    return handled;
}

}  // namespace MV_PDF_LIB::QuickViewer
