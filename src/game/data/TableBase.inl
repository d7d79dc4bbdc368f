#pragma once
// Out-of-line members of TableBase<T> that need no JSON (the parser lives in TableJson.cpp and
// is instantiated there for every record type).
#include <fmt/format.h>

#include "engine/core/Log.h"

namespace sudsy {

template <class T>
typename TableBase<T>::KeyList TableBase<T>::GetListID() const {
    if (ListID && !ListID->empty()) return ListID;
    auto keys = std::make_shared<std::vector<std::string>>();
    keys->reserve(TableData.Size());
    for (const auto& [key, record] : TableData) keys->push_back(key);
    ListID = std::move(keys);
    return ListID;
}

template <class T>
T TableBase<T>::Data(const std::string& key) const {
    if (const T* record = Find(key)) return *record;
    engine::LogError(fmt::format("Not ContainsKey : {0}", key));
    return T{};
}

}  // namespace sudsy
