/*
 * Presents the actions that a PDF runs for a trigger as a public list, and each action dictionary
 * as a typed public object. A Make function picks an owner that knows where the trigger's first
 * action is kept; CPDFActions reads the chain from that owner and makes a wrapper for an action
 * when it is first asked for. Wrappers hold no copy of the action: getters read its dictionary and
 * setters change it at once, so the dictionary must outlive them. Objects given from outside are
 * matched to engine objects and refused when they belong to another document.
 */
#include "api/Actions.h"

#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>

#include <mvpdf/Annotations.h>
#include <mvpdf/Document.h>
#include <mvpdf/FormFields.h>
#include <mvpdf/LayerGroups.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>
#include <mvpdf/engine/Form.h>
#include "api/Bookmarks.h"
#include "api/Boundary.h"
#include "api/Conversions.h"
#include "api/FormFields.h"
#include "api/annotations/AnnotationBase.h"

#include "document/Document.h"
#include "document/OptionalContent.h"
#include "document/Outlines.h"
#include "dom/actions/Action.h"
#include "dom/actions/ActionChain.h"
#include "dom/actions/Destination.h"
#include "dom/actions/FormActions.h"
#include "dom/actions/Sound.h"
#include "dom/annotations/Annotation.h"
#include "objects/FileSpec.h"
#include "objects/Objects.h"
#include "objects/streams/ComStream.h"
#include "pages/Page.h"
#include "platform/Text.h"

namespace MV_PDF_LIB {
namespace {

using PDF::CPDFDictionary;
using PDF::DOM::Actions::IActionOwner;

// Bits 12 to 17, the triggers that MakeDocumentActions accepts.
constexpr uint32_t kDocumentTriggers = 0x3F000;

// Finds the first action of a document trigger in the catalog: the opening trigger has an entry of
// its own, /OpenAction, while the others are kept in the catalog's /AA under their trigger keys.
class DocumentTriggerOwner final : public IActionOwner {
public:
    DocumentTriggerOwner(PDF::CPDFDocument& document, uint32_t trigger) : m_document(document), m_trigger(trigger) {}

    PDF::CPDFDocument& GetDocument() override { return m_document; }

    CPDFDictionary* GetFirstAction() override {
        const CPDFDictionary* catalog = m_document.GetCatalog(false);
        // Without a catalog there is no action to report; reading does not ask for one to be made.
        if (!catalog) return nullptr;
        if (m_trigger == kTriggerDocumentOpen) {
            // The open action may also be an explicit destination, which is no action.
            CPDFDictionary* open = catalog->GetDictionary("OpenAction");
            // An action dictionary names its type in /S, so a dictionary without it is not treated
            // as an action.
            return open && open->HasKey("S") ? open : nullptr;
        }
        const CPDFDictionary* additional = catalog->GetDictionary("AA");
        return additional ? PDF::DOM::Actions::GetTriggerAction(*additional, m_trigger) : nullptr;
    }

    void SetFirstAction(CPDFDictionary* action) override {
        CPDFDictionary* catalog = m_document.GetCatalog(true);
        if (m_trigger == kTriggerDocumentOpen) {
            catalog->SetReference("OpenAction", action);
            return;
        }
        // /AA is created only to hold an action. Clearing a trigger in a document without /AA
        // leaves the catalog as it is.
        CPDFDictionary* additional = action ? catalog->GetOrCreateDictionary("AA") : catalog->GetDictionary("AA");
        if (additional) PDF::DOM::Actions::SetTriggerAction(*additional, m_trigger, action);
    }

private:
    PDF::CPDFDocument& m_document;
    uint32_t m_trigger;
};

/// The action that a dictionary keeps for one trigger in its /AA.
class AdditionalActionOwner final : public IActionOwner {
public:
    // The trigger is turned into its /AA key once, here, and both accessors use that key.
    AdditionalActionOwner(CPDFDictionary& owner, uint32_t trigger)
        : m_owner(owner), m_key(PDF::DOM::Actions::GetTriggerKey(trigger)) {}

    PDF::CPDFDocument& GetDocument() override { return m_owner.GetDocument(); }

    CPDFDictionary* GetFirstAction() override {
        const CPDFDictionary* additional = m_owner.GetDictionary("AA");
        return additional ? additional->GetDictionary(m_key) : nullptr;
    }

    void SetFirstAction(CPDFDictionary* action) override {
        if (action) {
            m_owner.GetOrCreateDictionary("AA")->SetReference(m_key, action);
        } else if (CPDFDictionary* additional = m_owner.GetDictionary("AA")) {
            // Only the trigger's key goes; /AA stays, even when that leaves it empty.
            additional->RemoveKey(m_key);
        }
    }

private:
    CPDFDictionary& m_owner;
    // A view, not a copy: the text that GetTriggerKey gives must outlive this owner.
    std::string_view m_key;
};

// The action that a dictionary keeps directly under one key, without an /AA in between.
class EntryOwner final : public IActionOwner {
public:
    EntryOwner(CPDFDictionary& owner, std::string_view key) : m_owner(owner), m_key(key) {}

    PDF::CPDFDocument& GetDocument() override { return m_owner.GetDocument(); }
    CPDFDictionary* GetFirstAction() override { return m_owner.GetDictionary(m_key); }
    void SetFirstAction(CPDFDictionary* action) override { m_owner.SetReference(m_key, action); }

private:
    CPDFDictionary& m_owner;
    // Copied, unlike the key of AdditionalActionOwner, so the caller's text may go once the owner
    // is made.
    std::string m_key;
};

/// What every wrapper answers, over its action's dictionary.
template <class Interface>
class CPDFActionT : public Interface {
public:
    // Keeps a reference only, and serves as the whole wrapper for action types that have no class
    // of their own.
    explicit CPDFActionT(CPDFDictionary& action) : m_action(action) {}

    uint32_t GetType() override { return PDF::DOM::Actions::GetActionType(m_action); }
    // No wrapper here overrides this, so each of them answers false.
    bool IsExecutable() override { return false; }

protected:
    /// A text string entry, valid until the next call; null when the entry is no string.
    const wchar_t* GetTextOrNull(std::string_view key) {
        // Tested first so that a missing entry gives null while an empty string gives empty text.
        if (!m_action.GetString(key)) return nullptr;
        m_text = m_action.GetText(key);
        return m_text.c_str();
    }
    void SetText(std::string_view key, const wchar_t* text) {
        // Null is written as an empty string; the key is not removed.
        CallEngine([&] { m_action.SetText(key, text ? text : L""); });
    }
    /// A script is kept as a text string or, when long, as a stream of its text.
    const wchar_t* GetScriptOrNull() {
        const bool found = CallEngine([&] {
            // The stream form is looked for first. Text found in either form ends up in m_text,
            // and the lambda's result tells an empty script from none.
            if (PDF::CPDFStream* stream = m_action.GetStream("JS")) {
                m_text = stream->GetText();
                return true;
            }
            if (!m_action.GetString("JS")) return false;
            m_text = m_action.GetText("JS");
            return true;
        });
        return found ? m_text.c_str() : nullptr;
    }

