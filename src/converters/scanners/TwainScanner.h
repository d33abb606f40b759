#pragma once

#include <string>

#include "converters/scanners/Scanner.h"
#include "platform/SystemLibrary.h"
#include "platform/Twain.h"

namespace MV_PDF_LIB {

/// Scans through a TWAIN data source by native transfers, each image becoming pages through the images converter.
///
/// The source manager is opened with a message-only window of this thread as parent, and the first source whose
/// product name equals the given name is opened. A scanner that could not get that far stays closed, with the
/// reason in the trace log.
class CPDFScanner final : public ScannerLayout {
public:
    /// The stage that the scanner reached.
    enum class Stage { Nothing, ManagerLoaded, ManagerOpen, SourceOpen };

    /// Raises IExceptionBadPtr for a null document. Without a source name the scanner stays closed.
    CPDFScanner(PDF::CPDFDocument* document, const wchar_t* sourceName);
    /// The same with the source manager at `managerPath` in place of the system's.
    CPDFScanner(PDF::CPDFDocument* document, const wchar_t* sourceName, const std::wstring& managerPath);
    ~CPDFScanner() override;

    /// The system's source manager: TWAIN_32.DLL in the Windows folder.
    static std::wstring SystemManagerPath();

    int32_t GetResolution() override;
    /// Raises IExceptionInvalidUse when the source is closed or refuses either value; returns false otherwise.
    bool SetResolution(int32_t dpi) override;
    bool IsColor() override;
    uint32_t GetBitDepth() override;
    /// Raises IExceptionInvalidUse when the source is closed or refuses a value; returns false otherwise.
    bool SetColorMode(bool color, uint32_t depth) override;
    int32_t Acquire(bool showUserInterface, HWND__* parent, uint32_t index, IProgress* progress) override;
    const wchar_t* GetSourceName() override { return m_sourceName.c_str(); }
    bool IsOpen() override { return m_stage == Stage::SourceOpen; }

private:
    uint16_t Send(uint32_t group, uint16_t data, uint16_t message, void* payload);
    uint16_t SendToManager(uint32_t group, uint16_t data, uint16_t message, void* payload);
    void Open(const std::wstring& managerPath);
    void OpenSource();
    void FillApplicationIdentity();

    /// The current value of a capability as its raw 32-bit item; nothing when it cannot be read.
    bool ReadCapability(uint16_t cap, uint16_t itemType, uint32_t& value);
    bool WriteCapability(uint16_t cap, uint16_t itemType, uint32_t value);
    bool WriteOneValue(uint16_t cap, uint16_t itemType, uint32_t value);
    void RequireOpen() const;

    int32_t RunMessageLoop(uint32_t& index, IProgress* progress);
    int32_t TransferImages(uint32_t& index, IProgress* progress);
    /// The pages of one transferred bitmap; false when none was made.
    bool ConvertImage(HGLOBAL dib, uint32_t& index, IProgress* progress);
    /// Ends the present transfer; false when no more are pending or the source no longer answers.
    bool EndTransfer();
    /// Drops every transfer still pending after a failure; returns kAcquireFailed.
    int32_t AbandonTransfers();

    std::wstring m_sourceName;
    Stage m_stage = Stage::Nothing;
    Win::SystemLibrary m_manager;
    Win::Twain::Entry m_entry = nullptr;
    Win::UniqueWindow m_window;
    HWND m_parent = nullptr;
    Win::Twain::Identity m_application{};
    Win::Twain::Identity m_source{};
};

}  // namespace MV_PDF_LIB
