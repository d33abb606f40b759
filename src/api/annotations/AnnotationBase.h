#pragma once

#include <mvpdf/Annotations.h>
#include <mvpdf/Exceptions.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "api/Actions.h"
#include "api/Boundary.h"
#include "api/PageSelection.h"
#include "api/annotations/Canvas.h"
#include "dom/annotations/Subtypes.h"

namespace PDF {
class CPDFArray;
class CPDFPage;
}  // namespace PDF

namespace MV_PDF_LIB {

class CPDFAnnotations;

// What the wrapper templates share, written once.

/// The annotation's rectangle as the page shows it, in top-left coordinates of the visible box.
PDF_Rect GetPageRect(PDF::DOM::Annotations::CPDFAnnotation& annotation, PDF::CPDFPage& page);
void SetPageRect(PDF::DOM::Annotations::CPDFAnnotation& annotation, PDF::CPDFPage& page, PDF_Rect rect);

/// The action list of an annotation trigger; null for a code that is none.
std::unique_ptr<CPDFActions> MakeAnnotationActions(PDF::DOM::Annotations::CPDFAnnotation& annotation, uint32_t trigger);

/// The colour of a colour array of one, three or four components: gray and RGB as kColorRGB, CMYK as
/// kColorCMYK; black for any other length and for no array.
PDF_Color ReadColorArray(const PDF::CPDFArray* array);
/// Null removes the entry; a kind of no colour writes an empty array.
void WriteColorArray(PDF::CPDFDictionary& dictionary, std::string_view key, const PDF_Color* color);
/// True without the entry, or with one that holds no component.
bool IsColorArrayEmpty(const PDF::CPDFDictionary& dictionary, std::string_view key);

/// A public colour as the RGB colour that shows it; nothing for a kind of no colour.
std::optional<uint32_t> ToColorRef(PDF_Color color);

/// The popup of a markup annotation; null when it has none.
PDF::DOM::Annotations::CPDFAnnotation* GetPopupOf(PDF::DOM::Annotations::CPDFAnnotation& annotation);

/// Keeps `text` in `cache` and hands out the cache's characters.
inline const wchar_t* Keep(std::wstring& cache, std::wstring text) {
    cache = std::move(text);
    return cache.c_str();
}

/// What every public annotation of this library lets the rest of the library reach: its engine annotation.
class CEngineAnnotationView {
public:
    virtual PDF::DOM::Annotations::CPDFAnnotation& GetEngineAnnotation() const = 0;

protected:
    ~CEngineAnnotationView() = default;
};

/// The engine annotation of a public annotation that this library handed out; null for null or any other object.
inline PDF::DOM::Annotations::CPDFAnnotation* EngineAnnotationOf(IAnnotation* annotation) {
    const auto* view = dynamic_cast<const CEngineAnnotationView*>(annotation);
    return view ? &view->GetEngineAnnotation() : nullptr;
}

/// Every public annotation: a thin view over its engine annotation, which it reads and writes at once.
template <class Engine, class Interface, uint32_t TypeBit>
class CPDFAnnotationT : public Interface, public CEngineAnnotationView {
public:
    CPDFAnnotationT(PDF::CPDFPage& page, Engine& annotation) : m_page(page), m_annotation(annotation) {}

    uint32_t GetType() override { return TypeBit; }
    bool IsMarkup() override { return m_annotation.IsMarkup(); }
    PDF::DOM::Annotations::CPDFAnnotation& GetEngineAnnotation() const final { return m_annotation; }
    PDF_Rect GetRect() override { return GetPageRect(m_annotation, m_page); }
    void SetRect(PDF_Rect rect) override {
        CallEngine([&] { SetPageRect(m_annotation, m_page, rect); });
    }
    const wchar_t* GetContents() override { return Keep(m_contents, m_annotation.GetContents()); }
    void SetContents(const wchar_t* text) override {
        CallEngine([&] { m_annotation.SetContents(text ? text : L""); });
    }
    const wchar_t* GetName() override { return Keep(m_name, m_annotation.GetUniqueName()); }
    void SetName(const wchar_t* name) override {
        CallEngine([&] { m_annotation.SetUniqueName(name ? name : L""); });
    }
    SYSTEMTIME GetModifiedDate() override { return m_annotation.GetModifiedDate(); }
    void SetModifiedDate(SYSTEMTIME date) override {
        CallEngine([&] { m_annotation.SetModifiedDate(date); });
    }
    uint32_t GetFlags() override { return m_annotation.GetFlags(); }
    void SetFlags(uint32_t flags) override {
        CallEngine([&] { m_annotation.SetFlags(flags); });
    }

    IActions* GetActions(uint32_t trigger) override {
        std::unique_ptr<CPDFActions>& list = m_actions[trigger];
        if (!list) list = MakeAnnotationActions(m_annotation, trigger);
        if (!list) {
            m_actions.erase(trigger);
            throw IExceptionInvalidUse();
        }
        return list.get();
    }

    IPDFCanvas* GetCanvas() override {
        if (!m_canvas) m_canvas = std::make_unique<CCanvas>(&m_annotation, nullptr);
        return m_canvas.get();
    }

    /// Always of kind kColorRGB.
    PDF_Color GetColor() { return m_annotation.GetSelection().GetColor(); }
    void SetColor(PDF_Color color) {
        CallEngine([&] { m_annotation.GetSelection().SetColor(color); });
    }

protected:
    Engine& Annotation() const { return m_annotation; }
    PDF::CPDFPage& Page() const { return m_page; }