    CPDFDictionary& m_action;
    // One buffer for all text getters of a wrapper: a pointer returned by one of them holds only
    // until the next one fills the buffer again.
    std::wstring m_text;
};

// A jump within this document, so its destination is converted against the action's own document,
// unlike that of CPDFRemoteGotoT.
class CPDFActionGoto final : public CPDFActionT<IActionGoto> {
public:
    using CPDFActionT::CPDFActionT;

    PDF_Destination GetDestination() override {
        return CallEngine([&] {
            const PDF::DOM::Actions::Destination destination = PDF::DOM::Actions::ReadDestination(m_action.Get("D"));
            return DestinationFromEngine(destination, m_action.GetDocument());
        });
    }

    void SetDestination(PDF_Destination destination) override {
        // Converted before the dictionary is touched: if the conversion throws, the old /D
        // remains.
        const PDF::DOM::Actions::Destination engine = DestinationToEngine(destination, m_action.GetDocument());
        CallEngine(
            [&] { m_action.SetKey("D", PDF::DOM::Actions::MakeDestinationArray(m_action.GetDocument(), engine)); });
    }
};

/// The file name of the action's /F file specification; null without one.
const wchar_t* FileNameOf(const CPDFDictionary& action, std::wstring& text) {
    const PDF::FileSpec spec = CallEngine([&] { return PDF::ReadFileSpec(action.Get("F")); });
    // Null means that there is no /F at all; a file specification without a name gives empty text
    // instead.
    if (!action.HasKey("F")) return nullptr;
    text = spec.fileName;
    return text.c_str();
}

// Writes nothing, and reports nothing, when the file specification has no embedded file; only a
// null target is an error.
void ExportEmbeddedFileOf(const CPDFDictionary& action, ::IStream* target) {
    if (!target) throw IExceptionBadPtr();
    PDF::CPDFStream* file = CallEngine([&] { return PDF::ReadFileSpec(action.Get("F")).embeddedFile; });
    if (file) WriteStreamToIStream(*file, *target, true);
}

// Replaces the content of an embedded file that is already there. Without one the source is left
// unread, for this does not create it.
void ImportEmbeddedFileOf(const CPDFDictionary& action, ::IStream* source) {
    if (!source) throw IExceptionBadPtr();
    PDF::CPDFStream* file = CallEngine([&] { return PDF::ReadFileSpec(action.Get("F")).embeddedFile; });
    if (file) LoadStreamFromIStream(*source, *file);
}

/// The go-to actions whose destination lies in another file: GoToR's file is one beside this document, GoToE's
/// one embedded, and the page counts in that file.
template <class Interface>
class CPDFRemoteGotoT : public CPDFActionT<Interface> {
public:
    using CPDFActionT<Interface>::CPDFActionT;
    using CPDFActionT<Interface>::m_action;
    using CPDFActionT<Interface>::m_text;

    const wchar_t* GetFileName() override { return FileNameOf(m_action, m_text); }

    void SetFileName(const wchar_t* name) override {
        CallEngine([&] {
            // The present specification is read and written back with the new name, so that what
            // else it holds, such as an embedded file, is carried over.
            PDF::FileSpec spec = PDF::ReadFileSpec(m_action.Get("F"));
            spec.fileName = name ? name : L"";
            // A GoToR name is a file and never an address, so a mark left by an earlier value is
            // cleared. GoToE keeps whatever was read.
            if constexpr (std::is_same_v<Interface, IActionGotoR>) spec.isUrl = false;
            m_action.SetReference("F", PDF::WriteFileSpec(m_action.GetDocument(), spec));
        });
    }

    // The page is one of the other file: it is neither looked for nor checked in this document.
    PDF_Destination GetDestination() override {
        // Only an array in /D is looked at, and the page index is passed on as it was parsed.
        const PDF::DOM::Actions::Destination destination =
            CallEngine([&] { return PDF::DOM::Actions::ParseExplicitDestination(m_action.GetArray("D")); });
        return {.page = destination.pageIndex,
                .fitType = static_cast<int32_t>(destination.fit),
                .zoom = destination.zoom * 100,
                .rect = {destination.left, destination.top, destination.right, destination.bottom}};
    }

    void SetDestination(PDF_Destination destination) override {
        PDF::DOM::Actions::Destination engine;
        // Every negative page becomes -1, so -7 and -1 are stored alike. No upper limit is
        // checked, as the other file is not open here.
        engine.pageIndex = destination.page < 0 ? -1 : destination.page;
        engine.fit = static_cast<PDF::DOM::Actions::Fit>(destination.fitType);
        // The reverse of GetDestination: 150 is stored as 1.5.
        engine.zoom = destination.zoom / 100;
        engine.left = destination.rect.left;
        engine.top = destination.rect.top;
        engine.right = destination.rect.right;
        engine.bottom = destination.rect.bottom;
        CallEngine(
            [&] { m_action.SetKey("D", PDF::DOM::Actions::MakeDestinationArray(m_action.GetDocument(), engine)); });
    }
};

using CPDFActionGotoR = CPDFRemoteGotoT<IActionGotoR>;

// Adds access to the embedded file's content; name and destination work as they do for GoToR.
class CPDFActionGotoE final : public CPDFRemoteGotoT<IActionGotoE> {
public:
    using CPDFRemoteGotoT::CPDFRemoteGotoT;

    void ExportEmbeddedFile(::IStream* target) override { ExportEmbeddedFileOf(m_action, target); }
    void ImportEmbeddedFile(::IStream* source) override { ImportEmbeddedFileOf(m_action, source); }
};

/// The engine annotation of a public one, which must belong to the document of `action`.
PDF::CPDFDictionary& AnnotationOfDocument(IAnnotation* annotation, const CPDFDictionary& action) {
    PDF::CPDFDictionary* engine = EngineAnnotationOf(annotation);
    // Documents are compared by address, since a reference in one document cannot point to an
    // object of another. An annotation unknown to the engine is refused in the same way.
    if (!engine || &engine->GetDocument() != &action.GetDocument()) throw IExceptionBadPtr();
    return *engine;
}

/// The public wrapper of an engine annotation, from the annotation list of the page that holds it: the page
/// that its /P names, or else the first whose /Annots holds it. Null for null, for what is no annotation, and for
/// an annotation on no page.
IAnnotation* PublicAnnotationOf(CPDFDictionary* dictionary) {
    auto* annotation = PDF::As<PDF::DOM::Annotations::CPDFAnnotation>(dictionary);
    if (!annotation) return nullptr;
    PDF::CPDFDocument& document = annotation->GetDocument();
    IDocument* owner = document.GetPublicDocument();
    if (!owner) return nullptr;
    int index = -1;
    // /P is only a hint. It gives a page to try first, and that page must still list the
    // annotation in its /Annots.
    if (const auto* page = PDF::As<PDF::CPDFPage>(annotation->GetDictionary("P")))
        index = document.GetIndexOfPage(page);
    const auto holds = [&](const PDF::CPDFPage* page) {
        // Accepts a null page and a page without /Annots, both of which simply hold nothing.
        const PDF::CPDFArray* annotations = page ? page->GetArray("Annots") : nullptr;
        return annotations && annotations->IndexOf(annotation).has_value();
    };
    // When /P is missing, names no page of this document or names one that does not list the
    // annotation, all pages are tried in order until one does. The cost then grows with the page
    // count.
    if (index < 0 || !holds(document.GetPageAt(static_cast<size_t>(index)))) {
        index = -1;
        for (size_t place = 0; place < document.GetPageCount() && index < 0; ++place) {
            if (holds(document.GetPageAt(place))) index = static_cast<int>(place);
        }
    }
    if (index < 0) return nullptr;
    IPage* page = owner->GetPages()->GetPage(static_cast<uint32_t>(index));
    // The page's own annotation list makes the wrapper, so the object belongs to that list and not
    // to the action.
    return page->GetAnnotations()->WrapAnnotation(&annotation->GetInterface());
}

// The operation is stored as a name and handed out as its position in kMovieOperations.
class CPDFActionMovie final : public CPDFActionT<IActionMovie> {
public:
    using CPDFActionT::CPDFActionT;

