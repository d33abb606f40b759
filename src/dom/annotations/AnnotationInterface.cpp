/*
 * Presents an annotation to callers through the library's public interfaces: one view for its
 * properties, one for its actions and one for its quadrilaterals as a selection. The views hold
 * just a reference to the annotation, so each call reads or writes the annotation itself and views
 * can't disagree. Lookups of destinations and URIs go through the actions view and therefore
 * follow its numbering of the /A and /AA chains. The accessors at the end hand out the views, and
 * From leads back from a public interface to the annotation.
 */
#include <mvpdf/Exceptions.h>
#include <mvpdf/engine/Annotation.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "content/colour/DeviceColorTransforms.h"
#include "document/Document.h"
#include "document/OptionalContent.h"
#include "document/Outlines.h"
#include "dom/actions/ActionChain.h"
#include "dom/actions/Destination.h"
#include "dom/annotations/Popup.h"
#include "dom/annotations/Subtypes.h"
#include "dom/controls/Control.h"
#include "objects/Objects.h"
#include "objects/StreamInterface.h"
#include "pages/Page.h"
#include "platform/Com.h"
#include "text/Selection.h"

namespace PDF::DOM::Annotations {
namespace {

using Actions::CPDFAction;

constexpr uint32_t kActivate = 0x1;
/// The drawing flag that draws the controls of signature fields too.
constexpr uint32_t kDrawSignatureControls = 0x10;
// Either bit alone is enough to make IsEditable answer false.
constexpr uint32_t kEditLocks =
    static_cast<uint32_t>(AnnotationFlag::ReadOnly) | static_cast<uint32_t>(AnnotationFlag::Locked);

// The caller owns the returned BSTR and has to free it. A failed allocation throws, so the result
// is never null, not even for empty text.
BSTR NewText(std::wstring_view text) {
    BSTR copy = Win::Bstr(text).Detach();
    if (!copy) throw std::bad_alloc();
    return copy;
}

// Null stands for an absent entry, which lets callers tell it from an empty text.
BSTR NewTextOrNull(const std::optional<std::wstring>& text) {
    return text ? NewText(*text) : nullptr;
}

/// The actions of the trigger under the annotation's /AA, each once.
std::vector<CPDFDictionary*> AdditionalChain(const CPDFAnnotation& annotation, uint32_t trigger) {
    const std::string_view key = Actions::GetTriggerKey(trigger);
    // A trigger without a key has no place in /AA, so the dictionary is not consulted for it.
    const CPDFDictionary* additional = key.empty() ? nullptr : annotation.GetDictionary("AA");
    return Actions::CollectLinearChain(additional ? additional->GetDictionary(key) : nullptr);
}

/// The chain that /A starts, when trigger 1 reads it: a movie never does, nor a link that has a destination.
CPDFAction* ActivationAction(const CPDFAnnotation& annotation) {
    if (annotation.IsType(AnnotationType::Movie)) return nullptr;
    if (annotation.IsType(AnnotationType::Link) && annotation.HasDest()) return nullptr;
    return annotation.GetAs<CPDFAction>("A");
}

/// Trigger 1 numbers the /A chain first and that of /AA behind it; the others read /AA alone.
class AnnotationActions final : public PDFQUORVEL::IActions {
public:
    // The cast is valid only for a dictionary that is a CPDFAnnotation. The accessors that create
    // the views are members of that class, which ensures it.
    explicit AnnotationActions(CPDFDictionary& annotation) : m_annotation(static_cast<CPDFAnnotation&>(annotation)) {}

    // The chain is collected anew on each call, so indexes hold only until an action or a chain is
    // changed.
    uint32_t GetActionCount(uint32_t trigger) override { return static_cast<uint32_t>(Collect(trigger).size()); }

    PDFQUORVEL::IAction* GetAction(uint32_t trigger, uint32_t index) override {
        const std::vector<CPDFDictionary*> chain = Collect(trigger);
        // An index past the end gives null and does not throw.
        return index < chain.size() ? As<CPDFAction>(chain[index]) : nullptr;
    }

