#include "platform/Internet.h"

#include "platform/SystemLibrary.h"

namespace Win::Internet {
namespace {

constexpr wchar_t kLibrary[] = L"wininet.dll";

}  // namespace

BOOL CrackUrl(const wchar_t* address, DWORD length, DWORD flags, URL_COMPONENTSW* parts) {
    const auto crack = FindOnFirstUse<decltype(::InternetCrackUrlW), kLibrary>("InternetCrackUrlW");
    return crack && crack(address, length, flags, parts);
}

HINTERNET Open(const wchar_t* agent, DWORD access, const wchar_t* proxy, const wchar_t* bypass, DWORD flags) {
    const auto open = FindOnFirstUse<decltype(::InternetOpenW), kLibrary>("InternetOpenW");
    return open ? open(agent, access, proxy, bypass, flags) : nullptr;
}

HINTERNET Connect(HINTERNET session, const wchar_t* server, INTERNET_PORT port, const wchar_t* user,
                  const wchar_t* password, DWORD service, DWORD flags, DWORD_PTR context) {
    const auto connect = FindOnFirstUse<decltype(::InternetConnectW), kLibrary>("InternetConnectW");
    return connect ? connect(session, server, port, user, password, service, flags, context) : nullptr;
}

HINTERNET OpenRequest(HINTERNET connection, const wchar_t* verb, const wchar_t* object, const wchar_t* version,
                      const wchar_t* referrer, const wchar_t** acceptTypes, DWORD flags, DWORD_PTR context) {
    const auto open = FindOnFirstUse<decltype(::HttpOpenRequestW), kLibrary>("HttpOpenRequestW");
    return open ? open(connection, verb, object, version, referrer, acceptTypes, flags, context) : nullptr;
}

BOOL SendRequest(HINTERNET request, const wchar_t* headers, DWORD headersLength, void* optional, DWORD optionalLength) {
    const auto send = FindOnFirstUse<decltype(::HttpSendRequestW), kLibrary>("HttpSendRequestW");
    return send && send(request, headers, headersLength, optional, optionalLength);
}

BOOL QueryInfo(HINTERNET request, DWORD level, void* buffer, DWORD* length, DWORD* index) {
    const auto query = FindOnFirstUse<decltype(::HttpQueryInfoW), kLibrary>("HttpQueryInfoW");
    return query && query(request, level, buffer, length, index);
}

BOOL ReadFile(HINTERNET file, void* buffer, DWORD count, DWORD* read) {
    const auto readFile = FindOnFirstUse<decltype(::InternetReadFile), kLibrary>("InternetReadFile");
    return readFile && readFile(file, buffer, count, read);
}

BOOL CloseHandle(HINTERNET handle) {
    const auto close = FindOnFirstUse<decltype(::InternetCloseHandle), kLibrary>("InternetCloseHandle");
    return close && close(handle);
}

}  // namespace Win::Internet
