#pragma once

#include <mvpdf/Bookmarks.h>

#include <map>
#include <memory>
#include <string>

namespace PDF {
class CPDFDictionary;
class CPDFDocument;
}  // namespace PDF

namespace PDF::DOM::Actions {
struct Destination;
}

namespace PDFQUORVEL {
struct IOutlineItem;
}

namespace MV_PDF_LIB {

/// Where a bookmark leads, over the outline item's /Dest and /A.
class LinkDest final : public ILinkDest {
public:
    explicit LinkDest(PDF::CPDFDictionary& item);
    ~LinkDest() override;

    bool GetUseActions() override;
    void SetUseActions(bool useActions) override;
    const wchar_t* GetURI() override;
    void SetURI(const wchar_t* uri) override;
    PDF_Destination GetDestination() override;
    void SetDestination(PDF_Destination destination) override;
    IActions* GetActions(uint32_t trigger) override;

private:
    PDF::CPDFDictionary& m_item;
    std::wstring m_uri;
    /// The list of the bookmark's one trigger, made on first use.
    std::unique_ptr<IActions> m_actions;
};

class CPDFBookmark;

/// The children of one outline item. The list owns the bookmarks that it hands out.
class CPDFBookmarks final : public IBookmarks {
public:
    explicit CPDFBookmarks(PDFQUORVEL::IOutlineItem& parent);
    ~CPDFBookmarks() override;

    uint32_t GetCount() override;
    uint32_t Add() override;
    IBookmark* Get(uint32_t index) override;
    IBookmark* Wrap(PDFQUORVEL::IOutlineItem* item) override;
    uint32_t IndexOf(IBookmark* bookmark) override;
    void Insert(uint32_t index) override;
    uint32_t Move(uint32_t from, uint32_t to) override;
    void Remove(uint32_t index) override;

private:
    PDFQUORVEL::IOutlineItem& ChildAt(uint32_t index);
    PDFQUORVEL::IOutlineItem& NewItem();
    IBookmark* WrapperOf(PDFQUORVEL::IOutlineItem& item);

    PDFQUORVEL::IOutlineItem& m_parent;
    std::map<PDFQUORVEL::IOutlineItem*, std::unique_ptr<CPDFBookmark>> m_wrappers;
};

class CPDFBookmark final : public IBookmark {
public:
    explicit CPDFBookmark(PDFQUORVEL::IOutlineItem& item);

    PDFQUORVEL::IOutlineItem& GetItem() const { return m_item; }

    IBookmarks* GetChildren() override { return &m_children; }
    const wchar_t* GetTitle() override;
    void SetTitle(const wchar_t* title) override;
    ILinkDest* GetLinkDest() override { return &m_link; }
    IActions* GetActions(uint32_t trigger) override { return m_link.GetActions(trigger); }

private:
    PDFQUORVEL::IOutlineItem& m_item;
    CPDFBookmarks m_children;
    LinkDest m_link;
    std::wstring m_title;
};

/// The API's destination record from the engine's, and back; a page index that `document` lacks raises
/// IExceptionInvalidUse.
PDF_Destination DestinationFromEngine(const PDF::DOM::Actions::Destination& destination, PDF::CPDFDocument& document);
PDF::DOM::Actions::Destination DestinationToEngine(const PDF_Destination& destination, PDF::CPDFDocument& document);

}  // namespace MV_PDF_LIB