    // Trigger 1 writes /A and leaves /AA alone, so actions already in /AA are still listed behind
    // the new one. For a movie, trigger 1 goes to /AA like the others, in line with
    // ActivationAction, which never reads a movie's /A. A trigger without a key is ignored.
    void SetAction(uint32_t trigger, PDFQUORVEL::IAction* action) override {
        CPDFAction* target = action ? CPDFAction::FromInterface(action) : nullptr;
        if (trigger == kActivate && !m_annotation.IsType(AnnotationType::Movie)) {
            m_annotation.SetReference("A", target);
            return;
        }
        const std::string_view key = Actions::GetTriggerKey(trigger);
        if (key.empty()) return;
        if (target) {
            // /AA is created only when there is an action to store; removing one from an
            // annotation without /AA changes nothing.
            m_annotation.GetOrCreateDictionary("AA")->SetReference(key, target);
        } else if (CPDFDictionary* additional = m_annotation.GetDictionary("AA")) {
            additional->RemoveKey(key);
        }
    }

private:
    // Joins the chains and drops repeats by object identity. If /A leads to X and Y and /AA to Y
    // and Z, the list is X, Y, Z, and index 2 is Z. GetActionCount and GetAction both use this
    // list, so their numbering agrees.
    std::vector<CPDFDictionary*> Collect(uint32_t trigger) const {
        std::vector<CPDFDictionary*> chain;
        if (trigger == kActivate) chain = Actions::CollectLinearChain(ActivationAction(m_annotation));
        std::vector<CPDFDictionary*> additional = AdditionalChain(m_annotation, trigger);
        for (CPDFDictionary* action : additional) {
            if (std::ranges::find(chain, action) == chain.end()) chain.push_back(action);
        }
        return chain;
    }

    CPDFAnnotation& m_annotation;
};

/// /H of widgets, in the order of the HighlightMode codes.
constexpr std::array<std::string_view, 4> kHighlightNames = {"N", "I", "O", "P"};
/// /AS of the StateMode codes.
constexpr std::array<std::string_view, 3> kStateNames = {"N", "D", "R"};

// Null pointers to rectangles and destinations throw IExceptionBadPtr, while null text for
// contents, subject, title, script or URI is taken as empty.
class AnnotationInterface final : public PDFQUORVEL::IAnnotation {
public:
    explicit AnnotationInterface(CPDFDictionary& annotation) : m_annotation(static_cast<CPDFAnnotation&>(annotation)) {}

    PDFQUORVEL::IDocument* GetDocument() override { return &m_annotation.GetDocument(); }
    PDFQUORVEL::IActions* GetActions() override { return &m_annotation.GetActionsInterface(); }
    // Null for everything but a widget that has a control.
    PDFQUORVEL::IControl* GetControl() override {
        if (!m_annotation.IsType(AnnotationType::Widget)) return nullptr;
        Controls::CPDFControl* control = Controls::ControlOf(m_annotation);
        return control ? control->GetInterface() : nullptr;
    }
    uint32_t GetType() override { return m_annotation.GetTypeCode(); }

    AnnotRect* GetRect(AnnotRect* rect) override {
        if (!rect) throw MV_PDF_LIB::IExceptionBadPtr();
        *rect = m_annotation.GetAnnotRect();
        return rect;
    }
    void SetRect(const AnnotRect* rect) override {
        if (!rect) throw MV_PDF_LIB::IExceptionBadPtr();
        m_annotation.SetAnnotRect(*rect);
    }

    uint32_t GetFlags() override { return m_annotation.GetFlags(); }
    void SetFlags(uint32_t flags) override { m_annotation.SetFlags(flags); }

