/*
 * Adapts the host's progress and password callbacks to the engine, with a fallback for a missing
 * one.
 */
#include "document/Callbacks.h"

#include "base/Checked.h"

namespace PDF {

void CPDFProgress::SetProgress(double percent) {
    if (m_callback) m_callback->SetProgress(SaturatedCast<int>(percent));
}

CPDFPasswordProvider::CPDFPasswordProvider(const wchar_t* password, MV_PDF_LIB::IPassword* callback)
    : m_password(password ? password : L""), m_callback(callback) {}

const wchar_t* CPDFPasswordProvider::GetPassword(wchar_t* buffer) {
    if (m_callback) return m_callback->GetPassword(buffer);
    // `copy` adds no terminator but returns the count written, which is where the terminator goes;
    // the limit leaves room for it.
    buffer[m_password.copy(buffer, MV_PDF_LIB::kPasswordBufferLength - 1)] = L'\0';
    return buffer;
}

}  // namespace PDF
