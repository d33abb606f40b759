#pragma once

#include <string>
#include <string_view>

#include "support/ScratchFolder.h"

namespace Testing {

/// An RFC 3161 authority on the loopback address, answered by openssl, whose certificate tsa.pem the root of the
/// folder's TestCertificates issued. The path of an address picks the answer: /ok grants a token, /rejected refuses
/// (see tests/support/tsa/time-stamp-server.py for the others). The server stops with this object.
class LoopbackTimeStampAuthority {
public:
    /// The folder must already hold root.pem and root.key. Throws when the server does not start.
    explicit LoopbackTimeStampAuthority(const ScratchFolder& folder);
    ~LoopbackTimeStampAuthority();
    LoopbackTimeStampAuthority(const LoopbackTimeStampAuthority&) = delete;
    LoopbackTimeStampAuthority& operator=(const LoopbackTimeStampAuthority&) = delete;

    std::wstring Address(std::string_view path) const;

private:
    const ScratchFolder& m_folder;
    std::string m_port;
};

}  // namespace Testing