    const wchar_t* GetTitle() override { return GetTextOrNull("T"); }
    void SetTitle(const wchar_t* title) override { SetText("T", title); }

    int32_t GetOperation() override {
        const std::string_view name = m_action.GetNameOr("Operation");
        // The position in the table is the public value: Pause is found at 2 and returned as 2. A
        // name that is not in the table gives kMovieNone.
        const auto* found = std::ranges::find(kMovieOperations, name);
        return found == std::end(kMovieOperations) || name.empty()
                   ? kMovieNone
                   : static_cast<int32_t>(found - std::begin(kMovieOperations));
    }

    void SetOperation(int32_t operation) override {
        // An unknown operation is ignored rather than reported. The test also keeps the table
        // index below within its bounds.
        if (operation < kMoviePlay || operation > kMovieResume) return;
        CallEngine([&] { m_action.SetName("Operation", kMovieOperations[operation]); });
    }

    IAnnotation* GetAnnotation() override {
        return CallEngine([&] { return PublicAnnotationOf(m_action.GetDictionary("Annotation")); });
    }

    void SetAnnotation(IAnnotation* annotation) override {
        CPDFDictionary& engine = AnnotationOfDocument(annotation, m_action);
        CallEngine([&] { m_action.SetReference("Annotation", &engine); });
    }

private:
    // The order must follow the public movie constants from kMoviePlay to kMovieResume, because
    // positions and values are used for each other.
    static constexpr std::string_view kMovieOperations[] = {"Play", "Stop", "Pause", "Resume"};
};

/// The annotations of a hide action's /T, which holds one target or an array of them.
class CAnnotationsList final : public IAnnotationsList {
public:
    // Works on the action's /T directly and keeps no list of its own, so changes made elsewhere
    // are seen at the next call.
    explicit CAnnotationsList(CPDFDictionary& action) : m_action(action) {}

    void Add(IAnnotation* annotation) override {
        CPDFDictionary& engine = AnnotationOfDocument(annotation, m_action);
        CallEngine([&] {
            PDF::CPDFArray* targets = m_action.GetArray("T");
            if (!targets) {
                // The single target is fetched before SetNewArray puts an array in its place, then
                // becomes the first element: with A in /T, adding B gives [A B].
                PDF::CPDFObject* single = m_action.GetRaw("T");
                targets = m_action.SetNewArray("T");
                if (single) targets->Add(single);
            }
            targets->AddReference(&engine);
        });
    }

    void Remove(IAnnotation* annotation) override {
        const CPDFDictionary& engine = AnnotationOfDocument(annotation, m_action);
        CallEngine([&] {
            if (PDF::CPDFArray* targets = m_action.GetArray("T")) {
                targets->Remove(&engine);
            } else if (m_action.GetDictionary("T") == &engine) {
                m_action.RemoveKey("T");
            }
        });
    }

    bool Contains(IAnnotation* annotation) override {
        const CPDFDictionary& engine = AnnotationOfDocument(annotation, m_action);
        // CollectHideTargets is asked rather than /T itself, so the test need not care which form
        // the entry has.
        return CallEngine(
            [&] { return std::ranges::count(PDF::DOM::Actions::CollectHideTargets(m_action), &engine) > 0; });
    }

private:
    CPDFDictionary& m_action;
};

class CPDFActionHide final : public CPDFActionT<IActionHide> {
public:
    // The target list is a member over the same dictionary, so the pointer from GetTargets is good
    // for as long as this wrapper.
    explicit CPDFActionHide(CPDFDictionary& action) : CPDFActionT(action), m_targets(action) {}

    // A missing /H means hide, the default of the PDF format.
    bool GetHide() override { return m_action.GetBooleanOr("H", true); }
    void SetHide(bool hide) override {
        CallEngine([&] { m_action.SetBoolean("H", hide); });
    }
    IAnnotationsList* GetTargets() override { return &m_targets; }

private:
    CAnnotationsList m_targets;
};

// Only the target annotation in /TA can be set; the reserved members answer with fixed values and
// store nothing.
class CPDFActionGoto3DView final : public CPDFActionT<IActionGoto3DView> {
public:
    using CPDFActionT::CPDFActionT;

    void* GetReservedObject() override { return nullptr; }
    int32_t GetReservedValue() override { return 0; }
    void SetReservedValue(int32_t) override {}

    void SetTargetAnnotation(IAnnotation* annotation) override {
        CPDFDictionary& engine = AnnotationOfDocument(annotation, m_action);
        CallEngine([&] { m_action.SetReference("TA", &engine); });
    }
};

// Renditions are handed out as small wrappers that this object owns, and only such wrappers are
// taken back by SetRendition.
class CPDFActionRendition final : public CPDFActionT<IActionRendition> {
public:
    using CPDFActionT::CPDFActionT;

    int32_t GetOperation() override {
        const PDF::CPDFNumber* number = m_action.GetNumber("OP");
        // A missing number is read as -1 and then goes through the same range test as a stored
        // one.
        const double value = number ? number->GetValue() : -1;
        constexpr double kFirst = kRenditionPlayAlone;
        constexpr double kLast = kRenditionPlay;
        // Tested as a double before the cast, because casting a value that does not fit the
        // integer is undefined. The upper test is against kLast + 1, so a fraction above the last
        // operation is still cut down to it.
        return value >= kFirst && value < kLast + 1 ? static_cast<int32_t>(value) : kRenditionNone;
    }
    void SetOperation(int32_t operation) override {
        CallEngine([&] { m_action.SetNumber("OP", operation); });
    }
    const wchar_t* GetScript() override { return GetScriptOrNull(); }
    void SetScript(const wchar_t* script) override { SetText("JS", script); }