    int32_t GetHighlightMode() override {
        // Links have their own accessor for the mode; the table below serves widgets alone.
        if (auto* link = AsSubtype<CPDFLinkAnnotation>(&m_annotation))
            return static_cast<int32_t>(link->GetHighlightMode());
        if (!m_annotation.IsType(AnnotationType::Widget)) return PDFQUORVEL::kHighlightNone;
        // A widget without /H counts as "I", so it reports 1. A name outside the table reports
        // kHighlightNone.
        const std::string_view name = m_annotation.GetNameOr("H", "I");
        const auto found = std::ranges::find(kHighlightNames, name);
        return found == kHighlightNames.end() ? PDFQUORVEL::kHighlightNone
                                              : static_cast<int32_t>(found - kHighlightNames.begin());
    }
    // A code outside the table is ignored for a widget, while a link receives the code unchecked
    // and decides for itself. Other subtypes ignore the call.
    void SetHighlightMode(int32_t mode) override {
        if (auto* link = AsSubtype<CPDFLinkAnnotation>(&m_annotation)) {
            link->SetHighlightMode(mode);
        } else if (m_annotation.IsType(AnnotationType::Widget) && mode >= 0 &&
                   mode < static_cast<int32_t>(kHighlightNames.size())) {
            m_annotation.SetName("H", kHighlightNames[static_cast<size_t>(mode)]);
        }
    }

    BSTR GetContents() override { return NewText(m_annotation.GetContents()); }
    void SetContents(const wchar_t* text) override { m_annotation.SetContents(text ? text : L""); }
    BSTR GetSubject() override { return NewTextOrNull(m_annotation.GetSubject()); }
    void SetSubject(const wchar_t* text) override { m_annotation.SetSubject(text ? text : L""); }
    BSTR GetTitle() override { return NewTextOrNull(m_annotation.GetTitle()); }
    void SetTitle(const wchar_t* text) override { m_annotation.SetTitle(text ? text : L""); }

    // The position in the table is the code: "D" gives 1 and "R" gives 2. States with other names,
    // such as "Off" on a check box, are reported as normal.
    int32_t GetStateMode() override {
        const auto found = std::ranges::find(kStateNames, m_annotation.GetAppearanceState());
        return found == kStateNames.end() ? PDFQUORVEL::kStateNormal
                                          : static_cast<int32_t>(found - kStateNames.begin());
    }
    void SetStateMode(int32_t mode) override {
        // Tested while still signed, because a negative code cast to size_t would become a huge
        // index.
        if (mode < 0 || mode >= static_cast<int32_t>(kStateNames.size())) return;
        m_annotation.SetAppearanceState(kStateNames[static_cast<size_t>(mode)]);
    }

    void SetOptionalContent(PDFQUORVEL::IOptionalContentGroup* group) override {
        m_annotation.SetOC(group ? GetGroupOfInterface(group) : nullptr);
    }

    bool IsVisible() override { return m_annotation.IsVisible(); }
    bool IsPrintable() override { return m_annotation.IsPrintable(); }
    bool IsEditable() override { return (m_annotation.GetFlags() & kEditLocks) == 0; }

    /// Toggles the state in which the viewer shows the note, which it keeps apart from /Open.
    bool TogglePopup() override {
        const CPDFMarkupAnnotation* markup = AsMarkup(&m_annotation);
        // Only markup annotations lead to a popup; for the rest, and for markup without one, the
        // answer is false and nothing changes.
        auto* popup = markup ? AsSubtype<CPDFPopupAnnotation>(markup->GetPopup()) : nullptr;
        if (!popup) return false;
        popup->SetCachedOpen(!popup->IsCachedOpen());
        return true;
    }

    /// Any code but Down and Rollover names the normal appearance.
    void SetAppearance(PDFQUORVEL::IStream* form, int32_t mode) override {
        CPDFStream* stream = form ? StreamInterface::ToObjectOf(m_annotation.GetStore(), form) : nullptr;
        m_annotation.SetAppearance(stream, static_cast<AppearanceMode>(mode));
    }

