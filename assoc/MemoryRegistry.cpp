#include "assoc/MemoryRegistry.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace brellin {

namespace {

std::wstring Fold(std::wstring_view name)
{
    return RegistryFolded(name);
}

bool SameFolded(std::wstring_view a, std::wstring_view b)
{
    return SameRegistryName(a, b);
}

// Splits a key path at backslashes; false for an empty component.
bool SplitPath(std::wstring_view path, std::vector<std::wstring_view>* parts)
{
    parts->clear();
    if (path.empty())
        return true;
    // a\b gives a and b, while \a, a\\b and a path ending in a backslash fail on their empty
    // component. The views point into the caller's string and last no longer than it does.
    for (;;) {
        const size_t end = path.find(L'\\');
        const std::wstring_view part = path.substr(0, end);
        if (part.empty())
            return false;
        parts->push_back(part);
        if (end == std::wstring_view::npos)
            return true;
        path.remove_prefix(end + 1);
    }
}

bool CanRead(RegAccess access)
{
    return access == RegAccess::Read || access == RegAccess::ReadWrite;
}

// Children are found by folded name in constant time, so that a key of
// thousands of subkeys (HKEY_CLASSES_ROOT) costs no more per lookup than a small one.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::wstring_view s) const { return std::hash<std::wstring_view>()(s); }
};

} // namespace

struct MemoryRegistry::Node {
    struct Value {
        std::wstring name;
        std::uint32_t type = 0;
        std::vector<std::uint8_t> data;
        bool erased = false;
    };
    std::wstring name;
    Node* parent = nullptr;
    bool deleted = false;
    bool machine = false; // in HKEY_LOCAL_MACHINE
    std::unordered_map<std::wstring, std::shared_ptr<Node>, NameHash, std::equal_to<>> children; // by folded name
    // In the order of creation, found by folded name in constant time, so
    // that a key of thousands of values costs no more per value than a small
    // one; a deleted value leaves a gap until the gaps are many or the
    // values are enumerated.
    std::vector<Value> values;
    std::unordered_map<std::wstring, size_t> valueIndex;
    size_t gaps = 0;
    // Children in the order of their folded names, as they are enumerated;
    // made again on the first enumeration after a change.
    std::vector<Node*> enumerated;
    bool enumeratedValid = false;

    Value* FindValue(std::wstring_view valueName)
    {
        const auto it = valueIndex.find(Fold(valueName));
        return it == valueIndex.end() ? nullptr : &values[it->second];
    }
    Value& AddValue(const std::wstring& valueName)
    {
        valueIndex.emplace(Fold(valueName), values.size());
        values.push_back(Value{valueName, 0, {}});
        return values.back();
    }
    bool EraseValue(std::wstring_view valueName)
    {
        const auto it = valueIndex.find(Fold(valueName));
        if (it == valueIndex.end())
            return false;
        values[it->second].erased = true;
        valueIndex.erase(it);
        if (++gaps > values.size() / 2)
            CloseGaps();
        return true;
    }
    const std::vector<Value>& Values()
    {
        CloseGaps();
        return values;
    }
    void CloseGaps()
    {
        if (gaps == 0)
            return;
        std::erase_if(values, [](const Value& v) { return v.erased; });
        valueIndex.clear();
        for (size_t i = 0; i < values.size(); ++i)
            valueIndex.emplace(Fold(values[i].name), i);
        gaps = 0;
    }
    std::shared_ptr<Node> Child(std::wstring_view childName) const
    {
        const auto it = children.find(Fold(childName));
        return it == children.end() ? nullptr : it->second;
    }
    void AddChild(std::wstring_view childName, std::shared_ptr<Node> child)
    {
        children.emplace(Fold(childName), std::move(child));
        enumeratedValid = false;
    }
    std::shared_ptr<Node> TakeChild(std::wstring_view childName)
    {
        const auto it = children.find(Fold(childName));
        std::shared_ptr<Node> child = std::move(it->second);
        children.erase(it);
        enumeratedValid = false;
        return child;
    }
    const std::vector<Node*>& Enumerated()
    {
        if (!enumeratedValid) {
            std::vector<std::pair<std::wstring_view, Node*>> sorted;
            sorted.reserve(children.size());
            for (const auto& [folded, child] : children)
                sorted.emplace_back(folded, child.get());
            std::sort(sorted.begin(), sorted.end());
            enumerated.clear();
            for (const auto& entry : sorted)
                enumerated.push_back(entry.second);
            enumeratedValid = true;
        }
        return enumerated;
    }
};

namespace {
void MarkDeleted(MemoryRegistry::Node& node)
{
    node.deleted = true;
    for (auto& [_, child] : node.children)
        MarkDeleted(*child);
}
} // namespace

