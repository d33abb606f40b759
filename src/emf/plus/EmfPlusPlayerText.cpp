#include <cmath>
#include <optional>

#include "base/ScopeExit.h"
#include "content/Graphics.h"
#include "emf/plus/EmfPlusPlayer.h"
#include "emf/plus/EmfPlusStringLayout.h"

namespace PDF::Content::EMFPlus {
namespace {

/// DriverStringOptionsFlags: the glyph values are characters rather than glyph indexes.
constexpr uint32_t kCmapLookup = 0x1;
/// DriverStringOptionsFlags: the glyphs run down a column.
constexpr uint32_t kVertical = 0x2;
/// DriverStringOptionsFlags: only the first glyph has a position; each of the others follows where the one before
/// it ends.
constexpr uint32_t kRealizedAdvance = 0x4;
constexpr size_t kMatrixFloats = 6;
/// A string format id that names no format.
constexpr uint32_t kNoFormat = 0xFFFFFFFF;
/// Runs of driver strings merge only while their matrices agree this closely and do not turn.
constexpr double kSameMatrix = 1.1920929e-7;

/// A driver-string record as a run of its own; null when its counts do not fit it.
std::optional<std::vector<uint16_t>> ReadGlyphs(ByteReader& data, uint32_t count) {
    // Each glyph takes a value and a position: the count is checked against both before anything is read.
    constexpr size_t kGlyphSize = sizeof(uint16_t) + 2 * sizeof(float);
    if (count == 0 || count > data.Remaining() / kGlyphSize) return std::nullopt;
    return data.ReadArray<uint16_t>(count);
}

bool Mergeable(const Matrix& m, const Matrix& t) {
    return std::abs(m.a - t.a) < kSameMatrix && std::abs(m.b - t.b) < kSameMatrix &&
           std::abs(m.c - t.c) < kSameMatrix && std::abs(m.d - t.d) < kSameMatrix && std::abs(m.b) < kSameMatrix &&
           std::abs(m.c) < kSameMatrix;
}

std::string Utf16Bytes(char16_t character) {
    return {static_cast<char>(character & 0xFF), static_cast<char>(character >> 8)};
}

}  // namespace

ITextFace* Player::FaceOf(uint8_t fontId) {
    const auto found = m_fonts.find(fontId);
    if (found == m_fonts.end()) return nullptr;
    StoredFont& font = found->second;
    if (!font.faceTried) {
        font.faceTried = true;
        font.face = m_resources.MakeTextFace(font.data);
    }
    return font.face.get();
}

void Player::DrawString(const Record& record) {
    ITextFace* face = FaceOf(record.LowByte());
    if (!face) return;
    const FontData& font = m_fonts.at(record.LowByte()).data;
    ByteReader data = record.Reader();
    const uint32_t paint = data.Read<uint32_t>();
    const uint32_t formatId = data.Read<uint32_t>();
    const uint32_t length = data.Read<uint32_t>();
    StringRequest request;
    request.layout = ReadRect(data, false);
    for (const uint16_t unit : data.ReadArray<uint16_t>(length))
        request.text.push_back(static_cast<char16_t>(unit));
    request.font = &font;
    request.face = face;
    request.format = DefaultStringFormat();
    if (formatId != kNoFormat) {
        if (const auto format = m_formats.find(static_cast<uint8_t>(formatId & 0xFF)); format != m_formats.end())
            request.format = format->second;
    }
    request.fontUnit = FontUnitInWorld(font);
    request.pageUnit = m_state.pageUnit;
    request.pageScale = m_state.pageScale;
    StringLayout layout(request);
    if (!layout.Valid()) return;
    SelectFill(record, paint);
    layout.Draw(m_output);
}

void Player::DrawDriverString(const Record& record) {
    MergeDriverString(record);
    if (!m_pendingRun) return;
    const std::unique_ptr<DriverStringRun> run = std::move(m_pendingRun);
    DrawRun(*run);
}

void Player::MergeDriverString(const Record& record) {
    ByteReader data = record.Reader();
    DriverStringRun run;
    run.flags = record.flags;
    run.paint = data.Read<uint32_t>();
    run.options = data.Read<uint32_t>();
    const uint32_t matrixPresent = data.Read<uint32_t>();
    const std::optional<std::vector<uint16_t>> glyphs = ReadGlyphs(data, data.Read<uint32_t>());
    if (!glyphs) return;
    run.glyphs = *glyphs;
    const std::vector<float> positions = data.ReadArray<float>(2 * run.glyphs.size());
    for (size_t i = 0; i < run.glyphs.size(); ++i)
        run.positions.push_back({positions[2 * i], positions[2 * i + 1]});
    if (matrixPresent != 0) {
        const std::vector<float> m = data.ReadArray<float>(kMatrixFloats);
        run.transform = {m[0], m[1], m[2], m[3], m[4], m[5]};
    }
    if (run.options & kRealizedAdvance) PlaceByAdvances(run);
    DriverStringRun* pending = m_pendingRun.get();
    if (pending && (pending->flags != run.flags || pending->paint != run.paint || pending->options != run.options ||
                    !Mergeable(pending->transform, run.transform))) {
        FlushPendingText();
        pending = nullptr;
    }
    if (!pending) {
        m_pendingRun = std::make_unique<DriverStringRun>(std::move(run));
        return;
    }
    pending->glyphs.insert(pending->glyphs.end(), run.glyphs.begin(), run.glyphs.end());
    pending->positions.insert(pending->positions.end(), run.positions.begin(), run.positions.end());
}

void Player::PlaceByAdvances(DriverStringRun& run) {
    const auto fontId = static_cast<uint8_t>(run.flags & 0xFF);
    ITextFace* face = FaceOf(fontId);
    const std::optional<Matrix> inverse = run.transform.Inverted();
    if (!face || !inverse) return;
    const FontData& font = m_fonts.at(fontId).data;
    const double size = FontUnitInWorld(font) * font.emSize;
    const std::u16string characters = (run.options & kCmapLookup) ? std::u16string(run.glyphs.begin(), run.glyphs.end())
                                                                  : face->CharactersOf(run.glyphs);
    if (characters.size() != run.glyphs.size()) return;
    // The advance runs along the glyphs' own baseline, which the record's matrix turns; a column runs down.
    Point pen = inverse->Apply(run.positions[0]);
    for (size_t i = 1; i < run.positions.size(); ++i) {
        const double advance = characters[i - 1] == 0 ? 0 : size * face->Width({&characters[i - 1], 1});
        (run.options & kVertical ? pen.y : pen.x) += advance;
        run.positions[i] = run.transform.Apply(pen);
    }
}

void Player::FlushPendingText() {
    if (!m_pendingRun) return;
    const std::unique_ptr<DriverStringRun> run = std::move(m_pendingRun);
    if (!SyncClip() || !ApplyTransform()) return;
    DrawRun(*run);
}

void Player::DrawRun(const DriverStringRun& run) {
    // The paint is chosen first and stays chosen, whether or not the run can be shown.
    if (run.flags & RecordFlag::kPaintIsColor)
        ApplySolid(Argb{run.paint}, Paint::Fill);
    else if (const auto brush = m_brushes.find(static_cast<uint8_t>(run.paint & 0xFF));
             brush != m_brushes.end() && brush->second)
        ApplyBrush(*brush->second, Paint::Fill);
    ITextFace* face = FaceOf(static_cast<uint8_t>(run.flags & 0xFF));
    if (!face) return;
    const FontData& font = m_fonts.at(static_cast<uint8_t>(run.flags & 0xFF)).data;
    const double size = FontUnitInWorld(font) * font.emSize;
    if (!(size > 0) || !std::isfinite(size)) return;
    const std::optional<Matrix> inverse = run.transform.Inverted();
    if (!inverse) return;
    const std::u16string characters = (run.options & kCmapLookup) ? std::u16string(run.glyphs.begin(), run.glyphs.end())
                                                                  : face->CharactersOf(run.glyphs);
    if (characters.size() != run.glyphs.size()) return;

    // A glyph that can be given no code is left out; the others keep their own positions.
    const bool identity = run.transform.IsIdentity();
    std::vector<char16_t> shown;
    std::vector<Point> positions;
    for (size_t i = 0; i < characters.size(); ++i) {
        if (characters[i] == 0) continue;
        shown.push_back(characters[i]);
        positions.push_back(identity ? run.positions[i] : inverse->Apply(run.positions[i]));
    }
    // World space runs y downwards, text space upwards.
    Matrix text = Matrix{1, 0, 0, -1, 0, 0} * run.transform;
    if (run.options & kVertical) {
        const FaceMetrics& metrics = face->Metrics();
        const double lift = metrics.emHeight > 0 ? metrics.cellAscent * font.emSize / metrics.emHeight * 0.5 : 0;
        text = Matrix::Translation(0, -lift) * Matrix::Rotation(-90) * text;
        for (Point& position : positions)
            position = {position.y, -position.x};
    }

    m_output.SetFont(face->ResourceName(), size);
    m_output.BeginText();
    m_output.SetTextMatrix(text);
    Point previous{0, 0};
    for (size_t i = 0; i < shown.size();) {
        m_output.MoveText(positions[i].x - previous.x, previous.y - positions[i].y, TextMove::KeepLeading);
        previous = positions[i];
        if (!identity || i + 1 >= shown.size() || positions[i + 1].y != positions[i].y) {
            m_output.ShowText(Utf16Bytes(shown[i]));
            ++i;
            continue;
        }
        // Glyphs on one baseline become one array, each moved to its own position from where the last one ended.
        std::vector<std::string> strings;
        std::vector<TextArrayItem> items;
        double x0 = positions[i].x, advance = 0;
        const double baseline = positions[i].y;
        size_t j = i;
        for (; j < shown.size() && positions[j].y == baseline; ++j) {
            strings.push_back(Utf16Bytes(shown[j]));
            const double adjustment = (positions[j].x - x0 - advance) * -1000 / size;
            items.push_back({{}, adjustment == 0 ? 0 : adjustment});
            advance = size * face->Width(std::u16string_view(&shown[j], 1));
            x0 = positions[j].x;
        }
        for (size_t k = 0; k < items.size(); ++k)
            items[k].bytes = strings[k];
        m_output.ShowTextArray(items);
        i = j;
    }
    m_output.EndText();
}

}  // namespace PDF::Content::EMFPlus
