#pragma once

#include <mvpdf/Flags.h>

#include <cstdint>

namespace Gdiplus {
class Bitmap;
class Matrix;
}  // namespace Gdiplus

namespace MV_PDF_LIB {
struct ISelection;
}

namespace PDFQUORVEL {

struct IEnumPicturesCallback;

/// How GetPageText joins the text.
enum class PageTextFlag : uint32_t {
    None = 0,
    /// Puts "\r\n" between lines and " " between words.
    Separators = 0x1,
};
MVPDF_FLAGS(PageTextFlag);

/// What ReplaceText answers.
enum class ReplaceTextResult : int {
    Replaced = 0,
    /// The font at that place lacks a character of the new text.
    CannotShow = 1,
    /// The range was not found, or does not lie within one text operator.
    NotFound = 2,
};

/// The text and the pictures of a document's pages.
///
/// The characters of a page are counted in content order. A range runs from `first` up to but not
/// including `end`. A null pointer raises IExceptionBadPtr, and then a page index that is not below
/// the page count raises IExceptionOutOfRange.
struct IContentProvider {
    /// As `end`, reaches the end of the page.
    static constexpr uint32_t kEndOfPage = UINT32_MAX;

    /// 1.
    virtual int GetVersion() = 0;
    /// A new BSTR, which the caller frees; null when the page cannot be read.
    virtual wchar_t* GetPageText(uint32_t pageIndex, uint32_t first, uint32_t end, PageTextFlag flags) = 0;
    /// Replaces the characters of the range, which must lie in one text operator, by `text` in the font at that
    /// place.
    virtual ReplaceTextResult ReplaceText(uint32_t pageIndex, uint32_t first, uint32_t end, const wchar_t* text) = 0;
    /// Appends the outlines of the range to `selection`: in user space, transformed by `matrix` unless that is null.
    virtual void GetTextGeometry(uint32_t pageIndex, uint32_t first, uint32_t end, MV_PDF_LIB::ISelection* selection,
                                 const Gdiplus::Matrix* matrix) = 0;
    /// Hands each image that the page places, in content order, to `callback` with its outline in user space,
    /// until it answers false.
    virtual void EnumPictures(uint32_t pageIndex, IEnumPicturesCallback* callback) = 0;
    /// A new bitmap, which the caller deletes, of a picture that EnumPictures reported.
    /// Null raises IExceptionBadHandle.
    virtual Gdiplus::Bitmap* GetPictureBitmap(void* picture) = 0;
    /// The default selection of the page, which owns it.
    virtual MV_PDF_LIB::ISelection* GetPageSelection(uint32_t pageIndex) = 0;

protected:
    ~IContentProvider() = default;
};

}  // namespace PDFQUORVEL
