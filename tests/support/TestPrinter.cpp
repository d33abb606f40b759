/*
 * Installs a PostScript driver and a printer on it through the spooler, then opens a device
 * context on that printer. The constructor's steps build on each other: the lock comes first, then
 * the printer description, the driver that names it, the printer that names the driver, and the
 * context. The printer's port is a file in the scratch folder, and ReadOutput reads that same
 * file. The destructor undoes the context, printer, description and lock in that order.
 */
#include "support/TestPrinter.h"

#include <winspool.h>

namespace Testing {

// The mutex belongs to the thread that waited for it, so the object must be destroyed on the
// thread that made it. If a process ends while holding it, the next wait still succeeds.
TestPrinter::TestPrinter(std::wstring name)
    : m_name(std::move(name)), m_lock(CreateMutexW(nullptr, FALSE, L"mvpdf-test-printer")) {
    // The spooler of one Wine session fails jobs when tests in other processes add printers at the same time.
    if (m_lock) WaitForSingleObject(m_lock, INFINITE);
    const std::wstring ppd = m_folder.Write("test.ppd", R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TEST.PPD"
*Manufacturer: "Test"
*Product: "(Test)"
*ModelName: "Test Printer"
*ShortNickName: "Test Printer"
*NickName: "Test Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*TTRasterizer: Type42
*OpenUI *Resolution: PickOne
*DefaultResolution: 300dpi
*Resolution 300dpi: "<</HWResolution[300 300]>>setpagedevice"
*Resolution 9600dpi: "<</HWResolution[9600 9600]>>setpagedevice"
*CloseUI: *Resolution
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter/Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter/Letter: "612 792"
)ppd");
    // The spooler's structures take pointers to writable text, so these strings must live until
    // the call that reads them.
    std::wstring driverName = m_name;
    std::wstring wineps = L"wineps.drv";
    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = driverName.data();
    driver.pDriverPath = wineps.data();
    driver.pConfigFile = wineps.data();
    // The spooler looks for the description among its drivers' files.
    wchar_t directory[MAX_PATH] = {};
    DWORD needed = 0;
    GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(directory), sizeof directory, &needed);
    // The subfolder 3 goes with the driver version 3 above.
    std::wstring folder = std::wstring(directory) + L"\\3";
    CreateDirectoryW(folder.c_str(), nullptr);
    // One description a process, so that printers of tests that run side by side do not share it.
    m_description = folder + L"\\mvpdf-test-" + std::to_wstring(GetCurrentProcessId()) + L".ppd";
    CopyFileW(ppd.c_str(), m_description.c_str(), FALSE);
    driver.pDataFile = m_description.data();
    AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES);
    std::wstring printerName = m_name;
    // A port named by a file path makes the spooler write the job there, and RAW passes the
    // PostScript through unchanged.
    std::wstring port = m_folder.Path("out.ps");
    std::wstring processor = L"WinPrint";
    std::wstring dataType = L"RAW";
    PRINTER_INFO_2W printer{};
    printer.pPrinterName = printerName.data();
    printer.pPortName = port.data();
    printer.pDriverName = driverName.data();
    printer.pPrintProcessor = processor.data();
    printer.pDatatype = dataType.data();
    m_printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
    m_dc = CreateDCW(L"WINSPOOL", m_name.c_str(), nullptr, nullptr);
}

// The context goes before its printer, and DeletePrinter needs the handle still open. The lock
// goes last, so no other process adds a printer while this one is being removed.
TestPrinter::~TestPrinter() {
    if (m_dc) DeleteDC(m_dc);
    if (m_printer) {
        DeletePrinter(m_printer);
        ClosePrinter(m_printer);
    }
    DeleteFileW(m_description.c_str());
    if (m_lock) {
        ReleaseMutex(m_lock);
        CloseHandle(m_lock);
    }
}

}  // namespace Testing
