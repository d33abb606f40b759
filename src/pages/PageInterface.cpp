#include <mvpdf/Actions.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/engine/Annotation.h>
#include <mvpdf/engine/Page.h>

#include <optional>
#include <string_view>
#include <vector>

#include "document/Document.h"
#include "document/OptionalContent.h"
#include "dom/actions/Action.h"
#include "dom/actions/ActionChain.h"
#include "objects/Objects.h"
#include "objects/StreamInterface.h"
#include "pages/Page.h"
#include "platform/GdiPlus.h"

namespace PDF {
namespace {

using MV_PDF_LIB::PDF_Rect;

/// In the order of the PageBox bits.
constexpr std::string_view kBoxNames[] = {"MediaBox", "CropBox", "BleedBox", "TrimBox", "ArtBox"};

std::vector<std::string_view> GetBoxNames(uint32_t boxes) {
    std::vector<std::string_view> names;
    for (const std::string_view name : kBoxNames) {
        if (boxes & 1) names.push_back(name);
        boxes >>= 1;
    }
    return names;
}

bool IsPageTrigger(uint32_t trigger) {
    return trigger == MV_PDF_LIB::kTriggerPageOpen || trigger == MV_PDF_LIB::kTriggerPageClose;
}

std::optional<Rect> ToRect(const PDF_Rect* rect) {
    if (!rect) return std::nullopt;
    return Rect{rect->left, rect->bottom, rect->right, rect->top};
}

class PageInterface final : public PDFQUORVEL::IPage2 {
public:
    explicit PageInterface(CPDFDictionary& page) : m_page(static_cast<CPDFPage&>(page)) {}

    PDFQUORVEL::IDocument* GetDocument() override { return m_page.GetDocument(); }
    PDFQUORVEL::IMarkupRelations* GetAnnotations() override { return &m_page.GetAnnotationsInterface(); }
    CPDFObject* GetObject() override { return &m_page; }

    void GetBox(PDF_Rect* box, uint32_t boxes) override {
        if (!box) throw MV_PDF_LIB::IExceptionBadPtr();
        const Rect common = m_page.IntersectBoxes(GetBoxNames(boxes));
        *box = {common.left, common.top, common.right, common.bottom};
    }

    void SetBox(const PDF_Rect* box, uint32_t boxes) override {
        const std::optional<Rect> rect = ToRect(box);
        for (const std::string_view name : GetBoxNames(boxes))
            m_page.SetBox(name, rect ? &*rect : nullptr);
    }

    Content::IOperator* PlaceXObject(PDFQUORVEL::IStream* xobject, const Gdiplus::Matrix* matrix, bool underneath,
                                     const PDF_Rect* clip) override {
        if (!xobject || !matrix) throw MV_PDF_LIB::IExceptionBadPtr();
        const std::optional<Rect> rect = ToRect(clip);
        return m_page.PlaceXObject(StreamInterface::ToObjectOf(m_page.GetStore(), xobject), Win::FromGdiPlus(*matrix),
                                   underneath, rect ? &*rect : nullptr);
    }

    void SetJavaScriptAction(uint32_t trigger, const wchar_t* script) override {
        // Of the triggers, only opening and closing belong to a page.
        const std::string_view key = IsPageTrigger(trigger) ? DOM::Actions::GetTriggerKey(trigger) : "";
        if (key.empty()) throw MV_PDF_LIB::IExceptionInvalidUse();
        auto* action = DOM::Actions::CreateAction(*m_page.GetDocument(), DOM::Actions::kJavaScript);
        action->SetText("JS", script ? script : L"");
        m_page.GetOrCreateDictionary("AA")->SetReference(key, action);
    }

    void GetOptionalContentGroups(PDFQUORVEL::IOptionalContentGroupCallback* callback) override {
        CPDFDocument& document = *m_page.GetDocument();
        // A page taken out of the document has no index, and is shown by nothing.
        const int index = document.GetIndexOfPage(&m_page);
        if (!callback || index < 0) return;
        std::vector<CPDFDictionary*> groups;
        CollectPageGroups(document, static_cast<size_t>(index), groups);
        for (CPDFDictionary* group : groups)
            callback->OnGroup(&GetGroupInterface(*group));
    }

    double GetUserUnit() override { return m_page.GetUserUnit(); }
    void SetUserUnit(double unit) override { m_page.SetUserUnit(unit); }
    int GetRotate() override { return m_page.GetRotate(); }
    void SetRotate(int degrees) override { m_page.SetRotate(degrees); }

private:
    CPDFPage& m_page;
};

}  // namespace

PDFQUORVEL::IPage2& CPDFPage::GetInterface() {
    return GetView<PageInterface>();
}

CPDFPage* CPDFPage::From(PDFQUORVEL::IPage* page) {
    return page ? As<CPDFPage>(page->GetObject()) : nullptr;
}

}  // namespace PDF
