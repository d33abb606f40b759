#include "api/annotations/AnnotationBase.h"

#include <algorithm>

#include "api/Conversions.h"
#include "api/annotations/PageAnnotations.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "text/RichText.h"
#include "text/TextBlock.h"

namespace MV_PDF_LIB {
namespace {

namespace Engine = PDF::DOM::Annotations;

/// The triggers of an annotation's own: kTriggerActivate and the PDF_AnnotationTrigger codes.
constexpr uint32_t kAnnotationTriggers = kTriggerActivate | kTriggerAnnotDown | kTriggerAnnotEnter | kTriggerAnnotExit |
                                         kTriggerAnnotPageOpen | kTriggerAnnotPageClose | kTriggerAnnotPageVisible |
                                         kTriggerAnnotPageInvisible;

uint32_t ToByte(double component) {
    return static_cast<uint32_t>(std::clamp(component, 0.0, 1.0) * 255 + 0.5);
}

double Component(uint32_t value, int shift) {
    return ((value >> shift) & 0xFF) / 255.0;
}

}  // namespace

PDF_Rect GetPageRect(Engine::CPDFAnnotation& annotation, PDF::CPDFPage& page) {
    const Engine::AnnotRect shown = annotation.GetDisplayRect(&page, 1, page.GetRotate());
    const PDF::Rect rect = page.UserToCropRect({shown.left, shown.bottom, shown.right, shown.top});
    return {rect.left, rect.top, rect.right, rect.bottom};
}

void SetPageRect(Engine::CPDFAnnotation& annotation, PDF::CPDFPage& page, PDF_Rect rect) {
    const PDF::Rect user = page.CropToUserRect({rect.left, rect.bottom, rect.right, rect.top});
    annotation.SetFromDisplayRect({user.left, user.top, user.right, user.bottom}, &page, 1, page.GetRotate());
}

std::unique_ptr<CPDFActions> MakeAnnotationActions(Engine::CPDFAnnotation& annotation, uint32_t trigger) {
    const bool single = trigger != 0 && (trigger & (trigger - 1)) == 0;
    if (!single || (trigger & kAnnotationTriggers) == 0) return nullptr;
    // A movie keeps no action of its own: its activation goes to /AA as the other triggers do.
    if (trigger == kTriggerActivate && !annotation.IsType(Engine::AnnotationType::Movie)) {
        return MakeEntryActions(annotation, "A");
    }
    return MakeAdditionalActions(annotation, trigger);
}

PDF_Color ReadColorArray(const PDF::CPDFArray* array) {
    if (!array) return {kColorRGB, 0};
    std::vector<uint32_t> bytes;
    for (size_t index = 0; index < array->GetCount(); ++index) {
        const PDF::CPDFNumber* number = array->GetNumber(index);
        bytes.push_back(number ? ToByte(number->GetValue()) : 0);
    }
    switch (bytes.size()) {
        case 1: return {kColorRGB, bytes[0] * 0x010101};
        case 3: return {kColorRGB, bytes[2] << 16 | bytes[1] << 8 | bytes[0]};
        case 4: return {kColorCMYK, bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]};
        default: return {kColorRGB, 0};
    }
}

void WriteColorArray(PDF::CPDFDictionary& dictionary, std::string_view key, const PDF_Color* color) {
    if (!color) {
        dictionary.RemoveKey(key);
        return;
    }
    if (color->kind == kColorRGB) {
        dictionary.SetNumbers(key,
                              {Component(color->value, 0), Component(color->value, 8), Component(color->value, 16)});
    } else if (color->kind == kColorCMYK) {
        dictionary.SetNumbers(key, {Component(color->value, 24), Component(color->value, 16),
                                    Component(color->value, 8), Component(color->value, 0)});
    } else {
        dictionary.SetNewArray(key);
    }
}

bool IsColorArrayEmpty(const PDF::CPDFDictionary& dictionary, std::string_view key) {
    const PDF::CPDFArray* array = dictionary.GetArray(key);
    return !array || array->IsEmpty();
}

std::optional<uint32_t> ToColorRef(PDF_Color color) {
    if (color.kind == kColorRGB) return color.value;
    if (color.kind == kColorCMYK) return CMYKColorToColorRef(color.value);
    return std::nullopt;
}

