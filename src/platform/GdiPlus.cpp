#include "platform/GdiPlus.h"

namespace Win {

GdiPlusSession::GdiPlusSession() {
    const Gdiplus::GdiplusStartupInput input;
    m_started = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
}

GdiPlusSession::~GdiPlusSession() {
    if (m_started) Gdiplus::GdiplusShutdown(m_token);
}

Gdiplus::Matrix ToGdiPlus(const PDF::Matrix& matrix) {
    return {static_cast<float>(matrix.a), static_cast<float>(matrix.b), static_cast<float>(matrix.c),
            static_cast<float>(matrix.d), static_cast<float>(matrix.e), static_cast<float>(matrix.f)};
}

PDF::Matrix FromGdiPlus(const Gdiplus::Matrix& matrix) {
    float m[6] = {1, 0, 0, 1, 0, 0};
    matrix.GetElements(m);
    return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

}  // namespace Win
