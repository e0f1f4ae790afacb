/*
 * Gives each parameterized test its own registry: SetUp builds it with the parameter's make
 * function, store() reaches into it and TearDown destroys it, so a test can call TearDown and
 * SetUp to start over.
 */
#pragma once
// Base of tests that run once per registry in StoresUnderTest().
#include <gtest/gtest.h>

#include "TestRegistry.h"

namespace brellin::test {

class StoreTest : public ::testing::TestWithParam<StoreParam> {
protected:
    void SetUp() override { m_registry = GetParam().make(); }
    void TearDown() override { m_registry.reset(); }
    RegistryStore& store() { return m_registry->Store(); }

private:
    std::unique_ptr<TestRegistry> m_registry;
};

// Makes test names end in the store, as in Stores/UserScope.RoundTripsGiveBothTreesBack/Memory.
inline std::string StoreName(const ::testing::TestParamInfo<StoreParam>& info)
{
    return info.param.name;
}

} // namespace brellin::test

#define BRELLIN_INSTANTIATE_FOR_STORES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Stores, Suite, ::testing::ValuesIn(::brellin::test::StoresUnderTest()), \
                             ::brellin::test::StoreName)
