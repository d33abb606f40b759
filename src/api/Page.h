#pragma once

#include <mvpdf/Page.h>

#include <map>
#include <memory>
#include <string>

#include "api/Actions.h"
#include "api/Boundary.h"
#include "text/EnumTextCallback.h"

namespace PDF {
class CPDFPage;
}

namespace MV_PDF_LIB {

class CPDFPageSelection;
class CPDFPictures;

/// The public view of one engine page, made and owned by the page collection.
class CPDFPage final : public IPage {
public:
    explicit CPDFPage(PDF::CPDFPage& page);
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
    ILayers* GetLayers() override { RaiseNotProvided(); }
    IAnnotations* GetAnnotations() override { RaiseNotProvided(); }
    ILinks* GetLinks() override { RaiseNotProvided(); }
    IStamps* GetStamps() override { RaiseNotProvided(); }
    IComments* GetComments() override { RaiseNotProvided(); }
    IWatermarks* GetWatermarks() override { RaiseNotProvided(); }
    IControls* GetFormControls() override { RaiseNotProvided(); }
    ISounds* GetSounds() override { RaiseNotProvided(); }
    IMovies* GetMovies() override { RaiseNotProvided(); }
    IAttachments* GetAttachments() override { RaiseNotProvided(); }
    IHighlights* GetHighlights() override { RaiseNotProvided(); }
    IUnderlines* GetUnderlines() override { RaiseNotProvided(); }
    ISquigglies* GetSquigglies() override { RaiseNotProvided(); }
    IStrikeOuts* GetStrikeOuts() override { RaiseNotProvided(); }
    ICarets* GetCarets() override { RaiseNotProvided(); }
    ILines* GetLines() override { RaiseNotProvided(); }
    ISquares* GetSquares() override { RaiseNotProvided(); }
    ICircles* GetCircles() override { RaiseNotProvided(); }
    IPolygons* GetPolygons() override { RaiseNotProvided(); }
    IPolyLines* GetPolyLines() override { RaiseNotProvided(); }
    IFreeTexts* GetFreeTexts() override { RaiseNotProvided(); }
    I3DArtworks* Get3DArtworks() override { RaiseNotProvided(); }
    IInks* GetInks() override { RaiseNotProvided(); }
    IScreens* GetScreens() override { RaiseNotProvided(); }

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
    PDF::CPDFPage& m_page;
    CEnumTextCallback m_text{L"", L"", false};
    std::map<std::wstring, std::unique_ptr<CPDFPageSelection>, std::less<>> m_selections;
    std::unique_ptr<CPDFPictures> m_pictures;
    std::map<uint32_t, std::unique_ptr<CPDFActions>> m_actions;
};

}  // namespace MV_PDF_LIB
