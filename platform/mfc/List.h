#pragma once
// A list of values kept in insertion order, as the framework's list
// template: the program fills one with AddTail and hands it over.

#include "platform/mfc/AfxDefs.h"

#include <list>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList {
public:
    // Appends newElement; its position in the list is not used.
    void AddTail(ARG_TYPE newElement) { m_items.push_back(newElement); }
    LONG_PTR GetCount() const { return static_cast<LONG_PTR>(m_items.size()); }
    BOOL IsEmpty() const { return m_items.empty(); }

    // Platform: the values in order.
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::list<TYPE> m_items;
};
