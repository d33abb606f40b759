#pragma once

#include "platform/Windows.h"

namespace Win {

/// The one application object of a module, which keeps the module's instance handle. Windows libraries commonly get
/// this from a class library that MinGW lacks; this is the little of it that the module needs. The module's entry
/// point calls Start when the module loads and Stop when it unloads; its static objects exist around both.
class Application {
public:
    Application() noexcept;
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Keeps `instance` and calls InitInstance; false refuses the load.
    bool Start(HINSTANCE instance);
    void Stop() { ExitInstance(); }

    HINSTANCE GetInstance() const { return m_instance; }

    /// The application object of this module, or null where it has none (a program that links the engine).
    static Application* Current();

protected:
    /// Work at load, after the static objects are built. An override calls this first.
    virtual bool InitInstance() { return true; }
    /// Work at unload, before the static objects are destroyed.
    virtual void ExitInstance() {}

private:
    HINSTANCE m_instance = nullptr;
};

}  // namespace Win
