#include "platform/Application.h"

// The C++ runtime that the module holds sets aside memory at load for exceptions thrown when memory runs out, and
// frees it only here. Without this, each unload of the module would leave that reserve behind.
namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace {

/// Built before the module's other static objects, and so destroyed after them, when no more exceptions are thrown.
struct RuntimeReserve {
    RuntimeReserve() = default;
    RuntimeReserve(const RuntimeReserve&) = delete;
    RuntimeReserve& operator=(const RuntimeReserve&) = delete;
    ~RuntimeReserve() { __gnu_cxx::__freeres(); }
};

[[gnu::init_priority(101)]] RuntimeReserve g_runtimeReserve;

/// The module object. It is built with the module's other static objects, before the loader calls DllMain, and its
/// instance handle is where the data packs are looked for unless the host names a folder.
class CMVPDFLib final : public Win::Application {};

CMVPDFLib g_module;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void* /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) return g_module.Start(instance) ? TRUE : FALSE;
    if (reason == DLL_PROCESS_DETACH) g_module.Stop();
    return TRUE;
}
