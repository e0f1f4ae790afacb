// libFuzzer target for the settings reader (scripts/fuzz.sh): any bytes as a
// "pz.ini"; a broken invariant aborts with the reason.
#include <cstdio>
#include <cstdlib>

#include "SettingsInvariants.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    brellin::CMConfig config;
    config.LoadBytes(bytes);
    const std::vector<std::string> problems = brellin::test::SettingsProblems(bytes, config);
    if (problems.empty())
        return 0;
    for (const std::string& problem : problems)
        std::fprintf(stderr, "settings invariant broken: %s\n", problem.c_str());
    std::abort();
}
