#pragma once

#include <string>

#include "platform/Windows.h"
#include "support/ScratchFolder.h"

namespace Testing {

/// A PostScript printer of its own, installed for the test and removed afterwards, which prints into a file.
/// Tests that run side by side give theirs different names.
class TestPrinter {
public:
    explicit TestPrinter(std::wstring name = L"mv-pdf-lib test printer");
    ~TestPrinter();
    TestPrinter(const TestPrinter&) = delete;
    TestPrinter& operator=(const TestPrinter&) = delete;

    HDC GetDC() const { return m_dc; }
    const std::wstring& GetName() const { return m_name; }
    /// What the printer has written so far.
    std::string ReadOutput() const { return m_folder.Read("out.ps"); }
    const ScratchFolder& GetFolder() const { return m_folder; }

private:
    std::wstring m_name;
    /// Held from the printer's making to its removal, across the processes of the session.
    HANDLE m_lock;
    ScratchFolder m_folder;
    std::wstring m_description;
    HANDLE m_printer = nullptr;
    HDC m_dc = nullptr;
};

}  // namespace Testing
