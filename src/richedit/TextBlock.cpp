#include "richedit/TextBlock.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "base/ScopeExit.h"
#include "content/Graphics.h"
#include "richedit/DrawState.h"

namespace MV_PDF_LIB::RichEdit {

namespace {

using PDF::Text::CTextChar;
using PDF::Text::StyleRef;

constexpr wchar_t kLineFeed[] = L"\n";

struct CharacterUndo {
    int32_t index;
    CTextChar record;
};

struct InsertionUndo {
    int32_t index;
    int32_t count;
};

struct DeletionUndo {
    int32_t start;
    std::vector<CTextChar> records;
};

struct StyleUndo {
    int32_t start;
    std::vector<std::pair<StyleRef, uint16_t>> previous;
};

}  // namespace

CTextBlock::CTextBlock() {
    // The block places its text by its origin alone: no box, so no placement offset.
    m_text.SetHorizontalPlacement(0);
    m_text.SetVerticalPlacement(0);
    auto* style = new CTextStyle();
    m_text.SetStyle(0, 1, style);
    Track(style);
}

CTextBlock::CTextBlock(const GraphicsStateRecord& record) : CTextBlock() {
    m_record = record;
}

CTextBlock::~CTextBlock() {
    for (CTextStyle* style : m_tracked)
        style->RemoveUser(*this);
    m_tracked.clear();
}

void CTextBlock::Track(PDF::Text::CTextStyle* style) {
    CTextStyle* editor = AsEditorStyle(style);
    if (editor && m_tracked.insert(editor).second) editor->AddUser(*this);
}

void CTextBlock::TrackStyles() {
    PDF::Text::CTextStyle* last = nullptr;
    for (const CTextChar& record : m_text.GetRecords()) {
        if (record.style.Get() == last) continue;
        last = record.style.Get();
        if (last) Track(last);
    }
    Track(m_text.GetStyle(m_text.GetLength()));
}

std::wstring CTextBlock::CaptureText(CTextStyle& style) {
    std::wstring text;
    const std::vector<CTextChar>& records = m_text.GetRecords();
    for (size_t index = 0; index < records.size(); ++index)
        if (records[index].style.Get() == &style) text.push_back(m_text.GetChar(static_cast<int>(index)));
    return text;
}

void CTextBlock::Recode(CTextStyle& style, const std::wstring& text) {
    size_t next = 0;
    for (int index = 0; index < m_text.GetLength() && next < text.size(); ++index) {
        if (m_text.GetRecords()[static_cast<size_t>(index)].style.Get() != &style) continue;
        const wchar_t character = text[next++];
        CTextChar& record = m_text.EditRecord(index);
        if (record.IsLineBreak() || record.IsTab()) continue;
        uint16_t code = 0;
        // A character that the new font cannot show keeps its code rather than becoming another one.
        if (style.CharToCode(character, code)) record.code = code;
    }
}

void CTextBlock::CheckIndex(int32_t index) const {
    if (index < 0 || index >= m_text.GetLength()) throw IExceptionOutOfRange();
}

wchar_t CTextBlock::GetChar(int32_t index) {
    CheckIndex(index);
    return m_text.GetChar(index);
}

void CTextBlock::SetChar(int32_t index, wchar_t character) {
    CheckIndex(index);
    const CTextChar before = m_text.GetRecords()[static_cast<size_t>(index)];
    if (!m_text.SetChar(index, character)) throw IExceptionInvalidUse();
    if (Recording()) {
        try {
            Push(kUndoTextBlock, kUndoCharacter, std::unique_ptr<CharacterUndo>(MakeOrRaise([&] {
                     return new CharacterUndo{index, before};
                 })));
        } catch (...) {
            // A change that cannot be recorded is not made.
            m_text.EditRecord(index) = before;
            throw;
        }
    }
    SetModified(true);
}

double CTextBlock::GetCharSpacing(int32_t index) {
    CheckIndex(index);
    return m_text.GetCharSpacing(index);
}

void CTextBlock::SetCharSpacing(int32_t index, double spacing) {
    CheckIndex(index);
    const CTextChar before = m_text.GetRecords()[static_cast<size_t>(index)];
    if (before.extraAdvance == static_cast<float>(spacing)) return;
    if (Recording())
        Push(kUndoTextBlock, kUndoCharacter, std::unique_ptr<CharacterUndo>(MakeOrRaise([&] {
                 return new CharacterUndo{index, before};
             })));
    m_text.SetCharSpacing(index, static_cast<float>(spacing));
    SetModified(true);
}

BSTR CTextBlock::GetText() {
    return NewBstr(m_text.GetText());
}

ITextStyle* CTextBlock::GetStyle(int32_t index) {
    if (index < 0 || index > m_text.GetLength()) throw IExceptionOutOfRange();
    return AsEditorStyle(m_text.GetStyle(index));
}

void CTextBlock::SetStyle(int32_t start, int32_t count, ITextStyle* style) {
    if (!style) throw IExceptionBadPtr();
    CTextStyle* editor = AsEditorStyle(style);
    const int32_t length = m_text.GetLength();
    if (start < 0 || start > length) throw IExceptionOutOfRange();
    if (start == length && count > 1) throw IExceptionOutOfRange();
    if (start == length) {
        count = count > 0 ? 1 : 0;
    } else if (count < 0 || count > length - start) {
        count = length - start;
    }
    if (count == 0) return;
    if (Recording()) {
        auto undo = MakeOrRaise([&] { return std::make_unique<StyleUndo>(); });
        undo->start = start;
        if (start == length) {
            undo->previous.emplace_back(StyleRef(m_text.GetStyle(start)), 0);
        } else {
            for (int32_t index = start; index < start + count; ++index) {
                const CTextChar& record = m_text.GetRecords()[static_cast<size_t>(index)];
                undo->previous.emplace_back(record.style, record.code);
            }
        }
        Push(kUndoTextStyle, kUndoStyles, undo.get());
        undo.release();
    }
    if (!m_text.SetStyle(start, count, editor)) throw IExceptionInvalidUse();
    Track(editor);
    SetModified(true);
}

bool CTextBlock::InsertText(int32_t index, const wchar_t* text, ITextStyle* style) {
    if (!text) throw IExceptionBadPtr();
    const int32_t length = m_text.GetLength();
    if (index < 0 || index > length) index = length;
    CTextStyle* chosen = style ? AsEditorStyle(style) : AsEditorStyle(m_text.GetStyle(index > 0 ? index - 1 : 0));
    // Line breaks and tabs are marks of their records, not codes of the font: only the other characters need codes.
    std::wstring shown(text);
    std::erase_if(shown, [](wchar_t character) { return character == L'\n' || character == L'\t'; });
    if (!chosen || !chosen->CanEncodeText(shown.c_str())) return false;
    const auto count = static_cast<int32_t>(std::wcslen(text));
    if (count == 0) return true;
    if (Recording())
        Push(kUndoTextBlock, kUndoInsertion, std::unique_ptr<InsertionUndo>(MakeOrRaise([&] {
                 return new InsertionUndo{index, count};
             })));
    SetModified(true);
    const bool inserted =
        m_text.InsertTextWithStyle(std::wstring_view(text, static_cast<size_t>(count)), index, chosen);
    Track(chosen);
    return inserted;
}

bool CTextBlock::AppendText(const wchar_t* text, ITextStyle* style) {
    if (!text) throw IExceptionBadPtr();
    return InsertText(m_text.GetLength(), text, style);
}

void CTextBlock::InsertLineBreak(int32_t index) {
    InsertText(index, kLineFeed, nullptr);
}

void CTextBlock::DeleteText(int32_t start, int32_t count) {
    const int32_t length = m_text.GetLength();
    if (start < 0 || start >= length || count == 0) return;
    if (count < 0 || count > length - start) count = length - start;
    if (Recording()) {
        const auto& records = m_text.GetRecords();
        auto undo = MakeOrRaise([&] {
            return std::make_unique<DeletionUndo>(
                DeletionUndo{start, std::vector<CTextChar>(records.begin() + start, records.begin() + start + count)});
        });
        Push(kUndoTextBlock, kUndoDeletion, undo.get());
        undo.release();
    }
    m_text.DeleteRange(start, count);
    SetModified(true);
}

uint16_t CTextBlock::GetCharCode(int32_t index) {
    CheckIndex(index);
    return m_text.GetRecords()[static_cast<size_t>(index)].code;
}

uint8_t CTextBlock::GetCharFlags(int32_t index) {
    CheckIndex(index);
    return m_text.GetRecords()[static_cast<size_t>(index)].flags;
}

void CTextBlock::GetTextMatrix(Gdiplus::Matrix* matrix) {
    if (!matrix) throw IExceptionBadPtr();
    CopyToGdiplus(m_textMatrix, *matrix);
}

void CTextBlock::SetTextMatrix(const Gdiplus::Matrix* matrix) {
    if (!matrix) throw IExceptionBadPtr();
    const PDF::Matrix value = Win::FromGdiPlus(*matrix);
    if (value == m_textMatrix) return;
    SaveUndoState();
    m_textMatrix = value;
    SetModified(true);
}

void CTextBlock::GetOrigin(PointF* origin) {
    if (!origin) throw IExceptionBadPtr();
    *origin = {static_cast<float>(m_origin.x), static_cast<float>(m_origin.y)};
}

void CTextBlock::SetOrigin(const PointF* origin) {
    if (!origin) throw IExceptionBadPtr();
    const PDF::Point value{origin->x, origin->y};
    if (value.x == m_origin.x && value.y == m_origin.y) return;
    SaveUndoState();
    m_origin = value;
    SetModified(true);
}

PDF::Matrix CTextBlock::PlacedMatrix() const {
    return PDF::Matrix::Translation(m_origin.x, m_origin.y) * m_textMatrix;
}

void CTextBlock::GetQuads(int32_t start, int32_t end, MV_PDF_LIB::ISelection* selection, const Gdiplus::Matrix* extra) {
    if (!selection) throw IExceptionBadPtr();
    PDF::Matrix matrix = PlacedMatrix();
    if (extra) matrix = matrix * Win::FromGdiPlus(*extra);
    m_text.UpdateLayout();
    m_text.GetRangeQuads(start, end < 0 ? m_text.GetLength() : end, selection, &matrix);
}

void CTextBlock::Draw(Gdiplus::Graphics* graphics, uint32_t value) {
    m_drawValue = value;
    const PDF::ScopeExit reset([this] { m_drawValue = 0; });
    DrawAlone(graphics);
}

void CTextBlock::DrawOwnContent(Gdiplus::Graphics& graphics, DrawState&) {
    const PDF::Matrix matrix = PlacedMatrix();
    m_text.UpdateLayout();
    m_text.Draw(&graphics, &matrix, m_drawValue | PDF::Text::DrawFlag::kGdiPlus);
}

PDF::Rect CTextBlock::ContentBounds() {
    const PDF::Matrix matrix = PlacedMatrix();
    const PDF::Text::CharBox box = m_text.GetTransformedBounds(&matrix);
    return {box.x, box.y, double{box.x} + box.width, double{box.y} + box.height};
}

void CTextBlock::AddToClipPath(Gdiplus::GraphicsPath& path) {
    const PDF::Matrix matrix = PlacedMatrix() * m_matrix;
    m_text.UpdateLayout();
    m_text.GetGlyphPaths(path, &matrix);
}

void CTextBlock::WriteClip(Writer& writer, WriterState& state) {
    PDF::Content::IGraphics& sink = writer.Sink();
    sink.BeginText();
    WriteText(writer, state, true, m_matrix);
    sink.EndText();
}

bool CTextBlock::IsModifiedDeep() {
    if (CContentObject::IsModifiedDeep()) return true;
    PDF::Text::CTextStyle* last = nullptr;
    for (const CTextChar& record : m_text.GetRecords()) {
        if (record.style.Get() == last || !record.style) continue;
        last = record.style.Get();
        if (CTextStyle* style = AsEditorStyle(last); style && style->IsModifiedDeep()) return true;
    }
    return false;
}

IBaseObject* CTextBlock::Clone() {
    return MakeOrRaise([this] {
        auto clone = std::make_unique<CTextBlock>(m_record);
        clone->m_textMatrix = m_textMatrix;
        clone->m_origin = m_origin;
        clone->m_text.CopyFromBlock(m_text);
        clone->TrackStyles();
        return static_cast<ITextEx*>(FinishClone(std::move(clone)));
    });
}

void CTextBlock::FillOwn(TextSnapshot& snapshot) {
    snapshot.textMatrix = m_textMatrix;
    snapshot.origin = m_origin;
}

void CTextBlock::RestoreOwn(TextSnapshot& snapshot) {
    m_textMatrix = snapshot.textMatrix;
    m_origin = snapshot.origin;
    m_layoutChanged = true;
}

void CTextBlock::ApplyOwnUndo(CUndoItem* item, bool discard) {
    switch (item->code) {
        case kUndoCharacter: {
            std::unique_ptr<CharacterUndo> undo(static_cast<CharacterUndo*>(item->payload));
            if (!discard && undo->index < m_text.GetLength()) m_text.EditRecord(undo->index) = undo->record;
            break;
        }
        case kUndoInsertion: {
            std::unique_ptr<InsertionUndo> undo(static_cast<InsertionUndo*>(item->payload));
            if (!discard) m_text.DeleteRange(undo->index, undo->count);
            break;
        }
        case kUndoDeletion: {
            std::unique_ptr<DeletionUndo> undo(static_cast<DeletionUndo*>(item->payload));
            if (!discard) m_text.InsertRecords(undo->start, std::move(undo->records));
            break;
        }
        case kUndoStyles: {
            std::unique_ptr<StyleUndo> undo(static_cast<StyleUndo*>(item->payload));
            if (discard) break;
            for (size_t offset = 0; offset < undo->previous.size(); ++offset) {
                const auto index = static_cast<int>(undo->start + static_cast<int32_t>(offset));
                auto& [style, code] = undo->previous[offset];
                if (index < m_text.GetLength()) {
                    CTextChar& record = m_text.EditRecord(index);
                    record.style = style;
                    record.code = code;
                } else {
                    m_text.SetStyle(index, 1, style.Get());
                }
            }
            break;
        }
        default: return;
    }
    if (!discard) {
        TrackStyles();
        m_layoutChanged = true;
    }
}

}  // namespace MV_PDF_LIB::RichEdit
