/*
 * Sorts the screen into an aspect-ratio class from its height over width and serves the layout
 * record kept for that class. SetDPI stores the class and LoadLayout replaces the table;
 * GetDpiValue joins the two at the moment it is called, and neither setter tells the observers.
 * Observers get a record from Register and later from Notify. SetDPI therefore has to run before
 * the first Register, or that observer starts with the 16:9 record.
 */
#include "game/ui/DpiSystem.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "game/core/ClassLevel.h"
#include "game/data/PlayerPrefsSystem.h"
#include "game/ui/DpiLayoutFile.h"

namespace sudsy {

namespace {

constexpr std::string_view kRule = "============================================";

ClassLevel<eDPI>& StoredDPI() {
    static ClassLevel<eDPI> dpi(static_cast<eDPI>(0));
    return dpi;
}

// The second member of each record is a size that Classify puts in the record's own class: 1150 by
// 2686 gives 234, which is DPI_21_9.
engine::OrderedMap<eDPI, sDpiValue> BuildValues() {
    engine::OrderedMap<eDPI, sDpiValue> values;
    values.Insert(eDPI::DPI_4_3, {9.6f, {1440, 1920}, 1, 1, {0, -6.5f}, {1000, 1200}, {0, 0}});
    values.Insert(eDPI::DPI_16_10, {9.6f, {1200, 1920}, 1, 1, {0, -6.5f}, {1000, 1200}, {0, 0}});
    values.Insert(eDPI::DPI_16_9, {9.6f, {1080, 1920}, 1, 1, {0, -6.5f}, {1000, 1200}, {0, 0}});
    values.Insert(eDPI::DPI_18_9, {11.5f, {1150, 2300}, 1.23f, 1.15f, {0, -7}, {1000, 1250}, {0, -50}});
    values.Insert(eDPI::DPI_195_90, {11.7f, {1080, 2340}, 1.25f, 1.19f, {0, -7}, {1000, 1300}, {0, -100}});
    values.Insert(eDPI::DPI_21_9, {13.43f, {1150, 2686}, 1.47f, 1.4f, {0, -8}, {1000, 1500}, {0, -150}});
    return values;
}

// The table in use for this run: the built-in one until a layout file is loaded.
ClassLevel<engine::OrderedMap<eDPI, sDpiValue>>& LoadedValues() {
    static ClassLevel<engine::OrderedMap<eDPI, sDpiValue>> values(BuildValues());
    return values;
}

// height / width in single precision, rounded to two decimals in double precision (ties to
// even), back to single precision and times 100 in single precision. Each step is its own
// statement so no wider intermediate sneaks in; the boundaries (133, 233) depend on it.
float RatioTimes100(float width, float height) {
    const float ratio = height / width;
    double rounded = static_cast<double>(ratio) * 100.0;
    rounded = std::nearbyint(rounded) / 100.0;
    const float narrowed = static_cast<float>(rounded);
    // The product must round to single precision. 1.33f is slightly above 1.33 and 2.33f slightly
    // below 2.33, yet here they give exactly 133 and 233; kept wider, they would miss the limits
    // in Classify and land one class away.
    const float x = narrowed * 100.0f;
    return x;
}

}  // namespace

const engine::OrderedMap<eDPI, sDpiValue>& DpiSystem::DefaultDpiValues() {
    static const engine::OrderedMap<eDPI, sDpiValue> values = BuildValues();
    return values;
}

const engine::OrderedMap<eDPI, sDpiValue>& DpiSystem::DpiValues() { return LoadedValues().Get(); }

void DpiSystem::LoadLayout(const std::filesystem::path& file) {
    // The fallbacks are the built-in records and not the table in use, so a second load keeps
    // nothing from the first.
    DpiLayoutResult loaded = LoadDpiLayout(file, DefaultDpiValues());
    if (!loaded.info.empty()) engine::LogInfo(loaded.info);
    for (const std::string& e : loaded.errors) engine::LogError(e);
    LoadedValues().Set(std::move(loaded.values));
}

eDPI DpiSystem::Classify(float width, float height, float* ratioTimes100) {
    const float x = RatioTimes100(width, height);
    if (ratioTimes100) *ratioTimes100 = x;
    if (x <= 133) return eDPI::DPI_4_3;
    if (x <= 160) return eDPI::DPI_16_10;
    if (x <= 178) return eDPI::DPI_16_9;
    if (x <= 200) return eDPI::DPI_18_9;
    // 233 itself belongs to DPI_21_9, unlike the limits above, which belong to the class they
    // close. A 1080 by 2340 screen gives 217 and stops here.
    if (x < 233) return eDPI::DPI_195_90;
    return eDPI::DPI_21_9;
}

void DpiSystem::SetDPI() {
    engine::Device& device = engine::Engine::Current().Service<engine::Device>();
    const engine::ScreenRect safe = device.SafeArea();
    const engine::Vec2 screen = device.ScreenSize();
    engine::LogInfo(kRule);
    engine::LogInfo(fmt::format("safeArea: {0} : {1}", safe.height, safe.width));
    engine::LogInfo(fmt::format("normal: {0} : {1}", static_cast<int>(screen.y), static_cast<int>(screen.x)));
    eDPI dpi = eDPI::DPI_16_9;
    float x = 0;
    if (screen.x > 0 && screen.y > 0) {
        dpi = Classify(screen.x, screen.y, &x);
    } else {
        engine::LogWarning(fmt::format("Screen size {} x {} has no ratio: using DPI_16_9", screen.x, screen.y));
    }
    StoredDPI().Set(dpi);
    engine::LogInfo(fmt::format("{0}, @dpi = {1}", x, EnumName(dpi)));
    engine::LogInfo(kRule);
}

eDPI DpiSystem::NowDPI() { return StoredDPI().Get(); }

sDpiValue DpiSystem::GetDpiValue() {
    if (const sDpiValue* value = DpiValues().Find(NowDPI())) return *value;
    engine::LogError("GetDpiValue before SetDPI: using the DPI_16_9 layout");
    return *DpiValues().Find(eDPI::DPI_16_9);
}

// UpdateDPI runs inside this call, so an observer must be ready for it before registering. A null
// or refused observer gets no call.
void DpiSystem::Register(IDpiObserver* observer) {
    if (!observer || !DpiObservers.Add(observer)) return;
    observer->UpdateDPI(GetDpiValue());
}

void DpiSystem::Notify(sDpiValue dpiValue) {
    for (size_t i = 0; i < DpiObservers.Size(); ++i) DpiObservers.At(i)->UpdateDPI(dpiValue);
}

engine::Task<void> DpiSystem::DelayInit() {
    while (!PlayerPrefsSystem::IsLoading()) co_await engine::NextFrame{};
    // The record is looked up only now, after the wait, so it reflects a class or table set in the
    // meantime.
    Notify();
}

}  // namespace sudsy
