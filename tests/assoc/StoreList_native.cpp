/*
 * Lists the in-memory registry as the single store under test.
 */
#include "TestRegistry.h"

namespace brellin::test {

std::vector<StoreParam> StoresUnderTest()
{
    return {{"Memory", &MakeMemoryRegistry}};
}

} // namespace brellin::test
