#pragma once

// Callbacks that a host implements. The library borrows them for the length of one call and calls
// them on the caller's thread.

namespace MV_PDF_LIB {

/// Size of the buffer given to IPassword::GetPassword, the terminating zero included.
inline constexpr unsigned kPasswordBufferLength = 128;

/// Asked for the password of an encrypted document while it opens.
struct IPassword {
    /// Asked at most once per open, and only when the empty password does not open the document.
    /// Writes the password into `buffer` and returns a pointer to it.
    virtual const wchar_t* GetPassword(wchar_t* buffer) = 0;

protected:
    ~IPassword() = default;
};

/// Told how far a long operation has come.
struct IProgress {
    /// `percent` runs from 0 to 100; a value may be reported more than once.
    virtual void SetProgress(int percent) = 0;

protected:
    ~IProgress() = default;
};

}  // namespace MV_PDF_LIB