MemoryRegistry::MemoryRegistry()
    : m_localMachine(std::make_shared<Node>()), m_currentUser(std::make_shared<Node>())
{
    // NewChild copies this flag from the parent, so it must be set before Software and Classes are
    // made.
    m_localMachine->machine = true;
    const std::shared_ptr<Node> software = NewChild(m_localMachine, L"Software");
    m_machineClasses = NewChild(software, L"Classes");
}

MemoryRegistry::~MemoryRegistry() = default;

std::shared_ptr<MemoryRegistry::Node> MemoryRegistry::Root(RegRoot root) const
{
    return root == RegRoot::LocalMachine ? m_localMachine : m_currentUser;
}

std::wstring MemoryRegistry::InView(RegRoot root, const std::wstring& subKey) const
{
    if (!m_softwareView32 || root != RegRoot::LocalMachine)
        return subKey;
    std::vector<std::wstring_view> parts;
    if (!SplitPath(subKey, &parts) || parts.size() < 2 || !SameFolded(parts[0], L"Software") ||
        SameFolded(parts[1], L"Classes") || SameFolded(parts[1], L"Wow6432Node"))
        return subKey;
    return std::wstring(parts[0]) + L"\\Wow6432Node" + subKey.substr(parts[0].size());
}

std::shared_ptr<MemoryRegistry::Node> MemoryRegistry::NewChild(const std::shared_ptr<Node>& parent,
                                                               std::wstring_view name)
{
    auto child = std::make_shared<Node>();
    child->name = name;
    child->parent = parent.get();
    child->machine = parent->machine;
    parent->AddChild(name, child);
    ++m_generation;
    return child;
}

bool MemoryRegistry::Refused(const Node& node) const
{
    return node.machine && !m_elevated;
}

MemoryRegistry::Sides MemoryRegistry::Sides::Child(std::wstring_view name) const
{
    // A side without such a key stays empty further down. With .avi in both trees and .avi\shell
    // only in the machine tree, the step to shell leaves user null, and Key gives the machine
    // node.
    return {user ? user->Child(name) : nullptr, machine ? machine->Child(name) : nullptr};
}

MemoryRegistry::Sides MemoryRegistry::ClassesRootSides() const
{
    if (!m_mergesClassesRoot)
        return {nullptr, m_machineClasses};
    std::shared_ptr<Node> software = m_currentUser->Child(L"Software");
    return {software ? software->Child(L"Classes") : nullptr, m_machineClasses};
}

MemoryRegistry::Sides MemoryRegistry::SidesOf(const Handle& h) const
{
    if (h.classesRoot)
        return ClassesRootSides();
    // Other merged handles keep the sides found at opening, so a per-user key made later does not
    // show through a handle already open on the machine-wide one.
    return {h.node, h.machine};
}

RegKey MemoryRegistry::AddHandle(Handle handle)
{
    // Numbers run 0x1000, 0x1004 and so on and are not taken back on closing, so a closed handle
    // is unknown to Find instead of naming a newer key.
    const RegKey id = m_nextHandle;
    m_nextHandle += 4;
    m_handles.emplace(id, std::move(handle));
    return id;
}

RegKey MemoryRegistry::AddMergedHandle(Sides sides, bool classesRoot, bool canRead, bool canWrite)
{
    Handle h;
    h.merged = true;
    h.classesRoot = classesRoot;
    h.node = std::move(sides.user);
    h.machine = std::move(sides.machine);
    h.canRead = canRead;
    h.canWrite = canWrite;
    return AddHandle(std::move(h));
}

RegKey MemoryRegistry::AddHandle(std::shared_ptr<Node> node, bool canRead, bool canWrite)
{
    Handle h;
    h.node = std::move(node);
    h.canRead = canRead;
    h.canWrite = canWrite;
    return AddHandle(std::move(h));
}

MemoryRegistry::Node* MemoryRegistry::Find(RegKey key, Need need, long* error)
{
    const auto it = m_handles.find(key);
    if (it == m_handles.end()) {
        *error = 6; // ERROR_INVALID_HANDLE
        return nullptr;
    }
    const Handle& h = it->second;
    Node* node = h.merged ? SidesOf(h).Key() : h.node.get();
    // Deletion is tested before access, so a handle to a deleted key reports the deletion even
    // when it also lacks the right.
    if (!node || node->deleted) {
        *error = kRegKeyDeleted;
        return nullptr;
    }
    if ((need == Need::Read && !h.canRead) || (need == Need::Write && !h.canWrite)) {
        *error = kRegAccessDenied;
        return nullptr;
    }
    *error = kRegOk;
    return node;
}

