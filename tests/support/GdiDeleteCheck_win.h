#pragma once
// While one lives, every GDI object that an owner of win/Handles.h deletes
// is checked first: one still selected in a DC that an owner holds then is a
// fault (Windows would refuse the delete and keep the object). Usage:
//   testsupport::CheckedGdiDeletes check;
//   ... paint ...
//   EXPECT_EQ(check.Faults(), std::vector<std::string>{});
#include <string>
#include <vector>

#include "win/Handles.h"

namespace testsupport {

class CheckedGdiDeletes {
public:
    CheckedGdiDeletes();
    ~CheckedGdiDeletes();
    CheckedGdiDeletes(const CheckedGdiDeletes&) = delete;
    CheckedGdiDeletes& operator=(const CheckedGdiDeletes&) = delete;

    // "pen still selected", one line a fault, in the order they came.
    const std::vector<std::string>& Faults() const { return m_faults; }
    // How many objects were checked.
    int Checked() const { return m_checked; }

private:
    static void BeforeDelete(HGDIOBJ object, const std::vector<HDC>& liveDCs);

    win::GdiDeleteCheck m_check;
    win::GdiDeleteCheck* m_outer = nullptr;
    std::vector<std::string> m_faults;
    int m_checked = 0;
};

} // namespace testsupport
