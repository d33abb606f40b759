// The document manager's hit tests and the events it fires through the engine document.

#include <mvpdf/Selection.h>
#include <mvpdf/engine/Annotation.h>

#include "document/Document.h"
#include "dom/actions/ActionChain.h"
#include "dom/actions/Destination.h"
#include "dom/actions/Event.h"
#include "dom/annotations/Annotation.h"
#include "pages/Page.h"
#include "viewer/DocumentManager.h"
#include "viewer/OwnerActions.h"
#include "viewer/controls/InteractiveControl.h"

namespace MV_PDF_LIB::QuickViewer {
namespace {

using PDF::DOM::Annotations::CPDFAnnotation;

/// Where a link leads: its /Dest, else the destination of its go-to action, else the address of its URI action.
void ReadLinkTarget(PDF::CPDFDocument& document, CPDFAnnotation& link, HitRecord& hit) {
    PDF::CPDFObject* target = link.Get("Dest");
    if (PDF::CPDFDictionary* action = target ? nullptr : link.GetDictionary("A")) {
        const uint32_t type = PDF::DOM::Actions::GetActionType(*action);
        if (type == PDF::DOM::Actions::kGoTo) target = action->Get("D");
        if (type == PDF::DOM::Actions::kURI) hit.uri = action->GetText("URI");
    }
    const PDF::CPDFArray* array = PDF::DOM::Actions::FindDestinationArray(target);
    const PDF::DOM::Actions::Destination destination = PDF::DOM::Actions::ParseExplicitDestination(array);
    int index = destination.pageIndex;
    if (destination.page) index = document.GetIndexOfPage(destination.page);
    if (!destination.page && destination.pageIndex < 0) return;
    hit.uri.clear();
    hit.destination = {index < 0 ? kNoPage : static_cast<unsigned>(index),
                       static_cast<int>(destination.fit),
                       destination.zoom,
                       destination.left,
                       destination.top,
                       destination.right,
                       destination.bottom};
    hit.nulls = PDF::DOM::Actions::FindNullCoordinates(array);
}

}  // namespace

uint32_t CDocumentManager::HitTestPage(unsigned page, uint32_t mask, HitRecord* hit, double x, double y) {
    if (hit) *hit = HitRecord{};
    PDF::CPDFPage* enginePage = GetEnginePage(page);
    if (!m_layout || !enginePage) return 0;
    if ((mask & kMaskSelections) && page == m_focusPage && (m_focus == Focus::Text || m_focus == Focus::Picture)) {
        ISelection* selection = GetPageSelection(page);
        if (selection && selection->ContainsPoint(x, y)) return kMaskSelections;
    }
    if ((mask & kMaskFocusedControl) && m_focus == Focus::Annotation && m_control && page == m_focusPage &&
        m_control->HitTest({static_cast<float>(x), static_cast<float>(y)}))
        return kMaskFocusedControl;
    // The page's list finds the topmost annotation where it is drawn at this zoom and turn. Popup notes are found
    // only while they are open, which the note controls handle.
    PDFQUORVEL::IAnnotation* found = enginePage->GetAnnotationsInterface().FindAt(
        x, y, mask & ~kAnnotationPopup, AnnotationRotation(page), AnnotationZoom(page), true);
    CPDFAnnotation* annotation = found ? CPDFAnnotation::From(found) : nullptr;
    if (!annotation) return 0;
    if (hit) {
        hit->annotation = annotation;
        hit->type = annotation->GetTypeCode();
        if (hit->type == kAnnotationLink) ReadLinkTarget(*m_engine, *annotation, *hit);
    }
    return annotation->GetTypeCode();
}

bool CDocumentManager::FireDocumentEvent(uint32_t type) {
    if (!m_engine) return false;
    PDF::DOM::Actions::CPDFEvent event(type, &m_engine->GetActions());
    m_engine->FireEvent(event);
    return true;
}

bool CDocumentManager::FirePageEvent(unsigned page, uint32_t type) {
    PDF::CPDFPage* enginePage = page == kNoPage ? nullptr : GetEnginePage(page);
    if (!enginePage) return false;
    OwnerActions actions(*enginePage, false);
    PDF::DOM::Actions::CPDFEvent event(type, &actions, static_cast<int32_t>(page));
    m_engine->FireEvent(event);
    return true;
}

bool CDocumentManager::FireAnnotationEvent(CPDFAnnotation* annotation, uint32_t type, unsigned page) {
    if (!annotation || page == kNoPage) return false;
    OwnerActions actions(*annotation, true);
    PDF::DOM::Actions::CPDFEvent event(type, &actions, static_cast<int32_t>(page), -1, annotation);
    if (!m_engine) return m_handler && m_handler->HandleEvent(event);
    m_engine->FireEvent(event);
    return true;
}

}  // namespace MV_PDF_LIB::QuickViewer
