/*
 * One existence test decides, so an answer of Machine does not prove that the machine's key
 * exists.
 */
#include "session/ClassesShown.h"

namespace brellin {

AssocScope ScopeShowing(RegistryStore& store, const std::wstring& key)
{
    const ClassRoot user = ClassRootOf(AssocScope::User);
    return KeyExists(store, user.root, user.PathOf(key)) ? AssocScope::User : AssocScope::Machine;
}

} // namespace brellin