long MemoryRegistry::OpenMerged(const std::wstring& subKey, RegAccess access, RegKey* key)
{
    std::vector<std::wstring_view> parts;
    if (!SplitPath(subKey, &parts))
        return kRegBadPath;
    Sides sides = ClassesRootSides();
    for (const auto& part : parts) {
        sides = sides.Child(part);
        if (!sides.Key())
            return kRegNotFound;
    }
    // HKEY_CLASSES_ROOT itself opens for anyone: what a write through it may
    // change is decided key by key.
    const bool write = access != RegAccess::Read;
    if (write && !parts.empty() && Refused(*sides.Key()))
        return kRegAccessDenied;
    *key = AddMergedHandle(std::move(sides), parts.empty(), CanRead(access), write);
    return kRegOk;
}

long MemoryRegistry::OpenKey(RegRoot root, const std::wstring& subKey, RegAccess access, RegKey* key)
{
    *key = 0;
    if (root == RegRoot::ClassesRoot)
        return OpenMerged(subKey, access, key);
    const std::wstring path = InView(root, subKey);
    std::vector<std::wstring_view> parts;
    if (!SplitPath(path, &parts))
        return kRegBadPath;
    std::shared_ptr<Node> node = Root(root);
    for (const auto& part : parts) {
        node = node->Child(part);
        if (!node)
            return kRegNotFound;
    }
    if (access != RegAccess::Read && Refused(*node))
        return kRegAccessDenied;
    *key = AddHandle(std::move(node), CanRead(access), access != RegAccess::Read);
    return kRegOk;
}

long MemoryRegistry::CreateMerged(const std::wstring& subKey, RegKey* key)
{
    std::vector<std::wstring_view> parts;
    if (!SplitPath(subKey, &parts))
        return kRegBadPath;
    Sides sides = ClassesRootSides();
    bool top = true;
    for (const auto& part : parts) {
        Sides child = sides.Child(part);
        if (!child.Key()) {
            // Below a per-user key the new key is per-user too; anything else is machine-wide.
            if (!top && sides.user) {
                // A missing first component is not made here even when HKCU\Software\Classes
                // exists, because top is still true. With a per-user .avi, a new .avi\shell
                // becomes per-user, while a new .xyz goes to the machine tree.
                child.user = NewChild(sides.user, part);
            } else {
                // The machine side is set here: at the top it is the machine Classes key, and
                // below that one side exists and it is not the user's. A refusal comes before any
                // key is made, so no partial path remains.
                if (Refused(*sides.machine))
                    return kRegAccessDenied;
                child.machine = NewChild(sides.machine, part);
            }
        }
        sides = std::move(child);
        top = false;
    }
    // RegCreateKeyW asks for all access.
    if (!parts.empty() && Refused(*sides.Key()))
        return kRegAccessDenied;
    *key = AddMergedHandle(std::move(sides), parts.empty(), true, true);
    return kRegOk;
}

long MemoryRegistry::CreateKey(RegRoot root, const std::wstring& subKey, RegKey* key)
{
    *key = 0;
    if (root == RegRoot::ClassesRoot)
        return CreateMerged(subKey, key);
    const std::wstring path = InView(root, subKey);
    std::vector<std::wstring_view> parts;
    if (!SplitPath(path, &parts))
        return kRegBadPath;
    std::shared_ptr<Node> node = Root(root);
    if (Refused(*node))
        return kRegAccessDenied;
    for (const auto& part : parts) {
        std::shared_ptr<Node> child = node->Child(part);
        if (!child)
            child = NewChild(node, part);
        node = std::move(child);
    }
    // RegCreateKeyW asks for all access.
    *key = AddHandle(std::move(node), true, true);
    return kRegOk;
}

long MemoryRegistry::SetValue(RegKey key, const std::wstring& name, std::uint32_t type, const std::uint8_t* data,
                              std::uint32_t size)
{
    long error;
    Node* node = Find(key, Need::Write, &error);
    if (!node)
        return error;
    if (Refused(*node))
        return kRegAccessDenied;
    const bool text = type == kRegSz || type == 2 /* REG_EXPAND_SZ */ || type == 7 /* REG_MULTI_SZ */;
    if (text && data && size >= 2) {
        // RegSetValueExW counts a terminator the caller left out when it follows the text.
        auto unitAt = [&](std::uint32_t i) { return data[2 * i] | (data[2 * i + 1] << 8); };
        const std::uint32_t units = size / 2;
        if (unitAt(units - 1) != 0 && unitAt(units) == 0)
            size += 2;
    }
    Node::Value* value = node->FindValue(name);
    if (!value)
        value = &node->AddValue(name);
    value->type = type;
    value->data.assign(data, data ? data + size : data);
    return kRegOk;
}

