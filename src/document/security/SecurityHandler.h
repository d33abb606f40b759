#pragma once

#include <mvpdf/engine/SecurityHandler.h>

#include <memory>

#include "objects/ObjectCipher.h"

namespace PDF {

/// Owns a security handler, the standard one or a host's, and presents it as strings and streams need it.
class SecurityHandler final : public IObjectCipher {
public:
    SecurityHandler() = default;
    explicit SecurityHandler(PDFQUORVEL::ISecurityHandler* handler) : m_handler(handler) {}

    /// A CStandardSecurityHandler with default settings and owner rights.
    static SecurityHandler CreateStandard(bool tryEmptyUserPassword = true);

    explicit operator bool() const { return m_handler != nullptr; }
    PDFQUORVEL::ISecurityHandler* Get() const { return m_handler.get(); }
    PDFQUORVEL::ISecurityHandler* operator->() const { return Get(); }
    /// Null without a handler.
    IObjectCipher* GetCipher() { return m_handler ? this : nullptr; }
    SecurityHandler Clone() const { return SecurityHandler(m_handler ? m_handler->Clone() : nullptr); }

    Bytes Encrypt(CipherKind kind, uint32_t number, uint32_t generation, ByteSpan data,
                  std::string_view cryptFilter) override;
    Bytes Decrypt(CipherKind kind, uint32_t number, uint32_t generation, ByteSpan data,
                  std::string_view cryptFilter) override;

private:
    struct Deleter {
        void operator()(PDFQUORVEL::ISecurityHandler* handler) const { handler->Delete(); }
    };

    std::unique_ptr<PDFQUORVEL::ISecurityHandler, Deleter> m_handler;
};

}  // namespace PDF
