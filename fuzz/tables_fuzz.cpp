// fuzz-seeds: content/Assets/AddressableAssets/Table/*.json
// The data-table parser on any text: it either builds a table or throws TableError, and a
// built table answers every lookup.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "game/data/AnalyticsTable.h"
#include "game/data/BubbleScoreTable.h"
#include "game/data/CatTable.h"
#include "game/data/LocalizationTable.h"
#include "game/data/ProbabilityTable.h"
#include "game/data/ValueTable.h"

using namespace sudsy;

namespace {

// Builds one table type from the text, then runs the caller's lookup on each listed id and one
// lookup on an unlisted key. The entry point repeats this over the same bytes for six table types,
// so a text refused by one still reaches the rest. A TableError from a lookup is accepted like one
// from the constructor; another exception type escapes and ends the run.
template <class T, class Use>
void Try(std::string_view text, Use&& use) {
    try {
        const T table(text);
        const auto ids = table.GetListID();
        // A negative count turns into a huge size_t and aborts too.
        if (static_cast<size_t>(table.Count()) != ids->size()) std::abort();
        for (const std::string& id : *ids) use(table, id);
        (void)table.Data("\x01 no such key");
    } catch (const TableError&) {
        // the documented failure
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Engine engine;  // no log sinks: lookups that log stay quiet
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // These getters take no id, so they run once per row, and not at all for an empty table.
    Try<ValueTable>(text, [](const ValueTable& t, const std::string&) { (void)(t.Hit_Normal() + t.IdleTimeMin()); });
    Try<CatTable>(text, [](const CatTable& t, const std::string& id) {
        (void)(t.Icon(id).size() + t.GetCondition(id) + t.CatLocalInfo(id).size());
    });
    Try<BubbleScoreTable>(text, [](const BubbleScoreTable& t, const std::string&) { (void)t.BubbleScore_4(); });
    Try<ProbabilityTable>(text, [](const ProbabilityTable& t, const std::string& id) {
        if (!t.Probabilitys().Contains(id)) std::abort();
        (void)t.Probability(id);
    });
    Try<AnalyticsTable>(text, [](const AnalyticsTable& t, const std::string& id) { (void)t.Score(id); });
    Try<LocalizationTable>(text, [](const LocalizationTable& t, const std::string& id) {
        // The language is static and outlives the table; starting from 0 for each id keeps earlier
        // inputs from affecting these lookups.
        for (int language = 0; language < 4; ++language) {
            LocalizationTable::SetLanguage(static_cast<eLanguage>(language));
            (void)t.LocalizationText(id);
        }
    });
    return 0;
}
