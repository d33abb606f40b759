#include "platform/Spooler.h"

#include "platform/SystemLibrary.h"

namespace Win::Spooler {
namespace {

const SystemLibrary& Library() {
    static const SystemLibrary spooler(L"winspool.drv");
    return spooler;
}

/// The export, or null after setting the error that a missing function gives.
template <class Function>
Function* Find(const char* name) {
    Function* const found = Library().Find<Function>(name);
    if (!found) SetLastError(ERROR_PROC_NOT_FOUND);
    return found;
}

}  // namespace

BOOL OpenPrinter(const wchar_t* name, HANDLE* printer, PRINTER_DEFAULTSW* defaults) {
    const auto open = Find<decltype(::OpenPrinterW)>("OpenPrinterW");
    return open && open(const_cast<wchar_t*>(name), printer, defaults);
}

BOOL ClosePrinter(HANDLE printer) {
    const auto close = Find<decltype(::ClosePrinter)>("ClosePrinter");
    return close && close(printer);
}

LONG DocumentProperties(HWND window, HANDLE printer, const wchar_t* name, DEVMODEW* output, DEVMODEW* input,
                        DWORD mode) {
    const auto properties = Find<decltype(::DocumentPropertiesW)>("DocumentPropertiesW");
    return properties ? properties(window, printer, const_cast<wchar_t*>(name), output, input, mode) : -1;
}

int DeviceCapabilities(const wchar_t* device, const wchar_t* port, WORD capability, wchar_t* output,
                       const DEVMODEW* mode) {
    const auto capabilities = Find<decltype(::DeviceCapabilitiesW)>("DeviceCapabilitiesW");
    return capabilities ? capabilities(device, port, capability, output, mode) : -1;
}

BOOL GetDefaultPrinter(wchar_t* buffer, DWORD* size) {
    const auto find = Find<decltype(::GetDefaultPrinterW)>("GetDefaultPrinterW");
    return find && find(buffer, size);
}

}  // namespace Win::Spooler
