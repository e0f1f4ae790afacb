/*
 * Counts cell arrays as they are built and destroyed, and converts a row's item data back into an
 * owning pointer.
 */
#include "listctrl/CellData.h"

int CellArray::s_live = 0;

CellArray::CellArray(int columns) : m_cells(columns > 0 ? columns : 0)
{
    ++s_live;
}

CellArray::~CellArray()
{
    --s_live;
}

CellData* CellArray::At(int column)
{
    return column >= 0 && column < Size() ? &m_cells[column] : nullptr;
}

std::unique_ptr<CellArray> CellArray::TakeFromItemData(LPARAM data)
{
    // The item data keeps its old value, so taking from it twice would free the array twice.
    return std::unique_ptr<CellArray>(FromItemData(data));
}