    IRendition* GetRendition() override {
        CPDFDictionary* rendition = m_action.GetDictionary("R");
        if (!rendition) return nullptr;
        // One wrapper for each rendition dictionary: asking twice gives the same pointer. After /R
        // is changed, a wrapper for the former rendition stays in the map, so pointers already
        // given out remain good.
        std::unique_ptr<CRendition>& wrapper = m_renditions[rendition];
        if (!wrapper) wrapper = std::make_unique<CRendition>(*rendition);
        return wrapper.get();
    }

    void SetRendition(IRendition* rendition) override {
        // Null takes the entry away instead of storing an empty one.
        if (!rendition) {
            CallEngine([&] { m_action.RemoveKey("R"); });
            return;
        }
        // An IRendition of some other class makes the cast give null and is refused, as is one
        // from another document.
        const auto* ours = dynamic_cast<const CRendition*>(rendition);
        if (!ours || &ours->GetEngine().GetDocument() != &m_action.GetDocument()) throw IExceptionBadPtr();
        CPDFDictionary& engine = ours->GetEngine();
        CallEngine([&] { m_action.SetReference("R", &engine); });
    }

private:
    /// Every IRendition is one of these, handed out by a rendition action of this library.
    class CRendition final : public IRendition {
    public:
        explicit CRendition(CPDFDictionary& rendition) : m_rendition(rendition) {}
        CPDFDictionary& GetEngine() const { return m_rendition; }

    private:
        CPDFDictionary& m_rendition;
    };

    // Entries are added by GetRendition and not taken out again before the action's wrapper goes.
    std::map<CPDFDictionary*, std::unique_ptr<CRendition>> m_renditions;
};

// File, directory, parameters and operation are kept in the action's /Win dictionary, not in the
// action itself; only /NewWindow stands beside it.
class CPDFActionLaunch final : public CPDFActionT<IActionLaunch> {
public:
    using CPDFActionT::CPDFActionT;

    const wchar_t* GetFileName() override { return WindowsText("F"); }
    void SetFileName(const wchar_t* name) override { SetWindowsText("F", name); }
    const wchar_t* GetDirectory() override { return WindowsText("D"); }
    void SetDirectory(const wchar_t* directory) override { SetWindowsText("D", directory); }
    const wchar_t* GetParameters() override { return WindowsText("P"); }
    void SetParameters(const wchar_t* parameters) override { SetWindowsText("P", parameters); }
    bool GetNewWindow() override { return m_action.GetBooleanOr("NewWindow"); }
    void SetNewWindow(bool newWindow) override {
        CallEngine([&] { m_action.SetBoolean("NewWindow", newWindow); });
    }

    int32_t GetOperation() override {
        const PDF::CPDFDictionary* windows = m_action.GetDictionary("Win");
        // Without /Win the operation is empty text, which ends as kLaunchNone like any text other
        // than open and print.
        const std::string_view operation = windows ? windows->GetStringOr("O") : std::string_view();
        if (operation == "open") return kLaunchOpen;
        if (operation == "print") return kLaunchPrint;
        return kLaunchNone;
    }

    void SetOperation(int32_t operation) override {
        static constexpr std::string_view kOperations[] = {"", "open", "print"};
        if (operation < kLaunchNone || operation > kLaunchPrint) return;
        // The table begins with the empty text for kLaunchNone, which is why the index is shifted
        // by one; kLaunchPrint reaches the last entry. Setting kLaunchNone thus writes an empty /O
        // and does not remove it.
        CallEngine([&] { m_action.GetOrCreateDictionary("Win")->SetString("O", kOperations[operation + 1]); });
    }

private:
    const wchar_t* WindowsText(std::string_view key) {
        // Reading never creates /Win: without it, or without the key, the answer is null.
        const PDF::CPDFDictionary* windows = m_action.GetDictionary("Win");
        const PDF::CPDFString* text = windows ? windows->GetString(key) : nullptr;
        if (!text) return nullptr;
        m_text = text->GetText();
        return m_text.c_str();
    }

    void SetWindowsText(std::string_view key, const wchar_t* text) {
        // The first value written creates /Win. Null is stored as an empty string.
        CallEngine([&] { m_action.GetOrCreateDictionary("Win")->SetText(key, text ? text : L""); });
    }
};

class CPDFActionURI final : public CPDFActionT<IActionURI> {
public:
    using CPDFActionT::CPDFActionT;

    const wchar_t* GetURI() override {
        const std::string_view bytes = m_action.GetStringOr("URI");
        // Each byte becomes one character and nothing is decoded, so an encoded address comes back
        // in its encoded form. A missing /URI gives empty text, not null.
        m_text.assign(bytes.begin(), bytes.end());
        return m_text.c_str();
    }
    void SetURI(const wchar_t* uri) override {
        // Encoded before it is stored, so GetURI may return other text than was passed in.
        CallEngine([&] { m_action.SetString("URI", PDF::EncodeUri(uri ? uri : L"")); });
    }
    bool GetIsMap() override { return m_action.GetBooleanOr("IsMap"); }
    void SetIsMap(bool isMap) override {
        CallEngine([&] { m_action.SetBoolean("IsMap", isMap); });
    }
};

class CPDFActionNamed final : public CPDFActionT<IActionNamed> {
public:
    using CPDFActionT::CPDFActionT;

    const wchar_t* GetName() override {
        const PDF::CPDFName* name = m_action.GetName("N");
        // A missing /N gives null, while SetName with null stores an empty name.
        if (!name) return nullptr;
        m_text = Win::FromAnsi(name->GetValue());
        return m_text.c_str();
    }
    void SetName(const wchar_t* name) override {
        CallEngine([&] { m_action.SetName("N", Win::ToAnsi(name ? name : L"")); });
    }
};

class CPDFActionJS final : public CPDFActionT<IActionJS> {
public:
    using CPDFActionT::CPDFActionT;

    const wchar_t* GetScript() override { return GetScriptOrNull(); }
    void SetScript(const wchar_t* script) override {
        // Writes a plain text string even over a script that was kept as a stream; GetScript reads
        // both forms.
        CallEngine([&] { m_action.SetText("JS", script ? script : L""); });
    }
};

class CPDFActionSound final : public CPDFActionT<IActionSound> {
public:
    using CPDFActionT::CPDFActionT;

    // Clamped on reading as well as on writing, since a file may hold anything: a stored 1.8 reads
    // as 1. A missing volume is 1, the full one.
    double GetVolume() override { return std::clamp(m_action.GetNumberOr("Volume", 1), -1.0, 1.0); }
    void SetVolume(double volume) override {
        CallEngine([&] { m_action.SetNumber("Volume", std::clamp(volume, -1.0, 1.0)); });
    }
    bool GetSynchronous() override { return m_action.GetBooleanOr("Synchronous"); }
    void SetSynchronous(bool value) override { SetFlag("Synchronous", value); }
    bool GetRepeat() override { return m_action.GetBooleanOr("Repeat"); }
    void SetRepeat(bool value) override { SetFlag("Repeat", value); }
    bool GetMix() override { return m_action.GetBooleanOr("Mix"); }
    void SetMix(bool value) override { SetFlag("Mix", value); }