long MemoryRegistry::QueryValue(RegKey key, const std::wstring& name, std::uint32_t* type, std::uint8_t* data,
                                std::uint32_t* size)
{
    long error;
    Node* node = Find(key, Need::Read, &error);
    if (!node)
        return error;
    const Node::Value* value = node->FindValue(name);
    if (!value)
        return kRegNotFound;
    if (type)
        *type = value->type;
    const auto stored = static_cast<std::uint32_t>(value->data.size());
    if (!size)
        return data ? 87 /* ERROR_INVALID_PARAMETER */ : kRegOk;
    // With 10 bytes stored and room for 4, nothing is copied and the size comes back as 10 for a
    // retry. With null data the size is reported with kRegOk.
    if (data && *size < stored) {
        *size = stored;
        return kRegMoreData;
    }
    if (data && stored)
        std::memcpy(data, value->data.data(), stored);
    *size = stored;
    return kRegOk;
}

long MemoryRegistry::DeleteValue(RegKey key, const std::wstring& name)
{
    long error;
    Node* node = Find(key, Need::Write, &error);
    if (!node)
        return error;
    if (Refused(*node))
        return kRegAccessDenied;
    return node->EraseValue(name) ? kRegOk : kRegNotFound;
}

long MemoryRegistry::DeleteKey(RegKey key, const std::wstring& subKey)
{
    long error;
    Node* node = Find(key, Need::Nothing, &error);
    if (!node)
        return error;
    std::vector<std::wstring_view> parts;
    if (!SplitPath(subKey, &parts))
        return kRegBadPath;
    const Handle& h = m_handles.at(key);
    if (h.merged) {
        // Both Classes keys have a parent and could pass the test further down, so the classes
        // root needs its own refusal.
        if (parts.empty() && h.classesRoot)
            return kRegAccessDenied;
        Sides sides = SidesOf(h);
        for (const auto& part : parts) {
            sides = sides.Child(part);
            if (!sides.Key())
                return kRegNotFound;
        }
        // Only the key that Key picks is deleted: removing a per-user .avi brings a machine-wide
        // .avi back into view. Subkeys on the machine side do not block it.
        node = sides.Key();
    } else {
        for (const auto& part : parts) {
            node = node->Child(part).get();
            if (!node)
                return kRegNotFound;
        }
    }
    // Subkeys, a missing parent and missing elevation all give the same code, which is why
    // CReg::NoteDelete looks for a child afterwards. With an empty subKey the node is the handle's
    // own key.
    if (!node->children.empty() || !node->parent || Refused(*node))
        return kRegAccessDenied;
    // The tree may have been the last owner, so the node is held here until MarkDeleted has
    // flagged it for handles still open.
    const std::shared_ptr<Node> keep = node->parent->TakeChild(node->name);
    MarkDeleted(*keep);
    ++m_generation;
    return kRegOk;
}

long MemoryRegistry::EnumKey(RegKey key, std::uint32_t index, std::wstring* name)
{
    long error;
    Node* node = Find(key, Need::Read, &error);
    if (!node)
        return error;
    Handle& h = m_handles.at(key);
    const Sides sides = h.merged ? SidesOf(h) : Sides{};
    if (h.merged && sides.user && sides.machine && !sides.user->children.empty() &&
        !sides.machine->children.empty()) {
        // The initial ~0 forces the first build. With .avi and .mkv on one side and .AVI and .mp4
        // on the other, the list holds three names and index 3 ends the enumeration.
        if (h.namesGeneration != m_generation) {
            std::vector<std::pair<std::wstring, std::wstring>> names; // folded, shown
            for (const Node* side : {sides.user.get(), sides.machine.get()})
                for (const auto& [folded, child] : side->children)
                    names.emplace_back(folded, child->name);
            std::sort(names.begin(), names.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            names.erase(std::unique(names.begin(), names.end(),
                                    [](const auto& a, const auto& b) { return a.first == b.first; }),
                        names.end());
            h.mergedNames.clear();
            for (auto& entry : names)
                h.mergedNames.push_back(std::move(entry.second));
            h.namesGeneration = m_generation;
        }
        if (index >= h.mergedNames.size())
            return kRegNoMoreItems;
        *name = h.mergedNames[index];
        return kRegOk;
    }
    // One side only, or one side without subkeys: that side's keys.
    if (h.merged && sides.user && sides.user->children.empty() && sides.machine)
        node = sides.machine.get();
    const std::vector<Node*>& children = node->Enumerated();
    if (index >= children.size())
        return kRegNoMoreItems;
    *name = children[index]->name;
    return kRegOk;
}

long MemoryRegistry::EnumValue(RegKey key, std::uint32_t index, std::wstring* name)
{
    long error;
    Node* node = Find(key, Need::Read, &error);
    if (!node)
        return error;
    const std::vector<Node::Value>& values = node->Values();
    if (index >= values.size())
        return kRegNoMoreItems;
    *name = values[index].name;
    return kRegOk;
}

void MemoryRegistry::CloseKey(RegKey key)
{
    // Erasing an unknown handle does nothing. For a deleted key, this may release the last hold on
    // the node and free it.
    m_handles.erase(key);
}

} // namespace brellin
