// The tool's own texts are Windows-1250 bytes at run time; the sources hold
// them in UTF-8 for readability. cp1250() converts such a literal.
#pragma once

#include <string>
#include <string_view>

namespace dorvest {

// UTF-8 text of ASCII and the Croatian letters (č ć đ š ž and capitals) to
// Windows-1250 bytes. Any other non-ASCII character is a programming error and
// throws std::invalid_argument.
std::string cp1250(std::string_view utf8);

}  // namespace dorvest
