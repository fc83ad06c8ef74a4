// The system's own words for an error number, in the user's language.
#pragma once
#include <string>

namespace host {

std::string ErrorText(int code);

} // namespace host
