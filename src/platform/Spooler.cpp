#include "platform/Spooler.h"

#include "platform/SystemLibrary.h"

namespace Win::Spooler {
namespace {

constexpr wchar_t kLibrary[] = L"winspool.drv";

}  // namespace

BOOL OpenPrinter(const wchar_t* name, HANDLE* printer, PRINTER_DEFAULTSW* defaults) {
    const auto open = FindOnFirstUse<decltype(::OpenPrinterW), kLibrary>("OpenPrinterW");
    return open && open(const_cast<wchar_t*>(name), printer, defaults);
}

BOOL ClosePrinter(HANDLE printer) {
    const auto close = FindOnFirstUse<decltype(::ClosePrinter), kLibrary>("ClosePrinter");
    return close && close(printer);
}

LONG DocumentProperties(HWND window, HANDLE printer, const wchar_t* name, DEVMODEW* output, DEVMODEW* input,
                        DWORD mode) {
    const auto properties = FindOnFirstUse<decltype(::DocumentPropertiesW), kLibrary>("DocumentPropertiesW");
    return properties ? properties(window, printer, const_cast<wchar_t*>(name), output, input, mode) : -1;
}

int DeviceCapabilities(const wchar_t* device, const wchar_t* port, WORD capability, wchar_t* output,
                       const DEVMODEW* mode) {
    const auto capabilities = FindOnFirstUse<decltype(::DeviceCapabilitiesW), kLibrary>("DeviceCapabilitiesW");
    return capabilities ? capabilities(device, port, capability, output, mode) : -1;
}

BOOL GetDefaultPrinter(wchar_t* buffer, DWORD* size) {
    const auto find = FindOnFirstUse<decltype(::GetDefaultPrinterW), kLibrary>("GetDefaultPrinterW");
    return find && find(buffer, size);
}

}  // namespace Win::Spooler
