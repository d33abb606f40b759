#pragma once

#include <mvpdf/Annotations.h>

#include <memory>

#include "api/annotations/AnnotationBase.h"

namespace MV_PDF_LIB {

// The makers of the wrapper families; each answers null for a subtype that is not its own.

/// Text, link, stamp, watermark and sound.
std::unique_ptr<IAnnotation> MakeIconWrapper(PDF::DOM::Annotations::CPDFAnnotation& annotation, PDF::CPDFPage& page,
                                             CPDFAnnotations& annotations);
/// Line, square, circle, polygon and polyline.
std::unique_ptr<IAnnotation> MakeShapeWrapper(PDF::DOM::Annotations::CPDFAnnotation& annotation, PDF::CPDFPage& page,
                                              CPDFAnnotations& annotations);
/// The text markups, caret, ink and free text.
std::unique_ptr<IAnnotation> MakeMarkingWrapper(PDF::DOM::Annotations::CPDFAnnotation& annotation, PDF::CPDFPage& page,
                                                CPDFAnnotations& annotations);
/// 3D, screen, movie, rich media, projection and file attachment.
std::unique_ptr<IAnnotation> MakeMediaWrapper(PDF::DOM::Annotations::CPDFAnnotation& annotation, PDF::CPDFPage& page,
                                              CPDFAnnotations& annotations);

/// A wrapper of class `Wrapper` over `annotation`, whose engine class is `EngineClass`; markup wrappers also
/// take the page's annotations.
template <class Wrapper, class EngineClass, class... Rest>
std::unique_ptr<IAnnotation> MakeWrapper(PDF::DOM::Annotations::CPDFAnnotation& annotation, PDF::CPDFPage& page,
                                         Rest&... rest) {
    return std::make_unique<Wrapper>(page, static_cast<EngineClass&>(annotation), rest...);
}

/// The icon operations of notes, stamps, sounds and attachments, over one table of names.
template <class Engine, class Interface, uint32_t TypeBit, std::wstring_view (*NameOf)(int),
          int (*IndexOf)(std::wstring_view)>
class CPDFIconAnnotationT : public CPDFMarkupAnnotationT<Engine, Interface, TypeBit> {
public:
    using CPDFMarkupAnnotationT<Engine, Interface, TypeBit>::CPDFMarkupAnnotationT;

    int32_t GetIcon() override { return IndexOf(IconName()); }
    void SetIcon(int32_t icon) override {
        if (icon == 0) return;
        WriteIconName(NameOf(icon));
    }
    const wchar_t* GetIconName() override { return Keep(m_iconName, IconName()); }
    void SetIconName(const wchar_t* name) override { WriteIconName(name ? name : L""); }

private:
    /// /Name, or the subtype's own icon, in the ANSI code page.
    std::wstring IconName() const;
    void WriteIconName(std::wstring_view name);

    std::wstring m_iconName;
};

std::wstring ReadIconName(const PDF::DOM::Annotations::CPDFAnnotation& annotation);
void WriteIconName(PDF::DOM::Annotations::CPDFAnnotation& annotation, std::wstring_view name);

template <class Engine, class Interface, uint32_t TypeBit, std::wstring_view (*NameOf)(int),
          int (*IndexOf)(std::wstring_view)>
std::wstring CPDFIconAnnotationT<Engine, Interface, TypeBit, NameOf, IndexOf>::IconName() const {
    return ReadIconName(this->Annotation());
}

template <class Engine, class Interface, uint32_t TypeBit, std::wstring_view (*NameOf)(int),
          int (*IndexOf)(std::wstring_view)>
void CPDFIconAnnotationT<Engine, Interface, TypeBit, NameOf, IndexOf>::WriteIconName(std::wstring_view name) {
    CallEngine([&] { MV_PDF_LIB::WriteIconName(this->Annotation(), name); });
}

/// Replaces what `target` holds by the decoded data of `stream`; nothing without a stream. Null raises
/// IExceptionBadPtr, as does a target that cannot be written.
void SaveEmbeddedData(PDF::CPDFStream* stream, ::IStream* target);

}  // namespace MV_PDF_LIB
