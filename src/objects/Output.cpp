#include "objects/Output.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace PDF {

void Output::WriteFormat(const char* format, ...) {
    // Room for any line of the file structure, so that those are formatted once and without allocating.
    char line[128];
    va_list arguments;
    va_start(arguments, format);
    const int result = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (result < 0) throw std::invalid_argument("text cannot be formatted");

    const auto length = static_cast<size_t>(result);
    if (length < sizeof line) {
        Put({line, length});
        return;
    }
    std::string text(length, '\0');
    va_start(arguments, format);
    const int written = std::vsnprintf(text.data(), length + 1, format, arguments);
    va_end(arguments);
    if (written != result) throw std::invalid_argument("text cannot be formatted");
    Put(text);
}

void BufferOutput::WriteBytes(ByteSpan bytes) {
    Append(m_bytes, bytes);
}

}  // namespace PDF
