#pragma once
// The blood thresholds of the bubbles: one record, under the key "BubbleScore".
#include <cstdint>
#include <string_view>

#include "game/data/TableBase.h"

namespace sudsy {

struct sBubbleScoreData {
    int32_t BubbleScore_1 = 0;  // highest threshold
    int32_t BubbleScore_2 = 0;
    int32_t BubbleScore_3 = 0;
    int32_t BubbleScore_4 = 0;  // lowest threshold

    template <class V>
    void VisitFields(V&& v) {
        v("BubbleScore_1", BubbleScore_1);
        v("BubbleScore_2", BubbleScore_2);
        v("BubbleScore_3", BubbleScore_3);
        v("BubbleScore_4", BubbleScore_4);
    }
};

// Each property reads the record "BubbleScore", or 0 without it.
class BubbleScoreTable : public TableBase<sBubbleScoreData> {
public:
    static constexpr std::string_view kTypeName = "BubbleScoreTable";
    static constexpr std::string_view KeyBubbleScore = "BubbleScore";

    using TableBase::TableBase;

    int32_t BubbleScore_1() const { return Record().BubbleScore_1; }
    int32_t BubbleScore_2() const { return Record().BubbleScore_2; }
    int32_t BubbleScore_3() const { return Record().BubbleScore_3; }
    int32_t BubbleScore_4() const { return Record().BubbleScore_4; }

private:
    const sBubbleScoreData& Record() const {
        const sBubbleScoreData* record = Find(std::string(KeyBubbleScore));
        return record ? *record : ZeroRecord<sBubbleScoreData>();
    }
};

}  // namespace sudsy
