/*
 * While a CheckedGdiDeletes lives, its BeforeDelete callback is installed as the delete check of
 * win/Handles.h and looks for the object in each live DC. The callback is static and finds its
 * object through a thread-local pointer, so construct, paint and destroy on one thread.
 */
#include "tests/support/GdiDeleteCheck_win.h"

namespace testsupport {
namespace {

thread_local CheckedGdiDeletes* t_current = nullptr;

const char* KindOf(DWORD type)
{
    switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        return "pen";
    case OBJ_BRUSH:
        return "brush";
    case OBJ_FONT:
        return "font";
    case OBJ_BITMAP:
        return "bitmap";
    default:
        return "object";
    }
}

} // namespace

CheckedGdiDeletes::CheckedGdiDeletes()
{
    m_check.beforeDelete = &BeforeDelete;
    m_outer = std::exchange(win::t_gdiDeleteCheck, &m_check);
    t_current = this;
}

CheckedGdiDeletes::~CheckedGdiDeletes()
{
    win::t_gdiDeleteCheck = m_outer;
    t_current = nullptr;
}

void CheckedGdiDeletes::BeforeDelete(HGDIOBJ object, const std::vector<HDC>& liveDCs)
{
    CheckedGdiDeletes* self = t_current;
    if (!self)
        return;
    ++self->m_checked;
    const DWORD type = GetObjectType(object);
    // GetCurrentObject takes OBJ_PEN for extended pens too, so that type is mapped before asking.
    const UINT selectable = type == OBJ_EXTPEN ? OBJ_PEN : type;
    for (HDC dc : liveDCs)
        if (GetCurrentObject(dc, selectable) == object)
            self->m_faults.push_back(std::string(KindOf(type)) + " still selected");
}

} // namespace testsupport
