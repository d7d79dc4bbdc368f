#include "engine/platform/WindowPath.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

namespace engine {

std::optional<WindowPathChoice> ParseWindowPathChoice(std::string_view text) {
    if (text == "auto") return WindowPathChoice::Auto;
    if (text == "gl") return WindowPathChoice::Gl;
    if (text == "surface") return WindowPathChoice::Surface;
    return std::nullopt;
}

const char* WindowPathName(WindowPath path) { return path == WindowPath::Gl ? "gl" : "surface"; }

bool IsSoftwareRasteriser(std::string_view glRenderer) {
    std::string lower(glRenderer);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Mesa: "llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer" (swrast);
    // Windows: "GDI Generic"; macOS: "Apple Software Renderer".
    for (std::string_view name : {"llvmpipe", "softpipe", "software", "swrast", "gdi generic"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

bool NeedsAcceleratedRenderer(WindowPathChoice choice, std::optional<bool> gpuDevices) {
    switch (choice) {
        case WindowPathChoice::Gl: return true;
        case WindowPathChoice::Surface: return false;
        case WindowPathChoice::Auto: return gpuDevices != false;
    }
    return true;
}

WindowPath ChooseWindowPath(WindowPathChoice choice, std::optional<bool> gpuDevices,
                            const std::optional<std::string_view>& glRenderer) {
    if (choice == WindowPathChoice::Surface) return WindowPath::Surface;
    if (!glRenderer) return WindowPath::Surface;  // no accelerated renderer to draw with
    if (choice == WindowPathChoice::Gl) return WindowPath::Gl;
    if (gpuDevices == false) return WindowPath::Surface;
    return IsSoftwareRasteriser(*glRenderer) ? WindowPath::Surface : WindowPath::Gl;
}

std::optional<bool> SystemHasGpuDevices() {
#ifdef __linux__
    // Hardware OpenGL on Linux goes through the kernel's DRM nodes (/dev/dri/card*, renderD*)
    // or NVIDIA's own driver (/dev/nvidia0, /dev/nvidiactl). Without any of them all GL is
    // software.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    for (const char* node : {"/dev/nvidia0", "/dev/nvidiactl"})
        if (std::filesystem::exists(node, ec)) return true;
    return false;
#else
    return std::nullopt;
#endif
}

}  // namespace engine
