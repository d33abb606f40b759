#pragma once

#include <mvpdf/Canvas.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace PDF {
class CPDFStream;

namespace DOM::Annotations {
class CPDFAnnotation;
}
namespace DOM::Tools {
class CAppearance;
}
}  // namespace PDF

namespace MV_PDF_LIB {

/// The canvas of one annotation, which gets a new normal appearance from each building operation and then the
/// size of it; or of a bare form XObject, which is filled and nothing else.
class CCanvas final : public IPDFCanvas {
public:
    CCanvas(PDF::DOM::Annotations::CPDFAnnotation* annotation, PDF::CPDFStream* stream)
        : m_annotation(annotation), m_stream(stream) {}
    /// A drawing still open is thrown away.
    ~CCanvas();
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    void SetOpacity(uint32_t opacity) override { m_opacity = opacity; }
    void SetRotation(uint32_t degrees) override { m_rotation = degrees; }
    void SetColor(const PDF_Color* color) override;
    void SetFontStyle(uint32_t style) override { m_fontStyle = style; }
    void SetMetafile(Gdiplus::Metafile* metafile) override;
    void SetBitmap(Gdiplus::Bitmap* bitmap) override;
    void SetWMF(HMETAFILE metafile) override;
    void SetEMF(HENHMETAFILE metafile) override;
    void SetHBITMAP(HBITMAP bitmap) override;
    void SetText(const wchar_t* text, const wchar_t* fontName, double size) override;
    void SetSoundIcon(int32_t index) override;
    void SetAttachmentIcon(int32_t index) override;
    void SetStampIcon(int32_t index) override;
    void SetTextIcon(int32_t index) override;
    HDC BeginDraw(double width, double height) override;
    void EndDraw(IProgress* progress) override;

private:
    /// The stream to fill: a new normal appearance of the annotation, or the canvas's own stream.
    PDF::CPDFStream* PrepareTarget();
    void Build(PDF::DOM::Tools::CAppearance& generator, IProgress* progress = nullptr);
    void SetIcon(uint32_t typeCode, std::wstring_view name);
    /// The annotation's rectangle takes the size of its appearance, its first corner staying.
    void FitAnnotationRect();
    uint32_t GetColorRef() const;
    /// From 0 to 1: an opacity given beyond 255 is full opacity, as a file may hold no more.
    double GetOpacity() const { return std::min(m_opacity, kOpaque) / static_cast<double>(kOpaque); }

    PDF::DOM::Annotations::CPDFAnnotation* m_annotation;
    PDF::CPDFStream* m_stream;
    static constexpr uint32_t kOpaque = 255;
    uint32_t m_opacity = kOpaque;
    uint32_t m_rotation = 0;
    PDF_Color m_color{kColorRGB, 0xFFFFFF};
    uint32_t m_fontStyle = 0;
    HDC m_drawing = nullptr;
};

}  // namespace MV_PDF_LIB