    /// The annotation's quadrilaterals in top-left coordinates, made on first use.
    ISelection* GetQuadSelection() {
        if (!m_quads) m_quads = std::make_unique<CPDFPageSelection>(m_page, m_annotation.GetSelection());
        return m_quads.get();
    }

    /// Makes the appearance show a change at once.
    void Regenerate() {
        CallEngine([&] { m_annotation.UpdateAppearance(); });
    }

private:
    PDF::CPDFPage& m_page;
    Engine& m_annotation;
    std::wstring m_contents;
    std::wstring m_name;
    std::map<uint32_t, std::unique_ptr<CPDFActions>> m_actions;
    std::unique_ptr<CPDFPageSelection> m_quads;
    std::unique_ptr<CCanvas> m_canvas;
};

/// The replies and states of one markup annotation, which live on its page as further annotations. Replies
/// are wrapped through the page's annotations, which own them.
class MarkupReplies {
public:
    MarkupReplies(PDF::CPDFPage& page, PDF::DOM::Annotations::CPDFAnnotation& annotation, CPDFAnnotations& annotations)
        : m_page(page), m_annotation(annotation), m_annotations(annotations) {}

    IAnnotation* Add(const wchar_t* author, const wchar_t* subject, const wchar_t* contents);
    IAnnotation* Get(int32_t index);
    void Remove(int32_t index);
    int32_t Count();
    uint32_t GetState(const wchar_t* author, uint32_t model);
    void SetState(const wchar_t* author, uint32_t state);
    void RemoveStates(const wchar_t* author, uint32_t model);
    void RemoveAll();

private:
    PDF::DOM::Annotations::CPDFAnnotation* Find(int32_t index);

    PDF::CPDFPage& m_page;
    PDF::DOM::Annotations::CPDFAnnotation& m_annotation;
    CPDFAnnotations& m_annotations;
};

/// /RC as text; null without it.
const wchar_t* GetRichTextOf(const PDF::DOM::Annotations::CPDFMarkupAnnotation& annotation, std::wstring& cache);
/// Writes /RC, and /Contents as the plain text of the rich text.
void SetRichTextOf(PDF::DOM::Annotations::CPDFMarkupAnnotation& annotation, const wchar_t* xhtml);

/// What markup wrappers share: author, opacity, subject, colour, popup, rich text, replies and states.
template <class Engine, class Interface, uint32_t TypeBit>
class CPDFMarkupAnnotationT : public CPDFAnnotationT<Engine, Interface, TypeBit> {
    using Base = CPDFAnnotationT<Engine, Interface, TypeBit>;

public:
    CPDFMarkupAnnotationT(PDF::CPDFPage& page, Engine& annotation, CPDFAnnotations& annotations)
        : Base(page, annotation), m_replies(page, annotation, annotations) {}

    const wchar_t* GetTitle() override { return Keep(m_title, this->Annotation().GetTitle().value_or(L"")); }
    void SetTitle(const wchar_t* author) override {
        CallEngine([&] { this->Annotation().SetTitle(author ? author : L""); });
    }
    int32_t GetOpacity() override { return this->Annotation().GetSelection().GetOpacity(); }
    void SetOpacity(int32_t opacity) override {
        const uint8_t stored = opacity >= 0 && opacity <= 255 ? static_cast<uint8_t>(opacity) : uint8_t{255};
        CallEngine([&] { this->Annotation().GetSelection().SetOpacity(stored); });
    }
    const wchar_t* GetSubject() override { return Keep(m_subject, this->Annotation().GetSubject().value_or(L"")); }
    void SetSubject(const wchar_t* subject) override {
        CallEngine([&] { this->Annotation().SetSubject(subject ? subject : L""); });
    }
    PDF_Color GetColor() override { return Base::GetColor(); }
    void SetColor(PDF_Color color) override { Base::SetColor(color); }

    PDF_Rect GetPopupRect() override {
        PDF::DOM::Annotations::CPDFAnnotation* popup = GetPopupOf(this->Annotation());
        return popup ? GetPageRect(*popup, this->Page()) : PDF_Rect{};
    }
    void SetPopupRect(PDF_Rect rect) override {
        if (PDF::DOM::Annotations::CPDFAnnotation* popup = GetPopupOf(this->Annotation())) {
            CallEngine([&] { SetPageRect(*popup, this->Page(), rect); });
        }
    }

    const wchar_t* GetRichText() override { return GetRichTextOf(this->Annotation(), m_richText); }
    void SetRichText(const wchar_t* xhtml) override {
        CallEngine([&] { SetRichTextOf(this->Annotation(), xhtml); });
    }

    IAnnotation* AddReply(const wchar_t* author, const wchar_t* subject, const wchar_t* contents) override {
        return m_replies.Add(author, subject, contents);
    }
    IAnnotation* GetReply(int32_t index) override { return m_replies.Get(index); }
    void RemoveReply(int32_t index) override { m_replies.Remove(index); }
    int32_t GetReplyCount() override { return m_replies.Count(); }
    uint32_t GetState(const wchar_t* author, uint32_t model) override { return m_replies.GetState(author, model); }
    void SetState(const wchar_t* author, uint32_t state) override { m_replies.SetState(author, state); }
    void RemoveStates(const wchar_t* author, uint32_t model) override { m_replies.RemoveStates(author, model); }
    void RemoveAllReplies() override { m_replies.RemoveAll(); }

private:
    MarkupReplies m_replies;
    std::wstring m_title;
    std::wstring m_subject;
    std::wstring m_richText;
};

}  // namespace MV_PDF_LIB
