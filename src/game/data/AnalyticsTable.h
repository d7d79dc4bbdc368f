#pragma once
// The score events: records keyed "0", "1", ... without gaps, each naming an event and the
// lowest score that sends it.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/data/TableBase.h"

namespace sudsy {

struct sAnalyticsData {
    int32_t ID = 0;
    std::string Score;     // the event's name
    int32_t ScoreMin = 0;  // the lowest play score that sends it

    template <class V>
    void VisitFields(V&& v) {
        v("ID", ID);
        v("Score", Score);
        v("ScoreMin", ScoreMin);
    }
};

class AnalyticsTable : public TableBase<sAnalyticsData> {
public:
    static constexpr std::string_view kTypeName = "AnalyticsTable";

    using TableBase::TableBase;

    std::string Score(const std::string& ID) const {
        const sAnalyticsData* record = Find(ID);
        return record ? record->Score : std::string();
    }
    int32_t ScoreMin(const std::string& ID) const {
        const sAnalyticsData* record = Find(ID);
        return record ? record->ScoreMin : 0;
    }
};

}  // namespace sudsy
