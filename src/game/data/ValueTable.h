/*
 * Turns one JSON record into typed getters. The constructor inherited from TableBase parses the
 * text and fills a record through VisitFields, which pairs each JSON name with a member. Each
 * getter then goes through Common(), which looks the record up again and falls back to a shared
 * zero record. A new value therefore needs three matching edits: the member, its line in
 * VisitFields and its getter.
 */
#pragma once
// The tuning values of the game: one record, under the key "Common".
#include <cstdint>
#include <string>
#include <string_view>

#include "game/data/TableBase.h"

namespace sudsy {

// The initial zeros are what a getter returns for an omitted field: from
// {"Common":{"AddScore":5}}, AddScore() gives 5 and Hit_Normal() gives 0.
struct sValueData {
    std::string Background_Main;
    std::string Background_Play;
    int32_t Hit_Normal = 0;
    int32_t Hit_Super = 0;
    int32_t Hit_SuperX2 = 0;
    int32_t Hit_SuperX3 = 0;
    int32_t Hit_Self = 0;
    int32_t AddScore = 0;
    // Float fields take whole numbers as well, so both 2 and 2.5 are accepted. Each Min and Max is
    // read on its own; loading does not compare the two.
    float IdleTimeMin = 0;
    float IdleTimeMax = 0;
    float IdleHitTimeMin = 0;
    float IdleHitTimeMax = 0;
    float IdleHit2TimeMin = 0;
    float IdleHit2TimeMax = 0;
    float IdleHit3TimeMin = 0;
    float IdleHit3TimeMax = 0;
    // Integer fields refuse a fraction: 2.5 here makes the table's constructor throw TableError.
    int32_t HitTimesMin = 0;
    int32_t HitTimesMax = 0;
    int32_t Hit2TimesMin = 0;
    int32_t Hit2TimesMax = 0;
    int32_t Hit3TimesMin = 0;
    int32_t Hit3TimesMax = 0;
    float IdleSuperHitMin = 0;
    float IdleSuperHitMax = 0;
    float IdleSuperHitWithEyeMin = 0;
    float IdleSuperHitWithEyeMax = 0;

    // A template, so this header needs no JSON type; the visitor gets a reference to each member
    // and writes through it.
    template <class V>
    void VisitFields(V&& v) {
        // The text must match the JSON name exactly, case included. A misspelt name raises no
        // error: the member just stays zero.
        v("Background_Main", Background_Main);
        v("Background_Play", Background_Play);
        v("Hit_Normal", Hit_Normal);
        v("Hit_Super", Hit_Super);
        v("Hit_SuperX2", Hit_SuperX2);
        v("Hit_SuperX3", Hit_SuperX3);
        v("Hit_Self", Hit_Self);
        v("AddScore", AddScore);
        v("IdleTimeMin", IdleTimeMin);
        v("IdleTimeMax", IdleTimeMax);
        v("IdleHitTimeMin", IdleHitTimeMin);
        v("IdleHitTimeMax", IdleHitTimeMax);
        v("IdleHit2TimeMin", IdleHit2TimeMin);
        v("IdleHit2TimeMax", IdleHit2TimeMax);
        v("IdleHit3TimeMin", IdleHit3TimeMin);
        v("IdleHit3TimeMax", IdleHit3TimeMax);
        v("HitTimesMin", HitTimesMin);
        v("HitTimesMax", HitTimesMax);
        v("Hit2TimesMin", Hit2TimesMin);
        v("Hit2TimesMax", Hit2TimesMax);
        v("Hit3TimesMin", Hit3TimesMin);
        v("Hit3TimesMax", Hit3TimesMax);
        v("IdleSuperHitMin", IdleSuperHitMin);
        v("IdleSuperHitMax", IdleSuperHitMax);
        v("IdleSuperHitWithEyeMin", IdleSuperHitWithEyeMin);
        v("IdleSuperHitWithEyeMax", IdleSuperHitWithEyeMax);
    }
};

// Every property reads the record "Common"; without it, 0, 0.0 or the empty text, silently.
class ValueTable : public TableBase<sValueData> {
public:
    static constexpr std::string_view kTypeName = "ValueTable";
    // Records under other keys are still parsed and checked, but no getter here reads them.
    static constexpr std::string_view KeyCommon = "Common";

    using TableBase::TableBase;

    // The two text getters return references into the table's record, or into the static zero
    // record, so they must not be used after the table is gone.
    const std::string& Background_Main() const { return Common().Background_Main; }
    const std::string& Background_Play() const { return Common().Background_Play; }
    // Each call does a fresh lookup, so code that reads a value in a tight loop can keep it in a
    // local.
    int32_t Hit_Normal() const { return Common().Hit_Normal; }
    int32_t Hit_Super() const { return Common().Hit_Super; }
    int32_t Hit_SuperX2() const { return Common().Hit_SuperX2; }
    int32_t Hit_SuperX3() const { return Common().Hit_SuperX3; }
    int32_t Hit_Self() const { return Common().Hit_Self; }
    int32_t AddScore() const { return Common().AddScore; }
    float IdleTimeMin() const { return Common().IdleTimeMin; }
    float IdleTimeMax() const { return Common().IdleTimeMax; }
    float IdleHitTimeMin() const { return Common().IdleHitTimeMin; }
    float IdleHitTimeMax() const { return Common().IdleHitTimeMax; }
    float IdleHit2TimeMin() const { return Common().IdleHit2TimeMin; }
    float IdleHit2TimeMax() const { return Common().IdleHit2TimeMax; }
    float IdleHit3TimeMin() const { return Common().IdleHit3TimeMin; }
    float IdleHit3TimeMax() const { return Common().IdleHit3TimeMax; }
    int32_t HitTimesMin() const { return Common().HitTimesMin; }
    int32_t HitTimesMax() const { return Common().HitTimesMax; }
    int32_t Hit2TimesMin() const { return Common().Hit2TimesMin; }
    int32_t Hit2TimesMax() const { return Common().Hit2TimesMax; }
    int32_t Hit3TimesMin() const { return Common().Hit3TimesMin; }
    int32_t Hit3TimesMax() const { return Common().Hit3TimesMax; }
    float IdleSuperHitMin() const { return Common().IdleSuperHitMin; }
    float IdleSuperHitMax() const { return Common().IdleSuperHitMax; }
    float IdleSuperHitWithEyeMin() const { return Common().IdleSuperHitWithEyeMin; }
    float IdleSuperHitWithEyeMax() const { return Common().IdleSuperHitWithEyeMax; }

private:
    const sValueData& Common() const {
        // Find takes a std::string, hence the conversion from the string_view constant.
        const sValueData* record = Find(std::string(KeyCommon));
        // The fallback is a function-local static, so the returned reference stays valid; a local
        // zero record would leave it dangling.
        return record ? *record : ZeroRecord<sValueData>();
    }
};

}  // namespace sudsy
