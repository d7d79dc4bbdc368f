#pragma once
// The cats: one record per cat, keyed by the cat's identifier, in ascending order of
// GetCondition (the result popup compares a score with neighbouring cats in file order).
#include <cstdint>
#include <string>
#include <string_view>

#include "game/data/TableBase.h"

namespace sudsy {

// A read-only view of a collectable item.
class iItemData {
public:
    virtual ~iItemData() = default;
    virtual std::string getID() const = 0;
    virtual std::string getIcon() const = 0;
    virtual int32_t getCondition() const = 0;
    virtual std::string getGetWayName() const = 0;
    virtual std::string getLocalName() const = 0;
    virtual std::string getLocalInfo() const = 0;
};

struct sCatData : iItemData {
    std::string ID;
    std::string Icon;          // sprite in the ResultSpriteAtlas atlas
    int32_t GetWay = 0;        // an eGetWay number
    int32_t GetCondition = 0;  // the score that earns this cat
    std::string GetWayName;
    std::string CatLocalName;  // localisation id of the name
    std::string CatLocalInfo;  // localisation id of the description

    std::string getID() const override { return ID; }
    std::string getIcon() const override { return Icon; }
    int32_t getCondition() const override { return GetCondition; }
    std::string getGetWayName() const override { return GetWayName; }
    std::string getLocalName() const override { return CatLocalName; }
    std::string getLocalInfo() const override { return CatLocalInfo; }

    template <class V>
    void VisitFields(V&& v) {
        v("ID", ID);
        v("Icon", Icon);
        v("GetWay", GetWay);
        v("GetCondition", GetCondition);
        v("GetWayName", GetWayName);
        v("CatLocalName", CatLocalName);
        v("CatLocalInfo", CatLocalInfo);
    }
};

// The by-key lookups never log: an absent cat gives 0 or the empty text.
class CatTable : public TableBase<sCatData> {
public:
    static constexpr std::string_view kTypeName = "CatTable";

    using TableBase::TableBase;

    std::string Icon(const std::string& key) const { return Record(key).Icon; }
    int32_t GetWay(const std::string& key) const { return Record(key).GetWay; }
    std::string GetWayName(const std::string& key) const { return Record(key).GetWayName; }
    int32_t GetCondition(const std::string& key) const { return Record(key).GetCondition; }
    std::string CatLocalName(const std::string& key) const { return Record(key).CatLocalName; }
    std::string CatLocalInfo(const std::string& key) const { return Record(key).CatLocalInfo; }

private:
    const sCatData& Record(const std::string& key) const {
        const sCatData* record = Find(key);
        return record ? *record : ZeroRecord<sCatData>();
    }
};

}  // namespace sudsy
