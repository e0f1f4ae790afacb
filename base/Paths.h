#pragma once
#include <string>

namespace brellin {

// The distribution's directory from the running program's full path: the text
// up to and including the last backslash, without a trailing "codecs\" when the
// tool sits in the distribution's "codecs" folder (exact case only).
std::wstring ProgramDirectoryOf(const std::wstring& modulePath);

} // namespace brellin
