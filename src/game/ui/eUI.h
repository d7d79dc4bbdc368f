#pragma once
// The popup kinds. Each member's attribute names the popup class that implements it and the
// asset name of its template (group UI); the two are the same text for every popup.
#include <cstdint>
#include <optional>
#include <string_view>

#include "game/util/EnumNames.h"

namespace sudsy {

enum class eUI : int32_t {
    None = 0,
    Quit = 1,
    Option = 2,
    Tutorial = 3,
    Item = 4,
    Detail = 5,
    Reward = 6,
    Pause = 7,
    Revive = 8,
    Rate = 9,
    StartAnimation = 10,
    Loading = 99,
};

template <>
struct EnumTable<eUI> {
    static constexpr EnumEntry<eUI> kEntries[] = {
        {eUI::None, "None"},     {eUI::Quit, "Quit"},       {eUI::Option, "Option"},
        {eUI::Tutorial, "Tutorial"}, {eUI::Item, "Item"},   {eUI::Detail, "Detail"},
        {eUI::Reward, "Reward"}, {eUI::Pause, "Pause"},     {eUI::Revive, "Revive"},
        {eUI::Rate, "Rate"},     {eUI::StartAnimation, "StartAnimation"}, {eUI::Loading, "Loading"},
    };
};

// The attribute of one member: the popup class (by its type name) and the template's name.
class aUIAttribute {
public:
    constexpr aUIAttribute(std::string_view classType, std::string_view name) : classType_(classType), name_(name) {}
    constexpr std::string_view ClassType() const { return classType_; }
    constexpr std::string_view Name() const { return name_; }

    // False when the member carries no attribute.
    static bool Retrieve(eUI value, aUIAttribute& output);
    static std::optional<std::string_view> GetClassType(eUI value);
    static std::optional<std::string_view> GetFileName(eUI value);

    // Every member in ascending order of value.
    static constexpr eUI kMembers[] = {eUI::None,   eUI::Quit,  eUI::Option, eUI::Tutorial,
                                       eUI::Item,   eUI::Detail, eUI::Reward, eUI::Pause,
                                       eUI::Revive, eUI::Rate,  eUI::StartAnimation, eUI::Loading};

private:
    std::string_view classType_;
    std::string_view name_;
};

}  // namespace sudsy
