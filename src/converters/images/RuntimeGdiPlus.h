#pragma once

#include <memory>
#include <string>

#include "platform/GdiPlus.h"

namespace PDF::Converters {

/// The metafile with the EMF records of `metafile` converted into EMF+ records by the copy of GDI+ in the Data
/// folder beside the library, which is loaded for this one conversion. Null when that copy is missing or fails;
/// the caller's handle stays valid either way.
std::unique_ptr<Gdiplus::Metafile> ConvertToEmfPlus(HENHMETAFILE metafile);
/// The same with the copy of GDI+ at `copyPath`.
std::unique_ptr<Gdiplus::Metafile> ConvertToEmfPlus(HENHMETAFILE metafile, const std::wstring& copyPath);

}  // namespace PDF::Converters
