/*
 * Shows how a play ended and works out which cat its score earns. Each opening replays the light
 * animation, reads the score and starts a coroutine that loads the cat table, picks the cat, fills
 * the display and then adds the cat to the player data. The score text takes another path: it
 * follows the stage's score notifications from Start on. Sharing changes the popup's look for a
 * while through two callbacks and then restores it.
 */
#include "game/ui/PopupReward.h"

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/text/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/assets/AtlasStation.h"
#include "game/assets/ResourceStation.h"
#include "game/audio/MusicSystem.h"
#include "game/core/GameSystem.h"
#include "game/data/CatTable.h"
#include "game/data/LocalizationTable.h"
#include "game/data/PlayerDataSystem.h"
#include "game/data/PlayerPrefsSystem.h"
#include "game/services/AdsSystem.h"
#include "game/services/AnalyticsSystem.h"
#include "game/services/ShareControl.h"
#include "game/stage/StageManager.h"
#include "game/util/Common.h"

namespace sudsy {

namespace {

engine::Task<void> PutSprite(engine::Ref<engine::Image> image, eBundle group, std::string name) {
    std::shared_ptr<const engine::Sprite> sprite = co_await AtlasStation::Instance().GetSprite(group, std::move(name));
    if (engine::Image* target = image.Get(); target && sprite) target->SetSprite(sprite);
}

// Loads one font and gives it to several texts. The list is copied into the coroutine, and each
// text is tested after the load because it may be gone by then.
engine::Task<void> PutFont(std::vector<engine::Ref<engine::Text>> texts, eBundle group, std::string name) {
    std::shared_ptr<engine::Font> font;
    try {
        font = co_await ResourceStation::LoadAsset<engine::Font>(group, name, ".ttf");
    } catch (const engine::Cancelled&) {
        // Cancelling is passed on and not logged, since it is no failure of the font. Other
        // exceptions are logged and end in the null test below.
        throw;
    } catch (const std::exception& e) {
        engine::LogError(fmt::format("The font '{}' cannot be loaded: {}", name, e.what()));
    }
    if (!font) co_return;  // the texts keep the font they have
    for (auto& text : texts)
        if (engine::Text* t = text.Get()) t->SetFont(font);
}

template <class Fn>
void Bind(engine::Button* button, PopupReward* popup, Fn handler) {
    if (!button) return;
    engine::Ref<PopupReward> self(popup);
    button->onClick.Add([self, handler] {
        if (PopupReward* p = self.Get()) (p->*handler)();
    });
}

}  // namespace

void PopupReward::Start() {
    Bind(close.Get(), this, &PopupReward::Close);
    Bind(share.Get(), this, &PopupReward::Share);
    Bind(playagain.Get(), this, &PopupReward::PlayAgain);
    // registered_ records that both registrations were made, so OnDestroy undoes only what was
    // done here. It also tests for the GameSystem, which may be destroyed before the popup.
    if (GameSystem::HasInstance()) {
        GameSystem::StageMgr().Register(this);
        GameSystem::GetNewCatMgr().Register(eGetWay::MaxScore, this);
        registered_ = true;
    }
    PutFont({scoreText}, eBundle::TMFont, LocalizationTable::TMPDefaultFont());
}

void PopupReward::OnDestroy() {
    if (registered_ && GameSystem::HasInstance()) {
        GameSystem::StageMgr().UnRegister(this);
        GameSystem::GetNewCatMgr().UnRegister(eGetWay::MaxScore, this);
    }
}

void PopupReward::NotifiedScore(int32_t score) {
    if (engine::Text* t = scoreText.Get()) t->SetText(fmt::format("{0}", score));
}

void PopupReward::Show() {
    GUIBase::Show();
    Refresh();
}

void PopupReward::Hide() { GUIBase::Hide(); }

void PopupReward::Refresh() {
    if (lightAnime) Common::Play(lightAnime.Get(), AnimeClipName::Show, 0);
    // Without a GameSystem the score counts as 0, and is still recorded.
    const int32_t score = GameSystem::HasInstance() ? GameSystem::StageMgr().Scoring().Score() : 0;
    ChangeCatInfo(score);
    AnalyticsSystem::AnalyScoreRecord(score);
}

void PopupReward::ChangeCatInfo(int32_t score) { ChangeCatInfoAsync(score); }

// Once the first await is reached the popup may be destroyed before the coroutine resumes, so from
// there on members are reached through the pointer taken from self and not through this.
engine::Task<void> PopupReward::ChangeCatInfoAsync(int32_t score) {
    engine::Ref<PopupReward> self(this);
    std::shared_ptr<CatTable> table = co_await ResourceStation::LoadJson<CatTable>();
    PopupReward* popup = self.Get();
    if (!popup || !table) co_return;
    const auto list = table->GetListID();
    if (!list) co_return;
    const std::vector<std::string>& ids = *list;
    std::string earned;
    const size_t n = ids.size();
    // Finds the last cat whose condition the score reaches, which relies on the ids standing in
    // rising order of condition. With conditions 10, 20 and 30, a score of 25 passes the first
    // pair and stops at the second with the middle cat; a score of 5 breaks at once and earns
    // none.
    for (size_t i = 0; n >= 2 && i + 1 < n; ++i) {
        if (score < table->GetCondition(ids[i])) break;
        if (score < table->GetCondition(ids[i + 1])) {
            earned = ids[i];
            break;
        }
        // A score at or above the last condition fits no pair, so it is caught here, already in
        // the first round: 30 with conditions 10, 20 and 30 gives the last cat.
        if (score >= table->GetCondition(ids[n - 1])) {
            earned = ids[n - 1];
            break;
        }
    }
    if (earned.empty()) co_return;  // the display keeps the previous result
    // The display must be filled before AddCat: it shows the new tip only for a cat the player
    // does not have yet, and adding first would keep the tip hidden.
    co_await popup->RefreshCatInfoAsync(earned);
    // The popup can also go away during that second wait; then the cat is not added.
    popup = self.Get();
    if (!popup) co_return;
    popup->lastEarned_ = earned;
    PlayerDataSystem::Instance().AddCat(earned, true);
}

void PopupReward::RefreshCatInfo(const std::string& catID) { RefreshCatInfoAsync(catID); }

// The id is taken by value because it is used again after both loads, when the caller's string may
// no longer exist.
engine::Task<void> PopupReward::RefreshCatInfoAsync(std::string catID) {
    engine::Ref<PopupReward> self(this);
    std::shared_ptr<CatTable> cats = co_await ResourceStation::LoadJson<CatTable>();
    std::shared_ptr<LocalizationTable> texts = co_await ResourceStation::LoadJson<LocalizationTable>();
    PopupReward* popup = self.Get();
    if (!popup || !cats || !texts) co_return;
    // Not awaited: the texts below are set without waiting for the icon.
    PutSprite(popup->cat, eBundle::ResultSpriteAtlas, cats->Icon(catID));
    if (engine::Text* t = popup->catName.Get()) t->SetText(fmt::format("{0}", texts->LocalizationText(cats->CatLocalName(catID))));
    if (engine::Text* t = popup->catInfo.Get()) t->SetText(fmt::format("{0}", texts->LocalizationText(cats->CatLocalInfo(catID))));
    PutFont({popup->catName, popup->catInfo}, eBundle::Font, LocalizationTable::DefaultFont());
    if (engine::Node* tip = popup->newTip.Get()) tip->SetActive(!PlayerDataSystem::Instance().HasCat(catID));
}

void PopupReward::Close() {
    Hide();
    if (GameSystem::HasInstance()) GameSystem::StageMgr().SetState(eStageState::MainUI);
    MusicSystem::Instance().PlaySound(SoundName::ButtonNo);
}

void PopupReward::PlayAgain() {
    Hide();
    if (GameSystem::HasInstance()) GameSystem::StageMgr().SetState(eStageState::Tutorial);
    MusicSystem::Instance().PlaySound(SoundName::ButtonYes);
}

void PopupReward::Share() {
    engine::Ref<PopupReward> self(this);
    // The first callback puts the popup into its sharing look and the second brings back the
    // normal one. Either is skipped if the popup is gone.
    ShareControl::Share(
        [self] {
            if (self) self->ChangeShareState(true);
        },
        [self] {
            if (self) self->ChangeShareState(false);
        });
    MusicSystem::Instance().PlaySound(SoundName::PhotoShot);
}

// While sharing, the logo is shown and the three buttons and the banner are hidden; false reverses
// each of these.
void PopupReward::ChangeShareState(bool isShare) {
    ChangeLogoAndShow(isShare);
    for (auto* button : {share.Get(), close.Get(), playagain.Get()})
        if (button) button->GetNode().SetActive(!isShare);
    ShowAds(!isShare);
}

void PopupReward::ChangeLogoAndShow(bool isShow) {
    // Comes before LogoName, so the name is asked for after the language has been switched.
    PlayerPrefsSystem::SwitchLanguage();
    if (engine::Image* logo = Logo.Get()) logo->GetNode().SetActive(isShow);
    PutSprite(Logo, eBundle::LocalizationAtlas, LocalizationTable::LogoName());
}

void PopupReward::ShowAds(bool isShow) {
    if (isShow) AdsSystem::Instance().ShowBanner();
    else AdsSystem::Instance().HideBanner();
}

}  // namespace sudsy
