#pragma once

#include <string>

#include "fonts/FontDescription.h"

struct IStream;

namespace PDF {

/// Knows the installed fonts and those that the host supplied. Not thread-safe: the shared one is used under the
/// lock of CEngineResources.
struct IFontMapper {
    /// Chooses the Windows font that best shows a PDF font, and returns how well it matches, from 0 to 1.
    virtual double FindFont(const FontDescription& description, CIDOrdering ordering, tagLOGFONTW& logFont) = 0;
    /// The path of the installed Type 1 font of the description's face name; empty for none.
    virtual std::wstring FindType1FontFile(const FontDescription& description) = 0;
    /// False for a name that is unknown or stands for a file.
    virtual bool GetLogFont(const std::wstring& name, tagLOGFONTW& logFont) = 0;
    /// The path given to AddFontFile; empty for none.
    virtual std::wstring GetFontFile(const std::wstring& name) = 0;
    /// These two replace whatever the name stood for.
    virtual void AddFontFile(const std::wstring& name, const std::wstring& path) = 0;
    virtual void AddLogFont(const std::wstring& name, const tagLOGFONTW& logFont) = 0;
    /// Installs a TrueType or OpenType font for this process and returns its family name, which lives until the
    /// font is removed. Null when the stream holds no font.
    virtual const wchar_t* AddPrivateFont(IStream* stream) = 0;
    /// Undoes one AddPrivateFont.
    virtual void RemovePrivateFont(const std::wstring& familyName) = 0;
    /// Reads the list of installed fonts; false when that has been done before.
    virtual bool EnumSystemFonts() = 0;

protected:
    ~IFontMapper() = default;
};

}  // namespace PDF