    // Makes a new action each time and puts it in the place of the trigger's current one.
    // SetAction decides whether that is /A or /AA.
    void SetJavaScriptAction(uint32_t trigger, const wchar_t* script) override {
        CPDFAction* action = Actions::CreateAction(m_annotation.GetDocument(), Actions::kJavaScript);
        action->SetText("JS", script ? script : L"");
        m_annotation.GetActionsInterface().SetAction(trigger, action);
    }

    CPDFObject* GetObject() override { return &m_annotation; }

    /// Draws the annotation upright at its own size: the page, null when there is none at that index, is only
    /// passed on.
    bool DrawOnPage(Gdiplus::Graphics* graphics, uint32_t pageIndex, uint32_t flags) override {
        CPDFPage* page = m_annotation.GetDocument().GetPageAt(pageIndex);
        // Zoom 1 and rotation 0 are fixed here. The flags don't reach the appearance; they only
        // matter for the overlay of a widget.
        const bool drawn = CPDFAnnotation::DrawAnnotation(m_annotation, graphics, page, 1, 0);
        // The overlay goes on top of the appearance, so it is drawn second. It is drawn even when
        // no appearance could be, and the return value speaks only of the appearance.
        if (graphics && m_annotation.IsType(AnnotationType::Widget))
            Controls::DrawControlOverlay(m_annotation, *graphics, (flags & kDrawSignatureControls) != 0);
        return drawn;
    }

    bool HasDestination() override { return m_annotation.HasDest(); }

    // Fills the caller's object and returns the same pointer. An own /Dest wins; otherwise, if
    // asked to, the first GoTo action of trigger 1 supplies the destination. The object is reset
    // at the start, so finding nothing leaves a default destination and no old values.
    Actions::Destination* GetDestination(Actions::Destination* destination, bool followActions) override {
        if (!destination) throw MV_PDF_LIB::IExceptionBadPtr();
        *destination = Actions::Destination();
        if (m_annotation.HasDest()) {
            *destination = Actions::ReadDestination(m_annotation.Get("Dest"));
            return destination;
        }
        if (!followActions) return destination;
        PDFQUORVEL::IActions& actions = m_annotation.GetActionsInterface();
        for (uint32_t index = 0; index < actions.GetActionCount(kActivate); ++index) {
            // The downcast holds because GetAction of this view returns nothing but CPDFAction
            // objects or null.
            auto* action = static_cast<CPDFAction*>(actions.GetAction(kActivate, index));
            if (action && action->GetTypeCode() == Actions::kGoTo) {
                *destination = Actions::ReadDestination(action->Get("D"));
                break;
            }
        }
        return destination;
    }

    void SetNamedDestination(const wchar_t* name) override { m_annotation.SetDestText(name); }

    void SetDestination(const Actions::Destination* destination) override {
        if (!destination) throw MV_PDF_LIB::IExceptionBadPtr();
        // The destination is stored as an explicit array, replacing whatever /Dest held.
        m_annotation.SetKey("Dest", Actions::MakeDestinationArray(m_annotation.GetStore(), *destination));
    }

    BSTR GetNamedDestination() override { return NewTextOrNull(m_annotation.GetDestText()); }

    // Returns the first URI action of trigger 1, in the order of Collect. Without one the result
    // is an empty text, not null as for an absent subject or title.
    BSTR GetURI() override {
        PDFQUORVEL::IActions& actions = m_annotation.GetActionsInterface();
        for (uint32_t index = 0; index < actions.GetActionCount(kActivate); ++index) {
            auto* action = static_cast<CPDFAction*>(actions.GetAction(kActivate, index));
            if (action && action->GetTypeCode() == Actions::kURI) {
                const std::string_view bytes = action->GetStringOr("URI");
                // Bytes are widened one by one without decoding, so an escape such as %20 comes
                // back as it was stored.
                return NewText(std::wstring(bytes.begin(), bytes.end()));
            }
        }
        return NewText(L"");
    }