Engine::CPDFAnnotation* GetPopupOf(Engine::CPDFAnnotation& annotation) {
    const Engine::CPDFMarkupAnnotation* markup = Engine::AsMarkup(&annotation);
    return markup ? markup->GetPopup() : nullptr;
}

const wchar_t* GetRichTextOf(const Engine::CPDFMarkupAnnotation& annotation, std::wstring& cache) {
    if (!annotation.HasRichText()) return nullptr;
    return Keep(cache, CallEngine([&] { return annotation.GetRichText(); }));
}

void SetRichTextOf(Engine::CPDFMarkupAnnotation& annotation, const wchar_t* xhtml) {
    if (!xhtml) {
        annotation.RemoveKey("RC");
        annotation.RemoveKey("Contents");
        return;
    }
    // SetContents would drop the rich text again, so the plain text is written as an entry of its own.
    annotation.SetText("RC", xhtml);
    PDF::Text::CTextBlock block;
    ParseRichText(CCssPropertyTable(), block, xhtml, nullptr);
    annotation.SetText("Contents", block.GetText());
}

IAnnotation* MarkupReplies::Add(const wchar_t* author, const wchar_t* subject, const wchar_t* contents) {
    Engine::CPDFAnnotation* reply =
        CallEngine([&] { return m_page.CreateNote(m_annotation, author, subject, contents); });
    IAnnotation* wrapper = reply ? m_annotations.Wrap(*reply) : nullptr;
    if (!wrapper) throw IExceptionOutOfRange();
    return wrapper;
}

Engine::CPDFAnnotation* MarkupReplies::Find(int32_t index) {
    Engine::CPDFAnnotation* found = nullptr;
    int32_t countdown = index;
    CallEngine([&] {
        m_page.EnumReplies(m_annotation, [&](Engine::CPDFAnnotation& reply) {
            if (countdown-- > 0) return true;
            found = &reply;
            return false;
        });
    });
    return index < 0 ? nullptr : found;
}

IAnnotation* MarkupReplies::Get(int32_t index) {
    Engine::CPDFAnnotation* reply = Find(index);
    IAnnotation* wrapper = reply ? m_annotations.Wrap(*reply) : nullptr;
    if (!wrapper) throw IExceptionOutOfRange();
    return wrapper;
}

void MarkupReplies::Remove(int32_t index) {
    m_annotations.Remove(m_annotations.IndexOf(Get(index)));
}

int32_t MarkupReplies::Count() {
    int32_t count = 0;
    CallEngine([&] {
        m_page.EnumReplies(m_annotation, [&](Engine::CPDFAnnotation&) {
            ++count;
            return true;
        });
    });
    return count;
}

namespace {

bool IsStateModel(uint32_t model) {
    return model == kStateModelMarked || model == kStateModelMigration || model == kStateModelReview;
}

constexpr uint32_t kStates = kStateUnmarked | kStateMarked | kStateMigrationNone | kStateMigrationPending |
                             kStateMigrationConfirmed | kStateReviewNone | kStateAccepted | kStateRejected |
                             kStateCancelled | kStateCompleted;

}  // namespace

uint32_t MarkupReplies::GetState(const wchar_t* author, uint32_t model) {
    if (!author || !IsStateModel(model)) throw IExceptionInvalidUse();
    return CallEngine([&] { return m_page.GetState(&m_annotation, author, model); });
}

void MarkupReplies::SetState(const wchar_t* author, uint32_t state) {
    const bool single = state != 0 && (state & (state - 1)) == 0;
    if (!single || (state & kStates) == 0) throw IExceptionInvalidUse();
    CallEngine([&] { m_page.SetState(&m_annotation, author, state); });
}

void MarkupReplies::RemoveStates(const wchar_t* author, uint32_t model) {
    if (!author || !IsStateModel(model)) throw IExceptionInvalidUse();
    CallEngine([&] { m_page.RemoveReplies(m_annotation, author, model); });
}

void MarkupReplies::RemoveAll() {
    // The direct plain replies go first, then the direct state replies; what answered a removed state reply
    // is linked to this annotation and stays.
    CallEngine([&] {
        m_page.RemoveReplies(m_annotation, nullptr, 0);
        m_page.RemoveReplies(m_annotation, nullptr, UINT32_MAX);
    });
}

}  // namespace MV_PDF_LIB
