#pragma once
// The profile as text for maintainers: one line per stored value, sorted,
// "name<TAB>key<TAB>kind<TAB>value". Balances show their digits; encrypted strings show only
// their stored length, never their plain text; keys outside the catalogue are named "-" and
// their strings are shown by length only as well.
#include <string>
#include <vector>

#include "persistence/CodecSettings.h"
#include "platform/store/SqlitePrefStore.h"

namespace ds {

std::vector<std::string> DumpProfile(const std::map<std::string, SqlitePrefStore::Value>& entries,
                                     const DigitTables& digits);

}  // namespace ds
