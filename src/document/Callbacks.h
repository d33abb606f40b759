#pragma once

#include <mvpdf/Callbacks.h>

#include <string>

namespace PDF {

/// How the engine reports the progress of opening and saving.
class IProgress {
public:
    virtual void SetProgress(double percent) = 0;
    virtual bool IsCancelled() = 0;

protected:
    ~IProgress() = default;
};

/// Passes whole percentages on to a host's callback, which may be null. It never cancels.
class CPDFProgress final : public IProgress {
public:
    explicit CPDFProgress(MV_PDF_LIB::IProgress* callback) : m_callback(callback) {}

    void SetProgress(double percent) override;
    bool IsCancelled() override { return false; }

private:
    MV_PDF_LIB::IProgress* m_callback;
};

/// Asks the host's callback or, without one, answers `password`. Both may be null.
class CPDFPasswordProvider final : public MV_PDF_LIB::IPassword {
public:
    CPDFPasswordProvider(const wchar_t* password, MV_PDF_LIB::IPassword* callback);

    const wchar_t* GetPassword(wchar_t* buffer) override;

private:
    std::wstring m_password;
    MV_PDF_LIB::IPassword* m_callback;
};

}  // namespace PDF
