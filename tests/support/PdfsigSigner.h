#pragma once

#include <string>
#include <string_view>

#include "support/ScratchFolder.h"

namespace Testing {

/// Signs `in` into `out` with poppler's pdfsig, as the detached kind over SHA-256, using the signer and root that
/// TestCertificates made in `folder` through an NSS database of the folder's own. Returns what pdfsig then says
/// of `out`.
inline std::string SignWithPdfsig(const ScratchFolder& folder, std::string_view in, std::string_view out) {
    return folder.Output(
        "set -e\n"
        "if [ ! -d nss ]; then\n"
        "  mkdir nss && : >nss.pw\n"
        "  certutil -N -d sql:nss -f nss.pw\n"
        "  certutil -A -d sql:nss -f nss.pw -n root -t CT,C,C -i root.pem\n"
        "fi\n"
        "if ! certutil -L -d sql:nss -n signer >/dev/null 2>&1; then\n"
        "  openssl pkcs12 -export -in signer.pem -inkey signer.key -name signer -out nss.p12 -passout pass:nss\n"
        "  pk12util -i nss.p12 -d sql:nss -k nss.pw -W nss >/dev/null\n"
        "fi\n"
        "pdfsig -nssdir sql:nss -add-signature -nick signer -new-signature-field-name Signature1 '" +
        std::string(in) + "' '" + std::string(out) + "'\n" + "pdfsig -nssdir sql:nss '" + std::string(out) +
        "' 2>/dev/null\n");
}

}  // namespace Testing