    // Replaces the action of trigger 1 with a new URI action; SetAction sends it to /AA for a
    // movie and to /A otherwise.
    void SetURI(const wchar_t* uri) override {
        CPDFAction* action = Actions::CreateAction(m_annotation.GetDocument(), Actions::kURI);
        action->SetString("URI", EncodeUri(uri ? uri : L""));
        m_annotation.GetActionsInterface().SetAction(kActivate, action);
    }

private:
    CPDFAnnotation& m_annotation;
};

// Both overloads turn a null argument into the library's exception before anything is read or
// changed.
const MV_PDF_LIB::PDF_Quad& Require(const MV_PDF_LIB::PDF_Quad* quad) {
    if (!quad) throw MV_PDF_LIB::IExceptionBadPtr();
    return *quad;
}

MV_PDF_LIB::ISelection& Require(MV_PDF_LIB::ISelection* selection) {
    if (!selection) throw MV_PDF_LIB::IExceptionBadPtr();
    return *selection;
}

// Clamps first and then rounds to nearest: 0.5 gives 128, 1.0 gives 255, and 1.7 also gives 255.
uint32_t ToByte(double component) {
    return static_cast<uint32_t>(std::clamp(component, 0.0, 1.0) * 255 + 0.5);
}

/// Quadrilaterals in /QuadPoints with the colour /C and the opacity /CA, in user space.
class AnnotationSelection final : public MV_PDF_LIB::ISelection {
public:
    explicit AnnotationSelection(CPDFDictionary& annotation) : m_annotation(static_cast<CPDFAnnotation&>(annotation)) {}

    // Opacity applies to markup annotations only; others report fully opaque, and setting it on
    // them does nothing. Byte values survive the round trip: 128 is stored as 128 / 255 and rounds
    // back to 128.
    uint8_t GetOpacity() override {
        if (!m_annotation.IsMarkup()) return 255;
        return static_cast<uint8_t>(ToByte(m_annotation.GetOpacity()));
    }
    void SetOpacity(uint8_t opacity) override {
        if (m_annotation.IsMarkup()) m_annotation.SetOpacity(opacity / 255.0);
    }

    MV_PDF_LIB::PDF_Color GetColor() override { return {MV_PDF_LIB::kColorRGB, m_annotation.GetColorRGB()}; }

    // Colours are kept as RGB, so one set as CMYK is converted and GetColor later reports it as
    // RGB. For example, 0x00FF0000 means full magenta and nothing else. Other kinds are ignored.
    void SetColor(MV_PDF_LIB::PDF_Color color) override {
        if (color.kind == MV_PDF_LIB::kColorRGB) {
            m_annotation.SetColorRGB(color.value);
        } else if (color.kind == MV_PDF_LIB::kColorCMYK) {
            // Cyan, magenta, yellow and black from the highest byte down, as the public colour packs them.
            const Tools::Cmyk cmyk = {(color.value >> 24 & 0xFF) / 255.0, (color.value >> 16 & 0xFF) / 255.0,
                                      (color.value >> 8 & 0xFF) / 255.0, (color.value & 0xFF) / 255.0};
            const Tools::Rgb rgb = Tools::ConvertCMYKToRGB(cmyk);
            // Red goes into the lowest byte: the components 1, 0.5 and 0 pack to 0x0080FF.
            m_annotation.SetColorRGB(ToByte(rgb[0]) | ToByte(rgb[1]) << 8 | ToByte(rgb[2]) << 16);
        }
    }

    uint32_t GetQuadCount() override { return m_annotation.GetQuadCount(); }
    void GetQuad(uint32_t index, MV_PDF_LIB::PDF_Quad* quad) override {
        if (!quad) throw MV_PDF_LIB::IExceptionBadPtr();
        *quad = m_annotation.GetQuad(index);
    }
    void SetQuad(uint32_t index, const MV_PDF_LIB::PDF_Quad* quad) override {
        m_annotation.SetQuad(index, Require(quad));
    }