    bool ExportSound(::IStream* target) override {
        if (!target) throw IExceptionBadPtr();
        // The whole wave file is built before the target is written to, so an action without a
        // /Sound stream returns false with the target untouched.
        const std::optional<PDF::Bytes> wave = CallEngine([&]() -> std::optional<PDF::Bytes> {
            PDF::CPDFStream* sound = m_action.GetStream("Sound");
            if (!sound) return std::nullopt;
            return PDF::DOM::Actions::MakeWaveFile(PDF::DOM::Actions::ReadSoundFormat(sound->GetDictionary()),
                                                   sound->GetData());
        });
        if (!wave) return false;
        WriteBytesToIStream(*wave, *target);
        return true;
    }

    void ImportSound(::IStream* source) override {
        if (!source) throw IExceptionBadPtr();
        const PDF::Bytes data = ReadAllOfIStream(*source);
        // The source is read and parsed in full before the action is changed; bad data throws and
        // leaves the former sound in place.
        std::optional<PDF::DOM::Actions::WaveSound> sound = PDF::DOM::Actions::ReadWaveFile(data);
        if (!sound) throw IExceptionBadFormat();
        CallEngine([&] {
            PDF::CPDFStream* stream = m_action.GetStream("Sound");
            // An existing stream is refilled rather than replaced, so any other object that refers
            // to it gets the new sound too.
            if (!stream) {
                stream = m_action.GetDocument().New<PDF::CPDFStream>();
                m_action.SetReference("Sound", stream);
            }
            stream->ClearData();
            stream->SetData(std::move(sound->samples));
            // Only the samples were moved out of sound above, so its format can still be read
            // here.
            PDF::DOM::Actions::WriteSoundFormat(stream->GetDictionary(), sound->format);
        });
    }

private:
    void SetFlag(std::string_view key, bool value) {
        CallEngine([&] { m_action.SetBoolean(key, value); });
    }
};

// Works on the action's /Trans dictionary. Getters fall back to defaults when it is missing, and
// setters create it.
class CPDFActionTrans final : public CPDFActionT<IActionTrans> {
public:
    using CPDFActionT::CPDFActionT;

    int32_t GetStyle() override {
        const PDF::CPDFDictionary* transition = Transition();
        const std::string_view name = transition ? transition->GetNameOr("S") : std::string_view();
        // Handled before the search, because both fly styles share one name and the search would
        // stop at the first. /B tells them apart.
        if (name == "Fly") return transition->GetBooleanOr("B") ? kTransitionFlyOpaque : kTransitionFly;
        const auto* found = std::ranges::find(kStyleNames, name);
        // A missing or unknown name counts as a plain replacement.
        if (name.empty() || found == std::end(kStyleNames)) return kTransitionReplace;
        return static_cast<int32_t>(found - std::begin(kStyleNames));
    }

    void SetStyle(int32_t style) override {
        if (style < kTransitionSplit || style > kTransitionFade) return;
        CallEngine([&] {
            PDF::CPDFDictionary& transition = OwnTransition();
            transition.SetName("S", kStyleNames[style]);
            // /B must go, or a change from the opaque style to the plain one would still read as
            // opaque. Other styles leave it alone, as GetStyle looks at it only for Fly.
            if (style == kTransitionFly) transition.RemoveKey("B");
            if (style == kTransitionFlyOpaque) transition.SetBoolean("B", true);
        });
    }

    double GetDuration() override { return Number("D", 1); }
    void SetDuration(double seconds) override { SetNumber("D", seconds); }

    int32_t GetDirectionKind() override {
        const PDF::CPDFDictionary* transition = Transition();
        const int32_t style = GetStyle();
        // These two styles run along an axis kept in /Dm: V is vertical, and anything else, a
        // missing entry included, is horizontal. The other styles are judged by /Di.
        if (style == kTransitionSplit || style == kTransitionBlinds) {
            return transition && transition->GetNameOr("Dm") == "V" ? kDirectionVertical : kDirectionHorizontal;
        }
        // Only a number in /Di is an angle; the name None and a missing entry both give
        // kDirectionNone.
        return transition && transition->GetNumber("Di") ? kDirectionAngle : kDirectionNone;
    }

    void SetDirectionKind(int32_t kind) override {
        CallEngine([&] {
            // The axis kinds go to /Dm and kDirectionNone to /Di. An angle needs its number and is
            // written by SetDirection, so kDirectionAngle changes nothing here.
            if (kind == kDirectionHorizontal) OwnTransition().SetName("Dm", "H");
            if (kind == kDirectionVertical) OwnTransition().SetName("Dm", "V");
            if (kind == kDirectionNone) OwnTransition().SetKey("Di", m_action.GetDocument().New<PDF::CPDFName>("None"));
        });
    }

    int32_t GetMotion() override {
        const PDF::CPDFDictionary* transition = Transition();
        // Anything but O, a missing entry included, gives 0, which SetMotion writes as I.
        return transition && transition->GetNameOr("M") == "O" ? 1 : 0;
    }

    void SetMotion(int32_t motion) override {
        if (motion != 0 && motion != 1) return;
        CallEngine([&] { OwnTransition().SetName("M", motion == 1 ? "O" : "I"); });
    }

    double GetDirection() override { return Number("Di", 0); }
    void SetDirection(double degrees) override {
        // Replaces whatever /Di held, so a former None becomes an angle and GetDirectionKind
        // follows for the styles that use it.
        CallEngine([&] { OwnTransition().SetKey("Di", m_action.GetDocument().New<PDF::CPDFNumber>(degrees)); });
    }
    double GetScale() override { return Number("SS", 1); }
    void SetScale(double scale) override { SetNumber("SS", scale); }

private:
    // A style's position is its public value, with R at 6 and Fly at both 7 and 8, the second for
    // the opaque form. Moving an entry would change what existing callers get.
    static constexpr std::string_view kStyleNames[] = {"Split", "Blinds", "Box",  "Wipe",  "Dissolve", "Glitter", "R",
                                                       "Fly",   "Fly",    "Push", "Cover", "Uncover",  "Fade"};

    const PDF::CPDFDictionary* Transition() const { return m_action.GetDictionary("Trans"); }
    // Creates /Trans when needed, so it is used by setters only; Transition serves the getters and
    // may be null.
    PDF::CPDFDictionary& OwnTransition() { return *m_action.GetOrCreateDictionary("Trans"); }

    double Number(std::string_view key, double fallback) const {
        // A missing /Trans gives the same fallback as a missing key within it.
        const PDF::CPDFDictionary* transition = Transition();
        return transition ? transition->GetNumberOr(key, fallback) : fallback;
    }

