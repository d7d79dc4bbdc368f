#pragma once
// The weights with which the human's wind-up picks each clip, keyed by clip name.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/OrderedMap.h"
#include "game/data/TableBase.h"

namespace sudsy {

struct sProbabilityData {
    int32_t Probability = 0;

    template <class V>
    void VisitFields(V&& v) {
        v("Probability", Probability);
    }
};

class ProbabilityTable : public TableBase<sProbabilityData> {
public:
    static constexpr std::string_view kTypeName = "ProbabilityTable";

    ProbabilityTable() = default;
    explicit ProbabilityTable(std::string_view json) : TableBase(json) { OganizeToKeyData(); }

    // Clip name to weight, in file order.
    const engine::OrderedMap<std::string, int32_t>& Probabilitys() const { return probabilitys; }
    // The clip's weight; 1 for a clip the table lacks.
    int32_t Probability(const std::string& ID) const {
        const sProbabilityData* record = Find(ID);
        return record ? record->Probability : 1;
    }

private:
    void OganizeToKeyData() {
        for (const auto& [key, record] : TableData) probabilitys.Insert(key, record.Probability);
    }

    engine::OrderedMap<std::string, int32_t> probabilitys;
};

}  // namespace sudsy
