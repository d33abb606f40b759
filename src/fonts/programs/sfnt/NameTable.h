#pragma once

#include "base/Bytes.h"

#include <cstdint>
#include <string>

namespace PDF {

enum class SfntName : uint16_t { Family = 1, Subfamily = 2, UniqueId = 3, FullName = 4, PostScriptName = 6 };

/// The Windows, US English string of a name table; empty when there is none.
std::wstring GetNameRecordString(ByteSpan nameTable, SfntName id);

std::wstring GetFamilyNameOfTable(ByteSpan nameTable);

/// The PostScript name, else the full name without its spaces.
std::wstring GetPostScriptNameOfTable(ByteSpan nameTable);

}  // namespace PDF
