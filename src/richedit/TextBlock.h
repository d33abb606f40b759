#pragma once

#include <mvpdf/RichEditText.h>

#include <set>

#include "richedit/ContentObject.h"
#include "richedit/TextStyle.h"
#include "text/TextBlock.h"

namespace MV_PDF_LIB::RichEdit {

struct TextSnapshot : ContentSnapshot {
    PDF::Matrix textMatrix;
    PDF::Point origin;
};

enum TextUndoCode : int32_t {
    kUndoCharacter = 1000,
    kUndoInsertion = 1001,
    kUndoDeletion = 1002,
    kUndoStyles = 1003,
};

/// A text object of page content: styled characters placed by a text matrix and an origin, laid out by the
/// text layout and written back as one BT ... ET.
class CTextBlock final : public CContentObject<ITextEx, TextSnapshot>, public IStyleUser {
public:
    CTextBlock();
    /// A block of page content, with the graphics-state parameters in force.
    explicit CTextBlock(const GraphicsStateRecord& record);
    ~CTextBlock() override;

    int32_t GetLength() override { return m_text.GetLength(); }
    wchar_t GetCharValue(int32_t index) override { return GetChar(index); }
    wchar_t GetChar(int32_t index) override;
    void SetChar(int32_t index, wchar_t character) override;
    BSTR GetText() override;
    BSTR GetTextCopy() override { return GetText(); }
    ITextStyle* GetStyle(int32_t index) override;
    void SetStyle(int32_t start, int32_t count, ITextStyle* style) override;
    double GetCharSpacing(int32_t index) override;
    void SetCharSpacing(int32_t index, double spacing) override;
    int32_t GetLineCount() override { return m_text.GetLineCount(); }
    int32_t GetLineStart(int32_t line) override { return m_text.GetLineStart(line); }
    void GetTextMatrix(Gdiplus::Matrix* matrix) override;
    void SetTextMatrix(const Gdiplus::Matrix* matrix) override;
    void GetOrigin(PointF* origin) override;
    void SetOrigin(const PointF* origin) override;
    bool AppendText(const wchar_t* text, ITextStyle* style) override;
    bool InsertText(int32_t index, const wchar_t* text, ITextStyle* style) override;
    void InsertLineBreak(int32_t index) override;
    void DeleteText(int32_t start, int32_t count) override;
    void Clear() override { DeleteText(0, GetLength()); }
    MV_Text::IText* GetTextBlock() override { return &m_text; }
    uint16_t GetCharCode(int32_t index) override;
    uint8_t GetCharFlags(int32_t index) override;
    void GetQuads(int32_t start, int32_t end, MV_PDF_LIB::ISelection* selection, const Gdiplus::Matrix* extra) override;
    void Draw(Gdiplus::Graphics* graphics, uint32_t value) override;
    using CContentObject::Draw;

    bool IsModifiedDeep() override;
    IBaseObject* Clone() override;
    void AddToClipPath(Gdiplus::GraphicsPath& path) override;
    void WriteClipText(Writer& writer, WriterState& state, const PDF::Matrix& placement) override {
        WriteText(writer, state, true, m_matrix * placement);
    }

    std::wstring CaptureText(CTextStyle& style) override;
    void Recode(CTextStyle& style, const std::wstring& text) override;
    void ForgetStyle(CTextStyle& style) override { m_tracked.erase(&style); }

    /// For the builder, which gives the characters the codes of page content.
    PDF::Text::CTextBlock& Layout() { return m_text; }
    /// Learns the styles of characters added through Layout.
    void TrackStyles();
    /// Writes the text, as clip text without BT and ET and without colours. `placement` follows the text
    /// matrix.
    void WriteText(Writer& writer, WriterState& state, bool asClip, const PDF::Matrix& placement = {});

protected:
    ContentKind Kind() override { return kContentTextBlock; }
    void WriteOwnContent(Writer& writer, WriterState& state) override { WriteText(writer, state, false); }
    void DrawOwnContent(Gdiplus::Graphics& graphics, DrawState& state) override;
    void WriteClip(Writer& writer, WriterState& state) override;
    PDF::Rect ContentBounds() override;
    void FillOwn(TextSnapshot& snapshot) override;
    void RestoreOwn(TextSnapshot& snapshot) override;
    void ApplyOwnUndo(CUndoItem* item, bool discard) override;

private:
    /// The text matrix with the origin applied first.
    PDF::Matrix PlacedMatrix() const;
    void CheckIndex(int32_t index) const;
    void Track(PDF::Text::CTextStyle* style);

    PDF::Text::CTextBlock m_text;
    PDF::Matrix m_textMatrix;
    PDF::Point m_origin;
    bool m_layoutChanged = false;
    uint32_t m_drawValue = 0;
    std::set<CTextStyle*> m_tracked;
};

}  // namespace MV_PDF_LIB::RichEdit
