/*
 * Builds the text for a failure, with a fallback when none was named.
 */
#include "writers/writer.h"

#include "host/error_text.h"

std::string WriteResult::Reason() const {
    if (ok) return {};
    std::string reason = what ? what : "the output failed";
    if (error != 0) reason += ": " + host::ErrorText(error);
    return reason;
}
