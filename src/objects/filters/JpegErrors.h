#pragma once

#include <csetjmp>
#include <cstdio>

// jpeglib.h needs FILE and size_t, and includes neither.
#include <jpeglib.h>

namespace PDF::DOM::Tools {

/// libjpeg's error manager, made silent. The library's own ends the process on a fatal error.
class JpegErrors : public jpeg_error_mgr {
public:
    JpegErrors() {
        jpeg_std_error(this);
        error_exit = Abort;
        emit_message = [](j_common_ptr, int) {};
        output_message = [](j_common_ptr) {};
    }

    /// Runs calls into the library. False after a fatal error, which leaves `calls` by longjmp: it must hold
    /// nothing that has a destructor, and the codec object can then only be destroyed. An exception could not
    /// pass through the library's C code, so the jump is the only way out.
    template <class Calls>
    [[gnu::noinline]] bool Try(const Calls& calls) {
        // On 64-bit Windows, setjmp names its frame, and longjmp then unwinds to it as an exception would, frame
        // by frame through the codec's C and assembly code by their unwind tables; those frames hold nothing to
        // undo, and a jump that names no frame restores the registers and nothing more, as C's longjmp does.
#ifdef _WIN64
        if (_setjmp(m_exit, nullptr) != 0) return false;  // NOLINT(cert-err52-cpp)
#else
        if (setjmp(m_exit) != 0) return false;  // NOLINT(cert-err52-cpp)
#endif
        calls();
        return true;
    }

    [[noreturn]] static void Abort(j_common_ptr codec) {
        std::longjmp(static_cast<JpegErrors*>(codec->err)->m_exit, 1);  // NOLINT(cert-err52-cpp)
    }

private:
    std::jmp_buf m_exit;
};

}  // namespace PDF::DOM::Tools