    void SetNumber(std::string_view key, double value) {
        CallEngine([&] { OwnTransition().SetNumber(key, value); });
    }
};

// One of three views of the action's /State array, where an operator name applies to the groups
// that follow it. Each list stands for the groups under its own operator.
class CLayerGroupsList final : public ILayerGroupsList {
public:
    CLayerGroupsList(CPDFDictionary& action, PDF::GroupStateChange change) : m_action(action), m_change(change) {}

    void Add(ILayerGroup* group) override {
        CPDFDictionary& engine = RequireGroup(group);
        CallEngine([&] {
            // Taken out first, so that the group does not remain under another operator: a group
            // under ON that is added to the Off list leaves the On list.
            PDF::RemoveFromStateChanges(m_action, engine);
            PDF::AddStateChange(m_action, m_change, engine);
        });
    }

    void Remove(ILayerGroup* group) override {
        CPDFDictionary& engine = RequireGroup(group);
        // The call is not told which list it came from, so the group is removed whatever operator
        // it stands under.
        CallEngine([&] { PDF::RemoveFromStateChanges(m_action, engine); });
    }

    bool Contains(ILayerGroup* group) override {
        CPDFDictionary& engine = RequireGroup(group);
        return CallEngine([&] {
            // The operator in force at the group's last mention.
            static constexpr std::string_view kNames[] = {"ON", "OFF", "Toggle"};
            const PDF::CPDFArray* state = m_action.GetArray("State");
            // Empty until the first operator is met, so a group placed before any operator is in
            // none of the lists.
            std::string_view change;
            bool contained = false;
            for (size_t index = 0; state && index < state->GetCount(); ++index) {
                PDF::CPDFObject* element = state->Get(index);
                if (const auto* name = PDF::As<PDF::CPDFName>(element)) change = name->GetValue();
                // Later mentions overwrite earlier ones. In [ON A B OFF A], A counts for the Off
                // list only and B for the On list. The names must stand in the order of
                // GroupStateChange, whose value is the index.
                if (element == &engine) contained = change == kNames[static_cast<size_t>(m_change)];
            }
            return contained;
        });
    }

private:
    CPDFDictionary& RequireGroup(ILayerGroup* group) const {
        // Goes from the public group to the engine's interface and on to its dictionary. A null
        // group, one unknown to the engine and one of another document are all refused alike.
        CPDFDictionary* engine = group ? PDF::GetGroupOfInterface(group->GetEngineGroup()) : nullptr;
        if (!engine || &engine->GetDocument() != &m_action.GetDocument()) throw IExceptionBadPtr();
        return *engine;
    }

    CPDFDictionary& m_action;
    PDF::GroupStateChange m_change;
};

class CPDFActionSetLayerGroupState final : public CPDFActionT<IActionSetLayerGroupState> {
public:
    // The three lists share this action's dictionary, so adding a group to one is seen by the
    // others at once.
    explicit CPDFActionSetLayerGroupState(CPDFDictionary& action)
        : CPDFActionT(action),
          m_on(action, PDF::GroupStateChange::On),
          m_off(action, PDF::GroupStateChange::Off),
          m_toggle(action, PDF::GroupStateChange::Toggle) {}

    ILayerGroupsList* GetOnList() override { return &m_on; }
    ILayerGroupsList* GetOffList() override { return &m_off; }
    ILayerGroupsList* GetToggleList() override { return &m_toggle; }

private:
    CLayerGroupsList m_on;
    CLayerGroupsList m_off;
    CLayerGroupsList m_toggle;
};

/// The fields of a form action's /Fields, given as the form's items.
class CFieldsList final : public IFieldsList {
public:
    // Takes the typed action, not a bare dictionary, because the engine's field functions work on
    // that type. This is why only WrapFormAction makes the wrappers that hold this list.
    explicit CFieldsList(PDF::DOM::Actions::CPDFAction& action) : m_action(action) {}

    void Add(IFieldItem* field) override {
        CPDFDictionary& engine = FieldOfThisDocument(field);
        CallEngine([&] { PDF::DOM::Actions::AddFormActionField(m_action, &engine); });
    }
    void Remove(IFieldItem* field) override {
        CPDFDictionary& engine = FieldOfThisDocument(field);
        CallEngine([&] { PDF::DOM::Actions::RemoveFormActionField(m_action, &engine); });
    }
    bool Contains(IFieldItem* field) override {
        CPDFDictionary& engine = FieldOfThisDocument(field);
        return CallEngine([&] { return PDF::DOM::Actions::HasFormActionField(m_action, &engine); });
    }

private:
    CPDFDictionary& FieldOfThisDocument(IFieldItem* field) {
        // A field of another document cannot be referred to from this one, so it is refused before
        // the action is touched.
        CPDFDictionary* engine = EngineFieldOf(field);
        if (!engine || &engine->GetDocument() != &m_action.GetDocument()) throw IExceptionBadPtr();
        return *engine;
    }

    PDF::DOM::Actions::CPDFAction& m_action;
};

/// /Flags bit of a submission by GET rather than POST.
constexpr uint32_t kSubmitGetFlag = 0x8;

/// Each public option bit and the /Flags bit that stands for it.
struct SubmitOptionFlag {
    uint32_t option;
    uint32_t flag;
};

// Read by option in one direction and by flag in the other, so a new option needs only a line
// here.
constexpr SubmitOptionFlag kSubmitOptionFlags[] = {
    {kSubmitIncludeNoValueFields, PDFQUORVEL::kExportNoValueFields},
    {kSubmitIncludeAnnotations, PDFQUORVEL::kExportAnnotations},
    {kSubmitExcludeNonUserAnnotations, PDFQUORVEL::kExportOnlyUserAnnotations},
    {kSubmitExcludeFKey, PDFQUORVEL::kExportNoFileKey},
    {kSubmitEmbedForm, PDFQUORVEL::kExportEmbedForm},
};

class CPDFActionSubmitForm final : public CPDFActionT<IActionSubmitForm> {
public:
    // The base class sees the action as a dictionary and m_typed sees it as an action; both refer
    // to the same object.
    explicit CPDFActionSubmitForm(PDF::DOM::Actions::CPDFAction& action)
        : CPDFActionT(action), m_typed(action), m_fields(action) {}

    const wchar_t* GetURL() override {
        // Null without an /F dictionary, so that no address can be told from an empty one.
        if (!m_action.GetDictionary("F")) return nullptr;
        m_text = CallEngine([&] { return PDF::DOM::Actions::GetSubmitURL(m_typed); });
        return m_text.c_str();
    }
    void SetURL(const wchar_t* url) override {
        CallEngine([&] { PDF::DOM::Actions::SetSubmitURL(m_typed, url ? url : L""); });
    }

