#pragma once

#include <cstdint>
#include <string>

#include "dom/tools/Appearance.h"

struct HENHMETAFILE__;

namespace Gdiplus {
class Bitmap;
}

namespace PDF::DOM::Tools {

/// A line of text in a Windows font, written as filled outlines so that no font is embedded.
class CTextAppearance final : public CAppearance {
public:
    /// `style` holds the GDI+ style bits (1 bold, 2 italic, 4 underline, 8 strike-out); `color` is 0x00BBGGRR.
    CTextAppearance(std::wstring text, std::wstring family, int style, double size, uint32_t color, double opacity,
                    double rotation);
    void Build(CPDFStream* form, IProgress* progress) override;

private:
    std::wstring m_text;
    std::wstring m_family;
    int m_style;
    double m_size;
    uint32_t m_color;
};

/// A bitmap as an image XObject, one pixel per 1/72 inch at its resolution.
class CBitmapAppearance final : public CAppearance {
public:
    /// The bitmap stays the caller's and may be null.
    CBitmapAppearance(Gdiplus::Bitmap* bitmap, double opacity, double rotation);
    void Build(CPDFStream* form, IProgress* progress) override;

private:
    Gdiplus::Bitmap* m_bitmap;
};

/// An enhanced metafile converted into content and resources.
class CEMFAppearance final : public CAppearance {
public:
    /// The metafile stays the caller's and may be null. Zero resolutions stand for the metafile's own.
    CEMFAppearance(HENHMETAFILE__* metafile, double opacity, double rotation, double dpiX, double dpiY);
    /// Passes `progress` on to the import.
    void Build(CPDFStream* form, IProgress* progress) override;

private:
    HENHMETAFILE__* m_metafile;
    double m_dpiX;
    double m_dpiY;
};

/// A copy of a built-in icon of the annotation pack, whose key colour takes the given colour.
class CStandardAnnotationAppearance final : public CAppearance {
public:
    /// `typeCode` is Text 0x2, Stamp 0x4, Watermark 0x10, FileAttachment 0x20 or Sound 0x40; `color` 0x00BBGGRR.
    CStandardAnnotationAppearance(uint32_t typeCode, std::string iconName, uint32_t color, double opacity);
    /// Leaves the form as it was when the pack has no such icon; see IsBuilt.
    void Build(CPDFStream* form, IProgress* progress) override;
    bool IsBuilt() const { return m_built; }

private:
    uint32_t m_typeCode;
    std::string m_iconName;
    uint32_t m_color;
    bool m_built = false;
};

}  // namespace PDF::DOM::Tools
