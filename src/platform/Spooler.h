#pragma once

#include "platform/Windows.h"

#include <winspool.h>

namespace Win::Spooler {

// The print spooler's functions, with winspool.drv loaded on first use rather than with the DLL: loading it starts
// the spooler's client, which is most of the time that a program takes to load the library, and only printing needs
// it. Where the spooler cannot be loaded, each fails as it does for a printer that is not there.

BOOL OpenPrinter(const wchar_t* name, HANDLE* printer, PRINTER_DEFAULTSW* defaults);
BOOL ClosePrinter(HANDLE printer);
LONG DocumentProperties(HWND window, HANDLE printer, const wchar_t* name, DEVMODEW* output, DEVMODEW* input,
                        DWORD mode);
int DeviceCapabilities(const wchar_t* device, const wchar_t* port, WORD capability, wchar_t* output,
                       const DEVMODEW* mode);
BOOL GetDefaultPrinter(wchar_t* buffer, DWORD* size);

}  // namespace Win::Spooler
