#pragma once
// TableBase<T>: a keyed table of value records read from one JSON text.
//
// The text is one object; each member is a record: its name is the key, its value an object
// whose members are the record's fields. A field the record omits keeps its zero value; members
// that name no field are ignored. Key order is the document's order.
//
// A record type lists its fields once, for the reader:
//   template <class V> void VisitFields(V&& v) { v("Icon", Icon); v("GetCondition", GetCondition); }
// with fields of type int32_t (a JSON integer), float (any JSON number) or std::string.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/OrderedMap.h"
#include "game/data/ITableBase.h"

namespace sudsy {

// A text that is no table of this type: the message names the record and field at fault.
struct TableError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class T>
class TableBase : public ITableBase {
public:
    using Records = engine::OrderedMap<std::string, T>;
    using KeyList = std::shared_ptr<const std::vector<std::string>>;

    TableBase() = default;
    // Parses the text; throws TableError when it does not fit.
    explicit TableBase(std::string_view json);

    int32_t Count() const { return static_cast<int32_t>(TableData.Size()); }
    // The keys in file order. A non-empty table builds the list once and hands out that same
    // list from then on; an empty table gives a new empty list every time.
    KeyList GetListID() const;
    // A copy of the record; an absent key logs "Not ContainsKey : <key>" and gives the zero record.
    T Data(const std::string& key) const;

protected:
    // The record under the key, or null; never logs.
    const T* Find(const std::string& key) const { return TableData.Find(key); }

    Records TableData;
    mutable KeyList ListID;
};

// The zero record of each type, for lookups that miss.
template <class T>
const T& ZeroRecord() {
    static const T zero{};
    return zero;
}

}  // namespace sudsy

#include "game/data/TableBase.inl"
