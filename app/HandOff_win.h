#pragma once
// Hands a file to the player beside the tool (see OpenRequest.h) and returns
// the process's exit code: 0 once the player started; otherwise non-zero,
// after text 35061 when there is no player.
#include <string>

namespace brellin {

int HandOffToPlayer(const std::wstring& file);

} // namespace brellin
