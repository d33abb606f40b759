#pragma once

#include <mvpdf/Page.h>

#include <map>
#include <memory>
#include <string>

#include "api/Actions.h"
#include "api/Boundary.h"
#include "api/annotations/PageAnnotations.h"
#include "text/EnumTextCallback.h"

namespace PDF {
class CPDFPage;
}

namespace MV_PDF_LIB {

class CPDFLayers;
struct IDocument;
class CPDFPageSelection;
class CPDFPictures;

/// The public view of one engine page, made and owned by the page collection.
class CPDFPage final : public IPage {
public:
    /// `owner` is the public document of the page.
    CPDFPage(PDF::CPDFPage& page, IDocument& owner);
    ~CPDFPage() override;

    PDF::CPDFPage* GetEnginePage() const { return &m_page; }

    double GetHeight() override;
    void SetHeight(double height) override;
    double GetWidth() override;
    void SetWidth(double width) override;
    int32_t GetRotation() override;
    void SetRotation(int32_t degrees) override;
    double GetUserUnit() override;
    void SetUserUnit(double unit) override;

    IPictures* GetPictures() override;
    ILayers* GetLayers() override;
    IAnnotations* GetAnnotations() override { return &Lists().all; }
    ILinks* GetLinks() override { return &Lists().links; }
    IStamps* GetStamps() override { return &Lists().stamps; }
    IComments* GetComments() override { return &Lists().comments; }
    IWatermarks* GetWatermarks() override { return &Lists().watermarks; }
    IControls* GetFormControls() override { return &Lists().controls; }
    ISounds* GetSounds() override { return &Lists().sounds; }
    IMovies* GetMovies() override { return &Lists().movies; }
    IAttachments* GetAttachments() override { return &Lists().attachments; }
    IHighlights* GetHighlights() override { return &Lists().highlights; }
    IUnderlines* GetUnderlines() override { return &Lists().underlines; }
    ISquigglies* GetSquigglies() override { return &Lists().squigglies; }
    IStrikeOuts* GetStrikeOuts() override { return &Lists().strikeOuts; }
    ICarets* GetCarets() override { return &Lists().carets; }
    ILines* GetLines() override { return &Lists().lines; }
    ISquares* GetSquares() override { return &Lists().squares; }
    ICircles* GetCircles() override { return &Lists().circles; }
    IPolygons* GetPolygons() override { return &Lists().polygons; }
    IPolyLines* GetPolyLines() override { return &Lists().polyLines; }
    IFreeTexts* GetFreeTexts() override { return &Lists().freeTexts; }
    I3DArtworks* Get3DArtworks() override { return &Lists().artworks; }
    IInks* GetInks() override { return &Lists().inks; }
    IScreens* GetScreens() override { return &Lists().screens; }

    void MoveBox(PDF_Point offset) override;
    void ScaleContent(PDF_Size percent) override;
    void ClipToRect(PDF_Rect rect) override;
    void PackContent(bool swapImages) override;

    const wchar_t* GetText(const wchar_t* wordSeparator) override;
    int32_t EnumText(IPlainTextCallback* callback) override;
    void GetTextQuads(ISelection* target, int32_t first, int32_t end, int32_t merge) override;
    ISelection* GetSelection(const wchar_t* name) override;

    void GetMetadata(::IStream* target) override;
    void SetMetadata(::IStream* source) override;

    /// A PDF_PageTrigger; any other code raises IExceptionInvalidUse.
    IActions* GetActions(uint32_t trigger) override;

private:
    /// Made on first use.
    PageAnnotationLists& Lists();

    PDF::CPDFPage& m_page;
    IDocument& m_owner;
    CEnumTextCallback m_text{L"", L"", false};
    std::map<std::wstring, std::unique_ptr<CPDFPageSelection>, std::less<>> m_selections;
    std::unique_ptr<CPDFPictures> m_pictures;
    std::unique_ptr<CPDFLayers> m_layers;
    std::map<uint32_t, std::unique_ptr<CPDFActions>> m_actions;
    std::unique_ptr<PageAnnotationLists> m_annotations;
};

}  // namespace MV_PDF_LIB
