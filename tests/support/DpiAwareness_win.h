#pragma once
// The test programs have no manifest: a scale test asks for what brellin.exe's
// declares, per monitor (v2, else v1), else the system's scale.
//   const bool g_aware = testsupport::AskForTheProgramsDpiAwareness();   // at start-up
//   ASSERT_TRUE(g_aware);

namespace testsupport {

// True when the process got one of those.
bool AskForTheProgramsDpiAwareness();

} // namespace testsupport
