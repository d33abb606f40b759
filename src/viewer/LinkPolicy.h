#pragma once

#include <string_view>

namespace MV_PDF_LIB::QuickViewer {

/// Whether an address that a document names may go to the shell: http, https and mailto only, so that a file
/// cannot make the viewer start a program, open a local file or reach another protocol handler.
bool IsSafeDocumentLink(std::wstring_view address);

}  // namespace MV_PDF_LIB::QuickViewer