    uint32_t GetOptions() override {
        const uint32_t flags = Flags();
        uint32_t options = 0;
        for (const SubmitOptionFlag& entry : kSubmitOptionFlags) {
            // Flag bits without an entry in the table, such as the one for GET, are not reported
            // as options.
            if (flags & entry.flag) options |= entry.option;
        }
        return options;
    }
    void SetOptions(uint32_t options) override {
        uint32_t flags = 0;
        for (const SubmitOptionFlag& entry : kSubmitOptionFlags) {
            if (options & entry.option) flags |= entry.flag;
        }
        CallEngine([&] { PDF::DOM::Actions::SetFormActionFlags(m_typed, flags); });
    }

    int32_t GetMethod() override { return (Flags() & kSubmitGetFlag) ? kSubmitGet : kSubmitPost; }
    void SetMethod(int32_t method) override {
        if (method != kSubmitGet && method != kSubmitPost) return;
        // Only the method bit changes and the rest are kept: 0x5 becomes 0xD for GET and 0x5 again
        // for POST.
        const uint32_t flags = method == kSubmitGet ? Flags() | kSubmitGetFlag : Flags() & ~kSubmitGetFlag;
        CallEngine([&] { PDF::DOM::Actions::SetFormActionFlags(m_typed, flags); });
    }

    // The format has no entry of its own; it is worked out from the same flags that hold the
    // options and the method.
    int32_t GetFormat() override { return static_cast<int32_t>(PDF::DOM::Actions::GetSubmitFormat(Flags())); }
    void SetFormat(int32_t format) override {
        // An unknown format is ignored without an error, as SetMethod does with an unknown method.
        if (format < kSubmitHtml || format > kSubmitPdf) return;
        CallEngine([&] { PDF::DOM::Actions::SetSubmitFormat(m_typed, format); });
    }

    IFieldsList* GetFields() override { return &m_fields; }

    void WriteSubmitData(::IStream* target) override {
        if (!target) throw IExceptionBadPtr();
        PDF::DOM::Tools::CComStream stream(target);
        const bool written = CallEngine([&] { return PDF::DOM::Actions::WriteSubmitData(m_typed, stream); });
        // A failure to write is reported with the same exception as a null target.
        if (!written) throw IExceptionBadPtr();
    }

private:
    uint32_t Flags() const { return static_cast<uint32_t>(PDF::DOM::Actions::GetFormActionFlags(m_typed)); }

    PDF::DOM::Actions::CPDFAction& m_typed;
    CFieldsList m_fields;
};

class CPDFActionResetForm final : public CPDFActionT<IActionResetForm> {
public:
    explicit CPDFActionResetForm(PDF::DOM::Actions::CPDFAction& action)
        : CPDFActionT(action), m_typed(action), m_fields(action) {}

    bool GetExclude() override {
        const auto flags = static_cast<uint32_t>(PDF::DOM::Actions::GetFormActionFlags(m_typed));
        return (flags & PDFQUORVEL::kExportExclude) != 0;
    }
    void SetExclude(bool exclude) override {
        const auto flags = static_cast<uint32_t>(PDF::DOM::Actions::GetFormActionFlags(m_typed));
        // Changes the one bit and keeps the other flags. When it is set, the fields listed are
        // those left out of the reset, not those it covers.
        const uint32_t changed = exclude ? flags | PDFQUORVEL::kExportExclude : flags & ~PDFQUORVEL::kExportExclude;
        CallEngine([&] { PDF::DOM::Actions::SetFormActionFlags(m_typed, changed); });
    }

    IFieldsList* GetFields() override { return &m_fields; }

private:
    PDF::DOM::Actions::CPDFAction& m_typed;
    CFieldsList m_fields;
};

// Reads through the plain dictionary, and sets the file name through the typed action.
class CPDFActionImportData final : public CPDFActionT<IActionImportData> {
public:
    explicit CPDFActionImportData(PDF::DOM::Actions::CPDFAction& action) : CPDFActionT(action), m_typed(action) {}

