#pragma once

#include <string>
#include <string_view>

namespace PDF {

/// The path of the .PFB file that the registry lists for a face name, in which spaces and hyphens do not count.
/// Empty when there is none.
std::wstring FindInstalledType1Font(std::wstring_view faceName);

}  // namespace PDF
