#include "platform/Application.h"

namespace {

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
