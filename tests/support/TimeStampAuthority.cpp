/*
 * Runs a time-stamp server for the tests as a separate Python process. The constructor writes the
 * openssl configuration, has the folder's root issue the signing certificate, and only then starts
 * the server. The server reports its port through a file in the folder, and both Address and the
 * destructor's request to quit build on that port.
 */
#include "support/TimeStampAuthority.h"

#include <stdexcept>

#include "support/ChildProcess.h"

namespace Testing {
namespace {

constexpr const char* kConfiguration =
    "[tsa]\ndefault_tsa = loopback\n[loopback]\nserial = ./serial\nsigner_cert = ./tsa.pem\ncerts = ./tsa.pem\n"
    "signer_key = ./tsa.key\nsigner_digest = sha256\ndefault_policy = 1.2.3.4.1\ndigests = sha1, sha256\n"
    "accuracy = secs:1\ness_cert_id_alg = sha1\n";

constexpr int kStartAttempts = 200;
constexpr DWORD kStartPollMilliseconds = 50;

}  // namespace

LoopbackTimeStampAuthority::LoopbackTimeStampAuthority(const ScratchFolder& folder) : m_folder(folder) {
    folder.Write("tsa.cnf", kConfiguration);
    folder.Write("serial", "01\n");
    folder.Output(
        "set -e\n"
        "openssl req -newkey rsa:2048 -nodes -keyout tsa.key -out tsa.csr -subj /CN=Loopback-TSA 2>/dev/null\n"
        "printf 'extendedKeyUsage=critical,timeStamping\\n' >tsa.ext\n"
        "openssl x509 -req -in tsa.csr -CA root.pem -CAkey root.key -set_serial 9 -days 30 -extfile tsa.ext "
        "-out tsa.pem 2>/dev/null\n");
    // The subshell puts the server in the background, so it runs on after the command has ended.
    folder.Run("(python3 '" + UnixPath(BesideThisProgram(L"time-stamp-server.py")) + "' . >server.log 2>&1 &)");
    // The file is polled up to 200 times at 50 ms, so a server gets about ten seconds to start.
    for (int attempt = 0; attempt < kStartAttempts && !folder.Exists("port"); ++attempt)
        Sleep(kStartPollMilliseconds);
    if (!folder.Exists("port")) throw std::runtime_error("the time-stamp server did not start");
    m_port = folder.Read("port");
}

LoopbackTimeStampAuthority::~LoopbackTimeStampAuthority() {
    m_folder.Run("python3 -c \"import urllib.request; urllib.request.urlopen('http://127.0.0.1:" + m_port +
                 "/quit')\"");
}

std::wstring LoopbackTimeStampAuthority::Address(std::string_view path) const {
    const std::string address = "http://127.0.0.1:" + m_port + std::string(path);
    // Each char is widened by itself, which is right only for ASCII paths.
    return std::wstring(address.begin(), address.end());
}

}  // namespace Testing