    const wchar_t* GetFileName() override { return FileNameOf(m_action, m_text); }
    void SetFileName(const wchar_t* name) override {
        CallEngine([&] {
            // Starts from the present specification so that only the name changes in what is
            // handed back to the action.
            PDF::FileSpec spec = PDF::ReadFileSpec(m_action.Get("F"));
            spec.fileName = name ? name : L"";
            PDF::DOM::Actions::SetImportDataFileSpec(m_typed, spec);
        });
    }
    void ExportEmbeddedFile(::IStream* target) override { ExportEmbeddedFileOf(m_action, target); }
    void ImportEmbeddedFile(::IStream* source) override { ImportEmbeddedFileOf(m_action, source); }

private:
    PDF::DOM::Actions::CPDFAction& m_typed;
};

/// Form actions are typed only when the document read them as actions; a wrapper is then made over that type.
template <class Wrapper>
std::unique_ptr<IAction> WrapFormAction(CPDFDictionary& action) {
    if (auto* typed = PDF::As<PDF::DOM::Actions::CPDFAction>(&action)) return std::make_unique<Wrapper>(*typed);
    // This plain wrapper answers only for the type and for IsExecutable. GetType still reports the
    // form action, so the type alone does not promise the matching interface.
    return std::make_unique<CPDFActionT<IAction>>(action);
}

// Chooses the class by the type the dictionary states now. Types without a class get the plain
// wrapper rather than null, so each action in a chain can be handed out.
std::unique_ptr<IAction> CreateActionWrapper(CPDFDictionary& action) {
    switch (PDF::DOM::Actions::GetActionType(action)) {
        case kActionGoTo: return std::make_unique<CPDFActionGoto>(action);
        case kActionGoToR: return std::make_unique<CPDFActionGotoR>(action);
        case kActionGoToE: return std::make_unique<CPDFActionGotoE>(action);
        case kActionMovie: return std::make_unique<CPDFActionMovie>(action);
        case kActionHide: return std::make_unique<CPDFActionHide>(action);
        case kActionRendition: return std::make_unique<CPDFActionRendition>(action);
        case kActionLaunch: return std::make_unique<CPDFActionLaunch>(action);
        case kActionURI: return std::make_unique<CPDFActionURI>(action);
        case kActionNamed: return std::make_unique<CPDFActionNamed>(action);
        case kActionJavaScript: return std::make_unique<CPDFActionJS>(action);
        case kActionSound: return std::make_unique<CPDFActionSound>(action);
        case kActionSetOCGState: return std::make_unique<CPDFActionSetLayerGroupState>(action);
        case kActionTrans: return std::make_unique<CPDFActionTrans>(action);
        case kActionGoTo3DView: return std::make_unique<CPDFActionGoto3DView>(action);
        case kActionSubmitForm: return WrapFormAction<CPDFActionSubmitForm>(action);
        case kActionResetForm: return WrapFormAction<CPDFActionResetForm>(action);
        case kActionImportData: return WrapFormAction<CPDFActionImportData>(action);
        default: return std::make_unique<CPDFActionT<IAction>>(action);
    }
}

}  // namespace

// Takes over the owner, which stays with the list for its whole life; nothing is read until the
// first call needs the chain.
CPDFActions::CPDFActions(std::unique_ptr<IActionOwner> owner) : m_owner(std::move(owner)) {}
CPDFActions::~CPDFActions() = default;

// Returns the cached chain and reads it again only when it appears out of date. The reference is
// to the cache itself, so its contents may change with the next call that reads, adds or removes.
const std::vector<CPDFDictionary*>& CPDFActions::GetChain() {
    CPDFDictionary* first = m_owner->GetFirstAction();
    // Looks at both ends for changes made elsewhere. If A, B was cached with nothing after B and C
    // is then appended to B, the next action after B is C, and the chain is read again.
    CPDFDictionary* afterLast = m_chain.empty() ? nullptr : PDF::DOM::Actions::GetNextInChain(*m_chain.back());
    if (!m_chainRead || first != m_first || afterLast != m_afterLast) {
        // A /Next array is read as the chain it runs as, as the owner's own action interface reads it, so that
        // the list counts and reaches every action the trigger runs.
        m_chain = PDF::As<PDF::DOM::Actions::CPDFAction>(first) ? PDF::DOM::Actions::CollectLinearChain(first)
                                                                : PDF::DOM::Actions::CollectChain(first);
        m_first = first;
        // Recorded, not assumed to be null: if the last action read still has a successor,
        // comparing with null would read the chain again at every call.
        m_afterLast = m_chain.empty() ? nullptr : PDF::DOM::Actions::GetNextInChain(*m_chain.back());
        m_chainRead = true;
    }
    return m_chain;
}

uint32_t CPDFActions::GetCount() {
    return CallEngine([&] { return static_cast<uint32_t>(GetChain().size()); });
}

uint32_t CPDFActions::Add(uint32_t type) {
    // An unknown type throws before an action is created, so the document is not changed.
    if (PDF::DOM::Actions::GetActionTypeName(type).empty()) throw IExceptionInvalidUse();
    CallEngine([&] {
        // Null for an empty chain, in which case the new action has to become the trigger's first.
        CPDFDictionary* last = GetChain().empty() ? nullptr : GetChain().back();
        CPDFDictionary* action = PDF::DOM::Actions::CreateAction(m_owner->GetDocument(), type);
        PDF::DOM::Actions::AppendAction(*m_owner, last, *action);
        // The new action ends the chain, so the chain as read only grows by it.
        m_chain.push_back(action);
        // Asked of the owner again, because adding to an empty chain changes the first action.
        // With these values set, the next GetChain keeps the cache.
        m_first = m_owner->GetFirstAction();
        m_afterLast = nullptr;
    });
    // The position of the new action: after a third one is added the count is 3 and the result 2.
    return GetCount() - 1;
}

IAction* CPDFActions::Get(uint32_t index) {
    CPDFDictionary* action = CallEngine([&]() -> CPDFDictionary* {
        const std::vector<CPDFDictionary*>& chain = GetChain();
        return index < chain.size() ? chain[index] : nullptr;
    });
    // The lambda reports a bad index as null, and the exception is thrown here, outside
    // CallEngine.
    if (!action) throw IExceptionOutOfRange();
    return WrapperOf(*action);
}

IAction* CPDFActions::Wrap(PDFQUORVEL::IAction* action) {
    // Leads from the engine's interface back to the action's dictionary; an interface that gives
    // none, or one of another document, is refused. Membership of this chain is not required, so
    // IndexOf may still reject the result.
    PDF::DOM::Actions::CPDFAction* engine = PDF::DOM::Actions::CPDFAction::FromInterface(action);
    if (!engine || &engine->GetDocument() != &m_owner->GetDocument()) throw IExceptionBadHandle();
    return WrapperOf(*engine);
}

IAction* CPDFActions::WrapperOf(CPDFDictionary& action) {
    // Refers to the map's slot itself, so filling it below stores the wrapper. One action keeps
    // one wrapper, and IndexOf relies on that identity. If creation throws, the slot stays empty
    // and the next call tries again.
    std::unique_ptr<IAction>& wrapper = m_wrappers[&action];
    if (!wrapper) wrapper = CallEngine([&] { return CreateActionWrapper(action); });
    return wrapper.get();
}

uint32_t CPDFActions::IndexOf(IAction* action) {
    const auto found =
        std::ranges::find_if(m_wrappers, [&](const auto& entry) { return entry.second.get() == action; });
    // Null is tested by itself, since it would match a slot left empty by a failed creation.
    if (!action || found == m_wrappers.end()) throw IExceptionBadPtr();
    // The stated return type keeps the lambda from returning a copy of the chain.
    const std::vector<CPDFDictionary*>& chain =
        CallEngine([&]() -> const std::vector<CPDFDictionary*>& { return GetChain(); });
    const auto place = std::ranges::find(chain, found->first);
    // A wrapper stays in the map after its action is removed, so one that was once valid can fail
    // here.
    if (place == chain.end()) throw IExceptionBadPtr();
    return static_cast<uint32_t>(place - chain.begin());
}

void CPDFActions::Remove(uint32_t index) {
    const bool removed = CallEngine([&] {
        GetChain();
        return PDF::DOM::Actions::RemoveActionAt(*m_owner, index);
    });
    // Cleared before the index error is thrown, so the next call reads the chain afresh whether or
    // not anything was removed.
    m_chainRead = false;
    if (!removed) throw IExceptionOutOfRange();
}

std::unique_ptr<CPDFActions> MakeDocumentActions(PDF::CPDFDocument& document, uint32_t trigger) {
    // Exactly one trigger bit is allowed: 0x1000 & 0x0FFF is 0 and passes, while 0x3000 & 0x2FFF
    // leaves 0x2000 and gives null. The first test refuses triggers outside the document's range.
    if ((trigger & kDocumentTriggers) == 0 || (trigger & (trigger - 1)) != 0) return nullptr;
    return std::make_unique<CPDFActions>(std::make_unique<DocumentTriggerOwner>(document, trigger));
}

std::unique_ptr<CPDFActions> MakePageActions(PDF::CPDFDictionary& page, uint32_t trigger) {
    // Other triggers give null here, for MakeAdditionalActions does not check the trigger itself.
    if (trigger != kTriggerPageOpen && trigger != kTriggerPageClose) return nullptr;
    return MakeAdditionalActions(page, trigger);
}

// The caller must pass a trigger that suits the dictionary. Nothing is written to it until an
// action is added.
std::unique_ptr<CPDFActions> MakeAdditionalActions(CPDFDictionary& owner, uint32_t trigger) {
    return std::make_unique<CPDFActions>(std::make_unique<AdditionalActionOwner>(owner, trigger));
}

std::unique_ptr<CPDFActions> MakeEntryActions(CPDFDictionary& owner, std::string_view key) {
    // The key is copied by the owner, but the dictionary is only referred to and must outlive the
    // list.
    return std::make_unique<CPDFActions>(std::make_unique<EntryOwner>(owner, key));
}

}  // namespace MV_PDF_LIB
