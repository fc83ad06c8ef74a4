#include "host/error_text.h"

#include <cstring>

namespace host {

std::string ErrorText(int code) {
    char buffer[256];
    // The GNU form: the text may be a constant rather than the buffer.
    return ::strerror_r(code, buffer, sizeof buffer);
}

} // namespace host
