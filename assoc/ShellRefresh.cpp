/*
 * Reads the icon size first, overwrites it for one broadcast, restores it, then broadcasts again
 * and sends the association notice. The state found by the read steers both writes: a present
 * value is written back, an absent one is deleted again. With an unknown state neither write
 * happens, but the broadcasts and the notice still go out.
 */
#include "assoc/ShellRefresh.h"

#include <vector>

#include "assoc/RegText.h"
#include "assoc/RegValue.h"

namespace brellin {
namespace {

const std::wstring kMetricsKey = L"Control Panel\\Desktop\\WindowMetrics";
const std::wstring kIconSizeValue = L"Shell Icon Size";

struct SavedValue {
    enum class State { Present, Absent, Unknown } state = State::Unknown;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> bytes;
};

// The state stays Unknown when the key does not open or the read fails with anything but
// kRegNotFound; only that code proves the value absent.
SavedValue ReadIconSize(RegistryStore& store)
{
    SavedValue saved;
    StoreKey key(store);
    if (store.OpenKey(RegRoot::CurrentUser, kMetricsKey, RegAccess::Read, key.put()) != kRegOk)
        return saved;
    const long rc = ReadValueExact(store, key.get(), kIconSizeValue, &saved.type, &saved.bytes);
    if (rc == kRegOk)
        saved.state = SavedValue::State::Present;
    else if (rc == kRegNotFound)
        saved.state = SavedValue::State::Absent;
    return saved;
}

void WriteIconSize(RegistryStore& store, std::uint32_t type, const std::vector<std::uint8_t>& bytes)
{
    StoreKey key(store);
    if (store.OpenKey(RegRoot::CurrentUser, kMetricsKey, RegAccess::Write, key.put()) == kRegOk)
        WriteValueExact(store, key.get(), kIconSizeValue, type, bytes);
}

void DeleteIconSize(RegistryStore& store)
{
    StoreKey key(store);
    if (store.OpenKey(RegRoot::CurrentUser, kMetricsKey, RegAccess::Write, key.put()) == kRegOk)
        store.DeleteValue(key.get(), kIconSizeValue);
}

} // namespace

void RefreshShellIcons(RegistryStore& store, ShellNotifier& shell)
{
    // A value that exists but cannot be read is not touched: it could not be put back.
    const SavedValue saved = ReadIconSize(store);
    if (saved.state != SavedValue::State::Unknown) {
        std::vector<std::uint8_t> temporary = TextToRegBytes(L"21");
        // WriteIconSize hands on the whole vector, so its length must already be the byte count to
        // store.
        temporary.resize(RegTextByteCount(temporary));
        WriteIconSize(store, kRegSz, temporary);
    }
    shell.BroadcastSettingChange(500);
    // Restoring must come before the second broadcast, so that windows rereading their settings
    // then find the user's own value.
    if (saved.state == SavedValue::State::Present)
        WriteIconSize(store, saved.type, saved.bytes);
    else if (saved.state == SavedValue::State::Absent)
        DeleteIconSize(store);
    shell.BroadcastSettingChange(1500);
    shell.NotifyAssociationsChanged();
}

} // namespace brellin
