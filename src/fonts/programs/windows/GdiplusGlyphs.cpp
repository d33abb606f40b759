#include "fonts/programs/windows/GdiplusGlyphs.h"

#include <optional>
#include <string>
#include <unordered_map>

#include "fonts/programs/GlyphPath.h"
#include "fonts/programs/IGlyphs.h"
#include "fonts/programs/IPDFFont.h"
#include "platform/GdiPlus.h"
#include "platform/Handles.h"

namespace PDF {
namespace {

/// Collects the points and point types from which GDI+ makes a path in one call.
class GdiplusPathBuilder final : public IPathSink {
public:
    void MoveTo(Point point) override { Add(point, Gdiplus::PathPointTypeStart); }
    void LineTo(Point point) override { Add(point, Gdiplus::PathPointTypeLine); }
    void CurveTo(Point control1, Point control2, Point end) override {
        for (const Point point : {control1, control2, end})
            Add(point, Gdiplus::PathPointTypeBezier);
    }
    void ClosePath() override { m_types.back() |= Gdiplus::PathPointTypeCloseSubpath; }

    /// Null when GDI+ cannot make the path.
    std::unique_ptr<Gdiplus::GraphicsPath> CreatePath() const {
        auto path = m_points.empty() ? std::make_unique<Gdiplus::GraphicsPath>(Gdiplus::FillModeWinding)
                                     : std::make_unique<Gdiplus::GraphicsPath>(m_points.data(), m_types.data(),
                                                                               static_cast<INT>(m_points.size()),
                                                                               Gdiplus::FillModeWinding);
        return path->GetLastStatus() == Gdiplus::Ok ? std::move(path) : nullptr;
    }

private:
    void Add(Point point, BYTE type) {
        m_points.push_back(Win::ToGdiPlus(point));
        m_types.push_back(type);
    }

    std::vector<Gdiplus::PointF> m_points;
    std::vector<BYTE> m_types;
};

/// Empty when no file can be made.
std::wstring GetTempFontFileName() {
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t name[MAX_PATH] = {};
    GetTempPathW(MAX_PATH + 1, folder);
    CreateDirectoryW(folder, nullptr);
    return GetTempFileNameW(folder, L"tmp", 0, name) ? name : L"";
}

/// A font file that GDI knows of while this object lives. Failing to install it is no error. It is installed for
/// this process only: a program taken from a document is no font for other applications, nor may it stand in for
/// a system font of the same name in them.
class InstalledFontFile {
public:
    explicit InstalledFontFile(ByteSpan file) : m_path(GetTempFontFileName()) {
        m_installed = Write(file) && AddFontResourceExW(m_path.c_str(), FR_PRIVATE, nullptr) != 0;
    }
    ~InstalledFontFile() {
        if (m_installed) RemoveFontResourceExW(m_path.c_str(), FR_PRIVATE, nullptr);
        DeleteFileW(m_path.c_str());
    }
    InstalledFontFile(const InstalledFontFile&) = delete;
    InstalledFontFile& operator=(const InstalledFontFile&) = delete;

private:
    bool Write(ByteSpan data) const {
        const Win::UniqueKernelHandle file(
            Win::NullIfInvalid(CreateFileW(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
        DWORD written = 0;
        return file && WriteFile(file.Get(), data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    }

    std::wstring m_path;
    bool m_installed = false;
};

std::unique_ptr<Gdiplus::Font> LoadPrivateFont(Bytes file, Win::MemoryFonts& fonts) {
    Gdiplus::FontFamily family;
    INT found = 0;
    if (fonts.Add(std::move(file)) != Gdiplus::Ok ||
        fonts.GetCollection().GetFamilies(1, &family, &found) != Gdiplus::Ok || found == 0)
        return nullptr;
    auto font = std::make_unique<Gdiplus::Font>(&family, 1.0F, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
    return font->GetLastStatus() == Gdiplus::Ok ? std::move(font) : nullptr;
}

}  // namespace

struct GdiplusGlyphs::State {
    std::unordered_map<uint16_t, std::unique_ptr<Gdiplus::GraphicsPath>> paths;
    std::optional<InstalledFontFile> installedFile;
    /// Exists once the font has been tried.
    std::optional<Win::MemoryFonts> collection;
    std::unique_ptr<Gdiplus::Font> font;
};

GdiplusGlyphs::GdiplusGlyphs(IGlyphs& source) : m_source(source), m_state(std::make_unique<State>()) {}

GdiplusGlyphs::~GdiplusGlyphs() = default;

const Gdiplus::GraphicsPath* GdiplusGlyphs::GetGlyphPath(uint16_t glyph) {
    std::unique_ptr<Gdiplus::GraphicsPath>& path = m_state->paths[glyph];
    if (const GlyphPath* outline = path ? nullptr : m_source.GetGlyphPath(glyph)) {
        GdiplusPathBuilder builder;
        outline->Play(builder);
        path = builder.CreatePath();
    }
    return path.get();
}

Gdiplus::Font* GdiplusGlyphs::GetGdiplusFont(IPDFFont& font) {
    if (!font.GetDocumentFlag(true)) return nullptr;
    if (!m_state->collection) {
        m_state->collection.emplace();
        Bytes file = m_source.BuildSfnt(font, true);
        if (file.empty()) return nullptr;
        if (font.GetDocumentFlag(false)) m_state->installedFile.emplace(file);
        m_state->font = LoadPrivateFont(std::move(file), *m_state->collection);
    }
    return m_state->font.get();
}

}  // namespace PDF
