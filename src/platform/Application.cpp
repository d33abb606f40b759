/*
 * Records the application object under construction as the module's current one, and forgets it on
 * destruction unless another has since taken its place.
 */
#include "platform/Application.h"

namespace Win {
namespace {

Application* g_application = nullptr;

}  // namespace

Application::Application() noexcept {
    g_application = this;
}

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

bool Application::Start(HINSTANCE instance) {
    m_instance = instance;
    return InitInstance();
}

Application* Application::Current() {
    return g_application;
}

}  // namespace Win
