#pragma once

#include "platform/Windows.h"

#include <wininet.h>

namespace Win::Internet {

// WinINet's functions that time stamps use, with wininet.dll loaded on first use rather than with the DLL: only a
// signature with a time stamp needs it, and loading it is a share of every start. Where it cannot be loaded, each
// fails with ERROR_PROC_NOT_FOUND, as the server of a time stamp that cannot be reached fails.

BOOL CrackUrl(const wchar_t* address, DWORD length, DWORD flags, URL_COMPONENTSW* parts);
HINTERNET Open(const wchar_t* agent, DWORD access, const wchar_t* proxy, const wchar_t* bypass, DWORD flags);
HINTERNET Connect(HINTERNET session, const wchar_t* server, INTERNET_PORT port, const wchar_t* user,
                  const wchar_t* password, DWORD service, DWORD flags, DWORD_PTR context);
HINTERNET OpenRequest(HINTERNET connection, const wchar_t* verb, const wchar_t* object, const wchar_t* version,
                      const wchar_t* referrer, const wchar_t** acceptTypes, DWORD flags, DWORD_PTR context);
BOOL SendRequest(HINTERNET request, const wchar_t* headers, DWORD headersLength, void* optional, DWORD optionalLength);
BOOL QueryInfo(HINTERNET request, DWORD level, void* buffer, DWORD* length, DWORD* index);
BOOL ReadFile(HINTERNET file, void* buffer, DWORD count, DWORD* read);
BOOL CloseHandle(HINTERNET handle);

}  // namespace Win::Internet
