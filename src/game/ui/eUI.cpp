/*
 * Maps each popup kind to its class name and template name through one constant table.
 * GetClassType and GetFileName both go through Retrieve and turn its false result into nullopt, so
 * a value without a row can be told from one whose text is empty, such as the template of None.
 */
#include "game/ui/eUI.h"

namespace sudsy {

namespace {

struct Attached {
    eUI member;
    aUIAttribute attribute;
};

// None names the root object type and no template.
constexpr Attached kAttributes[] = {
    {eUI::None, {"GUIBase", ""}},
    {eUI::Quit, {"PopupQuit", "PopupQuit"}},
    {eUI::Option, {"PopupOption", "PopupOption"}},
    {eUI::Tutorial, {"PopupTutorial", "PopupTutorial"}},
    {eUI::Item, {"PopupItem", "PopupItem"}},
    {eUI::Detail, {"PopupDetail", "PopupDetail"}},
    {eUI::Reward, {"PopupReward", "PopupReward"}},
    {eUI::Pause, {"PopupPause", "PopupPause"}},
    {eUI::Revive, {"PopupRevive", "PopupRevive"}},
    {eUI::Rate, {"PopupRate", "PopupRate"}},
    {eUI::StartAnimation, {"PopupStartAnimation", "PopupStartAnimation"}},
    {eUI::Loading, {"PopupLoading", "PopupLoading"}},
};

}  // namespace

bool aUIAttribute::Retrieve(eUI value, aUIAttribute& output) {
    for (const Attached& a : kAttributes)
        if (a.member == value) {
            // Written on a match alone, so a failed lookup leaves the caller's object as it was.
            output = a.attribute;
            return true;
        }
    return false;
}

std::optional<std::string_view> aUIAttribute::GetClassType(eUI value) {
    aUIAttribute a("", "");
    if (!Retrieve(value, a)) return std::nullopt;
    // The view outlives the local because it points at a string literal in the table.
    return a.ClassType();
}

std::optional<std::string_view> aUIAttribute::GetFileName(eUI value) {
    aUIAttribute a("", "");
    if (!Retrieve(value, a)) return std::nullopt;
    return a.Name();
}

}  // namespace sudsy