    // The range is checked and the quadrilaterals are copied before the array is cleared, so a bad
    // argument leaves the old ones in place. With itself as source, first 1 and count 2, a
    // selection of three keeps its last two.
    void AssignQuads(MV_PDF_LIB::ISelection* source, uint32_t first, uint32_t count) override {
        MV_PDF_LIB::ISelection& other = Require(source);
        if (!IsRangeWithin(first, count, other.GetQuadCount())) throw MV_PDF_LIB::IExceptionOutOfRange();
        const std::vector<MV_PDF_LIB::PDF_Quad> quads = Take(other, first, count);
        m_annotation.GetOrCreateArray("QuadPoints")->Clear();
        // The count is read again for each one, so every quadrilateral is appended and the order
        // of the source is kept.
        for (const MV_PDF_LIB::PDF_Quad& quad : quads)
            m_annotation.InsertQuad(m_annotation.GetQuadCount(), quad);
    }

    void InsertQuad(uint32_t index, const MV_PDF_LIB::PDF_Quad* quad) override {
        m_annotation.InsertQuad(index, Require(quad));
    }

    // An index equal to the count appends. Both ranges are tested before the first insertion, so a
    // refused call changes nothing.
    void InsertQuads(uint32_t index, MV_PDF_LIB::ISelection* source, uint32_t first, uint32_t count) override {
        MV_PDF_LIB::ISelection& other = Require(source);
        if (index > GetQuadCount() || !IsRangeWithin(first, count, other.GetQuadCount()))
            throw MV_PDF_LIB::IExceptionOutOfRange();
        const std::vector<MV_PDF_LIB::PDF_Quad> quads = Take(other, first, count);
        // The position advances with i; a fixed position would store the quadrilaterals in
        // reverse.
        for (uint32_t i = 0; i < quads.size(); ++i)
            m_annotation.InsertQuad(index + i, quads[i]);
    }

    void RemoveQuad(uint32_t index) override { RemoveQuads(index, 1); }
    void RemoveQuads(uint32_t first, uint32_t count) override { m_annotation.RemoveQuads(first, count); }

    // Without quadrilaterals there is no rectangle to return, hence the exception.
    MV_PDF_LIB::PDF_Rect GetBounds() override {
        const std::optional<Rect> bounds = m_annotation.GetQuadBounds();
        if (!bounds) throw MV_PDF_LIB::IExceptionInvalidUse();
        return {bounds->left, bounds->top, bounds->right, bounds->bottom};
    }

    // Copies the quadrilaterals into a temporary CSelection and uses its hit test, so both kinds
    // of selection answer alike.
    bool ContainsPoint(double x, double y) override {
        CSelection quads;
        m_annotation.ForEachQuad([&](const MV_PDF_LIB::PDF_Quad& quad) {
            quads.InsertQuad(quads.GetQuadCount(), &quad);
            return true;
        });
        return quads.ContainsPoint(x, y);
    }

    void Clear() override { m_annotation.ClearQuads(); }

private:
    /// Read before anything changes, so that a selection may take its own quadrilaterals.
    static std::vector<MV_PDF_LIB::PDF_Quad> Take(MV_PDF_LIB::ISelection& source, uint32_t first, uint32_t count) {
        std::vector<MV_PDF_LIB::PDF_Quad> quads(count);
        for (uint32_t i = 0; i < count; ++i)
            source.GetQuad(first + i, &quads[i]);
        return quads;
    }

    CPDFAnnotation& m_annotation;
};

}  // namespace

PDFQUORVEL::IAnnotation& CPDFAnnotation::GetInterface() {
    return GetView<AnnotationInterface>();
}

PDFQUORVEL::IActions& CPDFAnnotation::GetActionsInterface() {
    return GetView<AnnotationActions>();
}

MV_PDF_LIB::ISelection& CPDFAnnotation::GetSelection() {
    return GetView<AnnotationSelection>();
}

// Goes through GetObject, so a null interface gives null, and the result depends on what
// AsAnnotation makes of the object.
CPDFAnnotation* CPDFAnnotation::From(PDFQUORVEL::IAnnotation* annotation) {
    return annotation ? AsAnnotation(annotation->GetObject()) : nullptr;
}

}  // namespace PDF::DOM::Annotations
