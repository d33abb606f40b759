// The document manager's focus: text and picture selections, the find result, page texts.

#include <mvpdf/Exceptions.h>
#include <mvpdf/Selection.h>
#include <mvpdf/engine/ContentProvider.h>

#include "platform/Com.h"
#include "viewer/DocumentManager.h"

namespace MV_PDF_LIB::QuickViewer {
namespace {

/// The selection's colour as the public colour record, and its alpha.
void SetArgb(ISelection& selection, uint32_t argb) {
    const uint32_t red = (argb >> 16) & 0xFF;
    const uint32_t green = (argb >> 8) & 0xFF;
    const uint32_t blue = argb & 0xFF;
    selection.SetColor({kColorRGB, red | (green << 8) | (blue << 16)});
    selection.SetOpacity(static_cast<uint8_t>(argb >> 24));
}

std::wstring TakeText(wchar_t* text) {
    Win::Bstr owned;
    *owned.Put() = text;
    return owned.Get() ? std::wstring(owned.View()) : std::wstring();
}

}  // namespace

ISelection* CDocumentManager::GetPageSelection(unsigned page) const {
    PDFQUORVEL::IContentProvider* provider = GetContentProvider();
    if (!provider || page >= GetPageCount()) return nullptr;
    try {
        return provider->GetPageSelection(page);
    } catch (const IExceptionPDF&) {
        return nullptr;
    }
}

void CDocumentManager::ClearPageSelection(unsigned page) {
    if (ISelection* selection = GetPageSelection(page)) selection->Clear();
}

void CDocumentManager::ColourPageSelection(unsigned page) {
    if (ISelection* selection = GetPageSelection(page)) SetArgb(*selection, m_selectionColor);
}

void CDocumentManager::ClearFocus() {
    if (m_focus == Focus::Annotation) CloseControl();
    if (m_focusPage != kNoPage && m_focus != Focus::None && m_focus != Focus::Annotation) {
        ClearPageSelection(m_focusPage);
        m_picture = nullptr;
        m_selectedText.clear();
        m_pictureQuad = {};
    }
    m_focusPage = kNoPage;
    m_focus = Focus::None;
}

bool CDocumentManager::OnPicture(void* picture, const PDF_Quad* outline) {
    if (!outline) return true;
    bool left = true, right = true, above = true, below = true;
    for (const PDF_Point& point : outline->points) {
        left = left && point.x <= m_pictureRect.left;
        right = right && point.x >= m_pictureRect.right;
        above = above && point.y >= m_pictureRect.top;
        below = below && point.y <= m_pictureRect.bottom;
    }
    if (!left && !right && !above && !below) {
        m_picture = picture;
        m_pictureQuad = *outline;
        m_focus = Focus::Picture;
    }
    return true;
}

bool CDocumentManager::SelectPicture(unsigned page, const PDF_Rect& rect) {
    ClearFocus();
    PDFQUORVEL::IContentProvider* provider = GetContentProvider();
    if (!provider || page >= GetPageCount()) return false;
    m_pictureRect = rect;
    try {
        provider->EnumPictures(page, this);
    } catch (const IExceptionPDF&) {
        m_picture = nullptr;
    }
    if (!m_picture) {
        m_focus = Focus::None;
        return false;
    }
    if (ISelection* selection = GetPageSelection(page)) {
        selection->Clear();
        selection->InsertQuad(0, &m_pictureQuad);
    }
    ColourPageSelection(page);
    m_focusPage = page;
    return true;
}

ISelection* CDocumentManager::SelectTextRange(unsigned page, uint32_t first, uint32_t count, bool makeFocus,
                                              ISelection* selection) {
    if (selection) selection->Clear();
    PDFQUORVEL::IContentProvider* provider = GetContentProvider();
    if (!provider || page >= GetPageCount() || count == 0) return selection;
    if (!makeFocus) {
        if (selection) provider->GetTextGeometry(page, first, first + count, selection, nullptr);
        return selection;
    }
    // A new focus ends the old one: a field's control is closed, as a click elsewhere closes it.
    ClearFocus();
    ISelection* own = GetPageSelection(page);
    if (!own) return selection;
    own->Clear();
    provider->GetTextGeometry(page, first, first + count, own, nullptr);
    SetArgb(*own, m_selectionColor);
    m_focusPage = page;
    m_focus = Focus::FindResult;
    if (!selection) return own;
    selection->AssignQuads(own, 0, own->GetQuadCount());
    return selection;
}

void CDocumentManager::SetTextSelection(unsigned page, ISelection& characters, int first, int end) {
    ClearFocus();
    ISelection* own = GetPageSelection(page);
    if (!own) return;
    if (first < 0 || end < 0 || first >= end || static_cast<uint32_t>(end) > characters.GetQuadCount()) {
        own->Clear();
        m_selectedText.clear();
        return;
    }
    own->AssignQuads(&characters, static_cast<uint32_t>(first), static_cast<uint32_t>(end - first));
    SetArgb(*own, m_selectionColor);
    m_focusPage = page;
    try {
        m_selectedText = TakeText(GetContentProvider()->GetPageText(
            page, static_cast<uint32_t>(first), static_cast<uint32_t>(end), PDFQUORVEL::PageTextFlag::Separators));
    } catch (const IExceptionPDF&) {
        m_selectedText.clear();
    }
    m_focus = Focus::Text;
}

void CDocumentManager::GetCharacterQuads(unsigned page, ISelection& selection) {
    PDFQUORVEL::IContentProvider* provider = GetContentProvider();
    if (!provider || page >= GetPageCount()) return;
    try {
        provider->GetTextGeometry(page, 0, PDFQUORVEL::IContentProvider::kEndOfPage, &selection, nullptr);
    } catch (const IExceptionPDF&) {
        selection.Clear();
    }
}

const std::wstring& CDocumentManager::GetPageText(unsigned page) {
    if (m_textPage == page) return m_pageText;
    m_pageText.clear();
    m_textPage = kNoPage;
    PDFQUORVEL::IContentProvider* provider = GetContentProvider();
    if (!provider || page >= GetPageCount()) return m_pageText;
    try {
        m_pageText = TakeText(
            provider->GetPageText(page, 0, PDFQUORVEL::IContentProvider::kEndOfPage, PDFQUORVEL::PageTextFlag::None));
        m_textPage = page;
    } catch (const IExceptionPDF&) {
        m_pageText.clear();
    }
    return m_pageText;
}

int CDocumentManager::ReplaceText(unsigned page, uint32_t first, uint32_t count, const wchar_t* text) {
    PDFQUORVEL::IContentProvider* provider = GetContentProvider();
    if (!provider) throw IExceptionInvalidUse();
    const int status = static_cast<int>(provider->ReplaceText(page, first, first + count, text));
    m_textPage = kNoPage;
    return status;
}

void CDocumentManager::CopyPageSelection(unsigned page, ISelection& selection) {
    selection.Clear();
    ISelection* own = GetPageSelection(page);
    if (!own) return;
    for (uint32_t i = 0; i < own->GetQuadCount(); ++i) {
        PDF_Quad quad;
        own->GetQuad(i, &quad);
        for (PDF_Point& point : quad.points)
            point = PageToPublic(page, point);
        selection.InsertQuad(i, &quad);
    }
}

Gdiplus::Bitmap* CDocumentManager::GetPictureBitmap() {
    PDFQUORVEL::IContentProvider* provider = GetContentProvider();
    if (m_focus != Focus::Picture || !m_picture || !provider) return nullptr;
    return provider->GetPictureBitmap(m_picture);
}

}  // namespace MV_PDF_LIB::QuickViewer
